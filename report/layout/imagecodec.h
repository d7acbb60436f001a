// report/layout/imagecodec.h — the one way a picture becomes a file: page images, the
// command line's pictures and the pictures a stored template carries. JPEG goes through libjpeg.
#pragma once

// Qt
#include <QImage>

// std
#include <string>
#include <string_view>

namespace mirume {

enum class TImageFormat { Bmp, Png, Jpeg };

// BMP 24 bits, PNG, or JPEG colour baseline at quality 90. Each records the image's resolution
// (its dots per metre: BMP's pixels per metre, PNG's pHYs, JPEG's JFIF density in dots per
// inch), so a page picture opens at its paper size. Throws Exception for an empty image or one
// the format cannot hold, never returning an empty file.
std::string EncodeImage(const QImage &image, TImageFormat format);
// A null image when the bytes are not a JPEG file libjpeg can read, or the picture would be
// larger than 64 megapixels.
QImage DecodeJpeg(std::string_view bytes);

} // namespace mirume
