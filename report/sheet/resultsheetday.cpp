// own
#include "report/sheet/resultsheetday.h"
#include "report/sheet/sectionday.h"

// lower layers
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "diagnosis/charts/chartclasses.h"
#include "diagnosis/resultmodel.h"
#include "report/output/pagepainter.h"
#include "report/output/pxreportset.h"
#include "report/output/pxsprintpage.h"
#include "report/output/pxssection.h"
#include "report/pdftext/pdftounicode.h"

// Qt
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

namespace mirume {

// Loads the day sheet's template from a file, supplies the section type that fills it and writes
// the finished pages as one PDF. Loading registers the classes named in the template before
// reading it. CreateSection is the hook through which the template's matching section becomes a
// TSectionDay. SaveSheetPdf needs pages to exist already and throws when there are none.
std::unique_ptr<TResultSheetDay> TResultSheetDay::Load(const std::string &resourceFolder, int layout)
{
    return LoadPath(JoinPath(resourceFolder, TResultModel::ResultSheetFileName(layout)));
}

std::unique_ptr<TResultSheetDay> TResultSheetDay::LoadPath(const std::string &path)
{
    // The template's stream names report and chart classes; both registrations are idempotent.
    RegisterReportSetClasses();
    RegisterChartClasses();
    auto sheet = std::make_unique<TResultSheetDay>();
    sheet->LoadFromFile(path);
    return sheet;
}

void TResultSheetDay::SaveSheetPdf(const std::string &path)
{
    if (PageCount() == 0) throw Exception("出力するページがありません。");
    // Written in memory and repaired before the one write, so the file is never seen half-done.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(QString::fromStdString(ReportSet()->Name()));
        writer.setCreator(QStringLiteral("mirume"));
        QPainter painter;
        for (int i = 0; i < PageCount(); ++i) {
            TPXSPrintPage &page = Pages(i);
            const int ppi = page.PixelsPerInch();
            // Pixels become points, 72 to the inch: 4961 pixels at 600 ppi are 595.3 points. The
            // layout is set before begin() or newPage(), because it takes effect with the page
            // started next.
            writer.setPageLayout(QPageLayout(QPageSize(QSizeF(page.PageWidth() * 72.0 / ppi, page.PageHeight() * 72.0 / ppi),
                                                       QPageSize::Point, QString(), QPageSize::FuzzyMatch),
                                             QPageLayout::Portrait, QMarginsF()));
            if (i == 0) {
                // The resolution has to be set before the painter begins, since the painter takes
                // its coordinates from it.
                writer.setResolution(ppi);
                if (!painter.begin(&writer)) throw Exception("PDF を作成できません。");
            } else if (!writer.newPage()) {
                throw Exception("PDF に次のページを追加できません。");
            }
            PaintPage(page, painter, PageOrigin(writer, OffsetX(), OffsetY()), Ratio());
        }
        // Ending the painter completes the PDF in the buffer; before that the bytes are not a
        // whole document.
        painter.end();
    }
    WriteFileAtomic(path, RepairPdfToUnicode(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                             QString::fromUtf8(FontFamily)));
}

std::unique_ptr<TPXSCustomSection> TResultSheetDay::CreateSection(TPXSPrintPage *page,
                                                                  const TPXSSection &sectionTemplate)
{
    // Only the section with exactly this name is handled; for any other the result is null.
    if (sectionTemplate.SectionName() != SectionName) return nullptr;
    return std::make_unique<TSectionDay>(page, sectionTemplate);
}

} // namespace mirume
