// own
#include "report/output/pagefiles.h"
#include "report/output/pagepainter.h"
#include "report/output/pxscustompapyrexset.h"

// lower layers
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "core/stream.h"
#include "report/layout/jpegcodec.h"
#include "report/layout/reportunits.h"

// Qt
#include <QBuffer>
#include <QFileInfo>
#include <QPainter>

// std
#include <cmath>

namespace mirume {

namespace {

// Turns pages into files, with the format picked by extension in SavePageFile. Picture formats go
// through RenderPageBitmap, which paints one page onto a white image, and are then encoded in
// memory; the page-image and PDF branches hand the work to the document. Because encoding ends
// before WriteFileAtomic starts, a picture that cannot be encoded throws without touching the
// target.
void WriteImage(const QImage &image, const char *format, const std::string &path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format)) throw Exception(std::string("画像を ") + format + " 形式に変換できません。");
    WriteFileAtomic(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace

QImage RenderPageBitmap(TPXSCustomPapyrexSet &document, int pageIndex)
{
    TPXSPrintPage &page = document.Pages(pageIndex);
    const int dpi = ScreenDpi();
    // An A4 page 4961 pixels wide at 600 dpi becomes 4961 × 96 ÷ 600 = 794 pixels at 96 dpi and
    // ratio 1.
    const QSize size = PageSizeOnDevice(page, dpi, document.Ratio());
    if (size.width() <= 0 || size.height() <= 0 || size.width() > 30000 || size.height() > 30000)
        throw Exception("ページの大きさ " + std::to_string(size.width()) + "×" + std::to_string(size.height())
                        + " の画像は作れません。");
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) throw Exception("ページの画像を作るためのメモリが足りません。");
    // Qt stores image resolution in dots per metre: 96 ÷ 0.0254 rounds to 3780.
    const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    // A new QImage has undefined pixels, so the paper must be filled before painting.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    PaintPage(page, painter, QPoint(0, 0), document.Ratio());
    return image;
}

void SavePageFile(TPXSCustomPapyrexSet &document, int pageIndex, const std::string &path)
{
    const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
    if (suffix == QStringLiteral("pxp")) {
        TStreamWriter stream;
        // Saves the document's pages; pageIndex plays no part here, nor in the pdf branch.
        document.SavePages(stream);
        WriteFileAtomic(path, stream.Bytes());
    } else if (suffix == QStringLiteral("bmp")) {
        WriteImage(RenderPageBitmap(document, pageIndex).convertToFormat(QImage::Format_RGB888), "BMP", path);
    } else if (suffix == QStringLiteral("jpg") || suffix == QStringLiteral("jpeg")) {
        WriteFileAtomic(path, EncodeJpeg(RenderPageBitmap(document, pageIndex), 90));
    } else if (suffix == QStringLiteral("png")) {
        WriteImage(RenderPageBitmap(document, pageIndex), "PNG", path);
    } else if (suffix == QStringLiteral("pdf")) {
        document.SavePdf(path);
    } else {
        // The message shows the extension as the user typed it, not the lower-case copy used for
        // comparing.
        const QString shown = suffix.isEmpty() ? QString() : QStringLiteral(".") + QFileInfo(QString::fromStdString(path)).suffix();
        throw Exception("指定された拡張子のファイルタイプは不明です。(" + shown.toStdString() + ")");
    }
}

} // namespace mirume
