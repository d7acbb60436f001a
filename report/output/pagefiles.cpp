// own
#include "report/output/pagefiles.h"
#include "report/output/pagepainter.h"
#include "report/output/pxscustompapyrexset.h"

// lower layers
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "core/stream.h"
#include "report/layout/imagecodec.h"
#include "report/layout/reportunits.h"

// Qt
#include <QFileInfo>

namespace mirume {

// Writes placed pages to disk in the format the path's extension asks for: the picture formats
// render the page at pageIndex through RenderPageBitmap and encode it, while .pxp and .pdf hand
// over the whole document and do not look at pageIndex.
QImage RenderPageBitmap(TPXSCustomPapyrexSet &document, int pageIndex)
{
    // An A4 page 4960 pixels wide at 600 dpi becomes 4960 × 96 ÷ 600 = 794 pixels at 96 dpi and
    // ratio 1.
    return RenderPage(document.Pages(pageIndex), ScreenDpi(), document.Ratio());
}

void SavePageFile(TPXSCustomPapyrexSet &document, int pageIndex, const std::string &path)
{
    const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
    if (suffix == QStringLiteral("pxp")) {
        TStreamWriter stream;
        document.SavePages(stream);
        WriteFileAtomic(path, stream.Bytes());
    } else if (suffix == QStringLiteral("bmp")) {
        WriteFileAtomic(path, EncodeImage(RenderPageBitmap(document, pageIndex), TImageFormat::Bmp));
    } else if (suffix == QStringLiteral("jpg") || suffix == QStringLiteral("jpeg")) {
        WriteFileAtomic(path, EncodeImage(RenderPageBitmap(document, pageIndex), TImageFormat::Jpeg));
    } else if (suffix == QStringLiteral("png")) {
        WriteFileAtomic(path, EncodeImage(RenderPageBitmap(document, pageIndex), TImageFormat::Png));
    } else if (suffix == QStringLiteral("pdf")) {
        document.SavePdf(path);
    } else {
        // The message takes the suffix anew to keep its case: report.TXT shows (.TXT), and a name
        // without an extension shows ().
        const QString shown = suffix.isEmpty() ? QString() : QStringLiteral(".") + QFileInfo(QString::fromStdString(path)).suffix();
        throw Exception("指定された拡張子のファイルタイプは不明です。(" + shown.toStdString() + ")");
    }
}

} // namespace mirume
