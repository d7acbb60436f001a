// sheet/sheetpictures.h — the two balance pictures of the result sheet, drawn for this
// program as SVG in the sheet's Qt resources and rendered at the size the sheet expects.
#pragma once

// own
#include "sheet/balancepicture.h"

// Qt
#include <QImage>

namespace mirume {

inline constexpr int BalancePictureSize = 496;   // pixels, square

// The picture as a 496 × 496 bitmap of 24 bits per pixel on white. Throws Exception when the
// resource cannot be rendered (a build without the sheet's resources).
QImage RenderBalancePicture(TBalancePicture picture);

} // namespace mirume
