// own
#include "report/layout/imagecodec.h"

// lower layers
#include "core/exceptions.h"

// Qt
#include <QBuffer>

// std
#include <csetjmp>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace mirume {

namespace {

constexpr unsigned long MaxPixels = 64ul * 1024 * 1024;
constexpr int JpegQuality = 90;

// libjpeg reports a fatal error through error_exit, which must not return; it jumps back
// to the setjmp of the call that started the work. Only plain C data lives between the
// two, so the jump skips no destructor.
struct TErrorManager
{
    jpeg_error_mgr Base;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr info)
{
    auto *manager = reinterpret_cast<TErrorManager *>(info->err);
    (*info->err->format_message)(info, manager->Message);
    std::longjmp(manager->Jump, 1);
}

void OnMessage(j_common_ptr) {}

UINT16 DensityDpi(int dotsPerMeter)
{
    const long dpi = std::lround(dotsPerMeter * 0.0254);
    return static_cast<UINT16>(dpi < 1 ? 96 : (dpi > 65535 ? 65535 : dpi));
}

// Runs the compression with buffers owned by the caller; false and the message on failure.
bool Compress(const QImage &rgb, int quality, unsigned char **out, unsigned long *size, char *message)
{
    jpeg_compress_struct info;
    TErrorManager error;
    info.err = jpeg_std_error(&error.Base);
    error.Base.error_exit = OnError;
    error.Base.output_message = OnMessage;
    if (setjmp(error.Jump)) {
        std::strcpy(message, error.Message);
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    info.image_width = static_cast<JDIMENSION>(rgb.width());
    info.image_height = static_cast<JDIMENSION>(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.progressive_mode = FALSE;
    // JFIF density in dots per inch; without it readers take 72 dpi and show an A4 page large.
    info.write_JFIF_header = TRUE;
    info.density_unit = 1;
    info.X_density = DensityDpi(rgb.dotsPerMeterX());
    info.Y_density = DensityDpi(rgb.dotsPerMeterY());
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

bool Decompress(const unsigned char *data, unsigned long size, QImage *image)
{
    jpeg_decompress_struct info;
    TErrorManager error;
    info.err = jpeg_std_error(&error.Base);
    error.Base.error_exit = OnError;
    error.Base.output_message = OnMessage;
    if (setjmp(error.Jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (info.image_width == 0 || info.image_height == 0
        || static_cast<unsigned long>(info.image_width) * info.image_height > MaxPixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    *image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), QImage::Format_RGB888);
    if (image->isNull() || info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image->scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

std::string EncodeJpeg(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX] = {};
    const bool ok = Compress(rgb, JpegQuality, &buffer, &size, message);
    std::string bytes;
    if (ok && buffer) bytes.assign(reinterpret_cast<const char *>(buffer), size);
    std::free(buffer);
    if (!ok) throw Exception(std::string("JPEG への変換に失敗しました: ") + message);
    return bytes;
}

// Qt's writers record the image's dots per metre themselves (BMP's header, PNG's pHYs).
std::string EncodeWithQt(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format) || bytes.isEmpty())
        throw Exception(std::string("画像を ") + format + " 形式に変換できません。");
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

std::string EncodeImage(const QImage &image, TImageFormat format)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        throw Exception("画像がありません。空の画像はファイルにできません。");
    switch (format) {
    case TImageFormat::Bmp: return EncodeWithQt(image.convertToFormat(QImage::Format_RGB888), "BMP");
    case TImageFormat::Png: return EncodeWithQt(image, "PNG");
    case TImageFormat::Jpeg: return EncodeJpeg(image);
    }
    throw Exception("画像の形式が不明です。");
}

QImage DecodeJpeg(std::string_view bytes)
{
    QImage image;
    if (bytes.empty()) return image;
    if (!Decompress(reinterpret_cast<const unsigned char *>(bytes.data()), static_cast<unsigned long>(bytes.size()), &image))
        return QImage();
    return image;
}

} // namespace mirume
