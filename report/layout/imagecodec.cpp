// own
#include "report/layout/imagecodec.h"

// lower layers
#include "core/cpuplacement.h"
#include "core/exceptions.h"

// Qt
#include <QBuffer>

// std
#include <csetjmp>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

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

void AppendBigEndian(std::string &out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void AppendChunk(std::string &out, const char *type, std::string_view data)
{
    AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.append(type, 4);
    out.append(data);
    const auto *crcFrom = reinterpret_cast<const Bytef *>(out.data() + typeAt);
    AppendBigEndian(out, static_cast<std::uint32_t>(crc32(0, crcFrom, static_cast<uInt>(out.size() - typeAt))));
}

// One row of 0xAARRGGBB pixels as the PNG's bytes: R, G, B (and A).
void PackRow(const QRgb *pixels, std::size_t width, bool alpha, unsigned char *out)
{
    for (std::size_t x = 0; x < width; ++x) {
        const QRgb p = pixels[x];
        *out++ = static_cast<unsigned char>(qRed(p));
        *out++ = static_cast<unsigned char>(qGreen(p));
        *out++ = static_cast<unsigned char>(qBlue(p));
        if (alpha) *out++ = static_cast<unsigned char>(qAlpha(p));
    }
}

// Rows [first, last) of a 32-bit picture as PNG rows (filter byte 0, none), deflated at zlib's
// fastest level. The first band carries the zlib header and ends on a byte boundary without a
// final block; the last band is raw deflate ending with the final block; so the bands joined in
// order are one stream. Rows are packed one at a time and the output grows as it comes (a
// chart packs 50 : 1), so a picture is never held twice. The smaller hash table of memory
// level 5 packs these pictures as well as the default and a fifth faster.
struct TPngBand
{
    std::string Data;
    uLong Adler = 1;   // of the band's bytes before deflating
    bool Ok = false;
};

TPngBand DeflateRows(const QImage &source, bool alpha, int first, int last, bool isFirst, bool isLast)
{
    TPngBand band;
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, isFirst ? 15 : -15, 5, Z_DEFAULT_STRATEGY) != Z_OK)
        return band;
    unsigned char chunk[16 * 1024];
    // Deflates what the stream holds as input, appending to the band; false on a zlib failure.
    const auto pump = [&](int flush) {
        int result = Z_OK;
        do {
            stream.next_out = chunk;
            stream.avail_out = sizeof chunk;
            result = deflate(&stream, flush);
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) return false;
            band.Data.append(reinterpret_cast<const char *>(chunk), sizeof chunk - stream.avail_out);
        } while (stream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
        return true;
    };
    const auto width = static_cast<std::size_t>(source.width());
    std::vector<unsigned char> row(width * (alpha ? 4 : 3) + 1, 0);
    bool ok = true;
    for (int y = first; y < last && ok; ++y) {
        PackRow(reinterpret_cast<const QRgb *>(source.constScanLine(y)), width, alpha, row.data() + 1);
        if (!isFirst)   // zlib keeps the first band's checksum itself
            band.Adler = adler32(band.Adler, row.data(), static_cast<uInt>(row.size()));
        stream.next_in = row.data();
        stream.avail_in = static_cast<uInt>(row.size());
        ok = pump(Z_NO_FLUSH);
    }
    band.Ok = ok && pump(isLast ? Z_FINISH : Z_SYNC_FLUSH);
    if (isFirst)
        band.Adler = stream.adler;
    deflateEnd(&stream);   // an unfinished first band reports Z_DATA_ERROR here, which is expected
    if (isFirst && isLast && band.Ok)
        band.Data.resize(band.Data.size() - 4);   // its own checksum; the caller appends the whole one
    return band;
}

// 8-bit RGB (RGBA where the image has alpha), rows unfiltered, deflated at zlib's fastest
// level. Charts and pages are mostly flat colour, which that level packs nearly as well as
// any, while a general writer's trial of five row filters per row costs most of its time.
// A large picture is deflated as two bands, the second on another CPU (the hand-out's chart in
// about half the time); the second band cannot refer back into the first, a few hundred bytes.
std::string EncodePng(const QImage &image)
{
    const bool alpha = image.hasAlphaChannel();
    const QImage::Format packed = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const QImage source = image.format() == packed ? image : image.convertToFormat(packed);
    const auto width = static_cast<std::uint32_t>(source.width());
    const auto height = static_cast<std::uint32_t>(source.height());
    const std::size_t rowBytes = std::size_t(width) * (alpha ? 4 : 3);
    const auto failed = [] { return Exception("画像を PNG 形式に変換できません。"); };

    constexpr std::size_t TwoBandsFrom = 512 * 1024;   // below this a thread costs more than it saves
    const int rows = source.height();
    const int middle = (rowBytes + 1) * height >= TwoBandsFrom ? rows / 2 : rows;
    TPngBand second;
    std::thread helper;
    if (middle < rows) {
        helper = std::thread([&] { second = DeflateRows(source, alpha, middle, rows, false, true); });
        PutOnAnotherCpu(helper);
    }
    TPngBand data = DeflateRows(source, alpha, 0, middle, true, middle == rows);
    uLong adler = data.Adler;
    if (helper.joinable()) {
        helper.join();
        data.Ok = data.Ok && second.Ok;
        data.Data += second.Data;
        adler = adler32_combine(adler, second.Adler, static_cast<z_off_t>((rowBytes + 1) * std::size_t(rows - middle)));
    }
    if (!data.Ok) throw failed();
    AppendBigEndian(data.Data, static_cast<std::uint32_t>(adler));

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    AppendBigEndian(header, width);
    AppendBigEndian(header, height);
    header += std::string_view(alpha ? "\x08\x06\x00\x00\x00" : "\x08\x02\x00\x00\x00", 5);
    AppendChunk(png, "IHDR", header);
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        std::string density;
        AppendBigEndian(density, static_cast<std::uint32_t>(image.dotsPerMeterX()));
        AppendBigEndian(density, static_cast<std::uint32_t>(image.dotsPerMeterY()));
        density.push_back('\x01');   // per metre
        AppendChunk(png, "pHYs", density);
    }
    AppendChunk(png, "IDAT", data.Data);
    AppendChunk(png, "IEND", {});
    return png;
}

// Qt's writers record the image's dots per metre themselves (BMP's header).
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
    case TImageFormat::Png: return EncodePng(image);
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
