// anim/komapictures.h — the character pictures of the animation, drawn for this program as
// SVG in its resources, turned into bitmaps of their fixed sizes whose background is the one
// colour the scene makes transparent.
#pragma once

// own
#include "anim/komaanimation.h"

// Qt
#include <QImage>
#include <QRgb>

namespace mirume {

// RGB (50, 100, 150): the pixels of this colour are left out when a picture is drawn.
inline constexpr QRgb KomaTransparentColour = 0xff326496u;

// Running frames are 300 × 263, tired frames 640 × 453, 24-bit, every pixel either opaque
// picture or the transparent colour. Throws when the resource cannot be drawn.
QImage KomaPictureBitmap(TKomaPicture picture);

} // namespace mirume
