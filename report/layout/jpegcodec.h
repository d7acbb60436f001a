// report/layout/jpegcodec.h — JPEG files through libjpeg: the pictures a stored template may
// carry and the page images the preview saves.
#pragma once

// Qt
#include <QImage>

// std
#include <string>
#include <string_view>

namespace mirume {

// Colour, baseline, the given quality (0–100). Throws Exception with libjpeg's reason.
std::string EncodeJpeg(const QImage &image, int quality);
// A null image when the bytes are not a JPEG file libjpeg can read, or the picture would be
// larger than 64 megapixels.
QImage DecodeJpeg(std::string_view bytes);

} // namespace mirume
