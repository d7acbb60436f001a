// own
#include "report/output/pxscustompapyrexset.h"
#include "report/output/monochromecontroller.h"
#include "report/output/pagepainter.h"
#include "report/output/printerutil.h"
#include "report/output/pxscustomsection.h"

// lower layers
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "core/logger.h"
#include "core/propertyserializer.h"
#include "core/serializer.h"
#include "core/stream.h"
#include "report/layout/objectlist.h"
#include "report/layout/pxrepexceptions.h"
#include "report/layout/pxelmtext.h"
#include "report/layout/report.h"
#include "report/layout/reportunits.h"
#include "report/pdftext/pdftounicode.h"

// Qt
#include <QBuffer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>

// std
#include <cmath>
#include <cstdio>
#include <set>
#include <cstring>

namespace mirume {

namespace {
// A document of more pages than this is a section that asks to be placed again for ever.
constexpr int MaxPages = 10000;
} // namespace

// Lays a report template out into pages and sends them to a printer, a PDF or a page-image stream.
// A template is set first, then BuildPages places copies of its sections, lets them fill
// themselves and follows the code they return; printing and saving work from the pages left in
// FPages. Printing runs from Print or PrintAll through PrintPages to DrawPages. A finished PDF
// passes through RepairedPdf, which draws the same pages a second time. FCurrent, FEnded and
// FNewPageRequested steer the layout loop.
TPXSCustomPapyrexSet::TPXSCustomPapyrexSet() = default;

TPXSCustomPapyrexSet::~TPXSCustomPapyrexSet()
{
    // Placed sections hold copies only, but they go before the template all the same.
    FPages.clear();
}

void TPXSCustomPapyrexSet::LoadFromFile(const std::string &path)
{
    // The file is parsed before SetReportSet runs, so a load that throws leaves the present
    // template and pages as they were.
    SetReportSet(TPxReportSet::LoadFromFile(path));
}

void TPXSCustomPapyrexSet::LoadFromBytes(std::string_view bytes)
{
    SetReportSet(TPxReportSet::LoadFromBytes(bytes));
}

void TPXSCustomPapyrexSet::SetReportSet(std::unique_ptr<TPxReportSet> reportSet)
{
    // FCurrent points into the old template's sections, so it is cleared along with the pages
    // before that template is destroyed; the new one has no pages until BuildPages runs.
    FPages.clear();
    FCurrent = nullptr;
    FReportSet = std::move(reportSet);
}

TPXSPrintPage &TPXSCustomPapyrexSet::Pages(int index) const
{
    if (index < 0 || index >= PageCount()) throw EListError::IndexOutOfBounds(index);
    return *FPages[static_cast<std::size_t>(index)];
}

void TPXSCustomPapyrexSet::SetOffsets(double xMm, double yMm)
{
    FOffsetX = xMm;
    FOffsetY = yMm;
}

std::unique_ptr<TPXSCustomSection> TPXSCustomPapyrexSet::CreateSection(TPXSPrintPage *page, const TPXSSection &sectionTemplate)
{
    return std::make_unique<TPXSCustomSection>(page, sectionTemplate);
}

// Templates in the order headers, bodies, footers, each group in file order. After previous
// (when it has the type asked for) the next one of that type; when that group is used up,
// the first of the next group, and none after the footers.
TPXSSection *TPXSCustomPapyrexSet::NextSection(const TPXSSection *previous, TPXSSectionType type) const
{
    if (!FReportSet) return nullptr;
    // With the file order B1, H1, F1, B2 the walk is H1, B1, B2, F1, then none. searching starts
    // false only when previous is of this type, so the loop first passes over everything up to and
    // including it.
    bool searching = !(previous && previous->SectionType() == type);
    for (std::size_t i = 0; i < FReportSet->SectionCount(); ++i) {
        TPXSSection *s = FReportSet->Section(i);
        if (s->SectionType() != type) continue;
        if (searching) return s;
        if (s == previous) searching = true;
    }
    if (type == TPXSSectionType::PageFooter) return nullptr;
    // The next group is the enum's next value, so header, body and footer must keep consecutive
    // values in that order.
    return NextSection(nullptr, static_cast<TPXSSectionType>(static_cast<int>(type) + 1));
}

double TPXSCustomPapyrexSet::SectionHeight(const TPXSSection &section) const
{
    const TReport *report = section.Report();
    if (!report || report->PixelsPerInch() <= 0) return 0;
    // Rescales the section from its own resolution to the page's: 300 pixels at 300 dpi become 600
    // on a 600 dpi page at DefaultRatio 1. A section without a report or a resolution counts as
    // height 0.
    return static_cast<double>(report->PageHeight()) * FReportSet->PixelsPerInch() / report->PixelsPerInch()
           * FReportSet->DefaultRatio();
}

TPXSPrintPage &TPXSCustomPapyrexSet::NewPage()
{
    if (PageCount() >= MaxPages)
        throw EPapyrexException("ページ数が " + std::to_string(MaxPages) + " を超えました。セクションの配置が終わりません。");
    FPages.push_back(std::make_unique<TPXSPrintPage>(this, *FReportSet));
    return *FPages.back();
}

TPXSCustomSection &TPXSCustomPapyrexSet::Place(TPXSPrintPage &page, const TPXSSection &sectionTemplate, double y)
{
    std::unique_ptr<TPXSCustomSection> made = CreateSection(&page, sectionTemplate);
    if (!made) throw EPxRepNotFoundCustomSection(sectionTemplate.SectionName());
    // y stays a double in the caller and is rounded only here, so errors do not add up: rows of
    // 100.4 pixels start at 0, 100, 201 and 301, not 300.
    made->SetTop(static_cast<std::int32_t>(std::lround(y)));
    TPXSCustomSection &placed = *page.Add(std::move(made));
    placed.BindFields();
    return placed;
}

// Fill's result drives the loop: 0 moves to the next template, 2 takes the placed section off
// again and moves on, and another value places the same template once more. Only bodies are tested
// against the space left; headers and footers go where y stands. When the last body is done and a
// footer follows, FEnded makes the loop repeat that body as empty rows until the page is full, so
// that the footers come at the bottom.
void TPXSCustomPapyrexSet::BuildPages()
{
    FPages.clear();
    if (!FReportSet) throw EPxRepNotReadyException();
    TPXSPrintPage *page = &NewPage();
    const double pageHeight = FReportSet->PageHeight();
    std::vector<TPXSSection *> footers, headers;
    double footer = 0;
    for (std::size_t i = 0; i < FReportSet->SectionCount(); ++i) {
        TPXSSection *s = FReportSet->Section(i);
        if (s->SectionType() == TPXSSectionType::PageFooter) {
            footers.push_back(s);
            footer += SectionHeight(*s);
        } else if (s->SectionType() == TPXSSectionType::PageHeader) {
            headers.push_back(s);
        }
    }

    FCurrent = NextSection(nullptr, TPXSSectionType::PageHeader);
    double y = 0;
    FEnded = false;
    FNewPageRequested = false;
    while (FCurrent) {
        TPXSSection *cur = FCurrent;
        double h = SectionHeight(*cur);
        // On a page 7000 high with footers of 500, rows of 1000 starting at y = 500 fit six times:
        // the sixth ends at 6500, exactly the limit, and the seventh goes to a new page.
        const bool body = cur->SectionType() == TPXSSectionType::Body;
        // Padding rows that take no room would never fill the page.
        if (body && (y + h > pageHeight - footer || (FEnded && h <= 0))) {
            for (TPXSSection *f : footers) {
                // A footer repeats until its Fill returns 0; twice the page height is as far down
                // as the repeats may go.
                for (;;) {
                    TPXSCustomSection &placed = Place(*page, *f, y);
                    const int result = placed.Fill(*this);
                    y += SectionHeight(*f);
                    if (result == 0) break;
                    if (y > pageHeight * 2)
                        throw EPapyrexException("フッタ " + f->SectionName() + " がページに収まりません。");
                }
            }
            // With the data used up and no page asked for, these footers close the document. A
            // requested page overrides the end: the current body is filled again on it.
            if (!FNewPageRequested && FEnded) break;
            FEnded = false;
            FNewPageRequested = false;
            page = &NewPage();
            y = 0;
            for (TPXSSection *header : headers) {
                TPXSCustomSection &placed = Place(*page, *header, y);
                (void)placed.Fill(*this);
                y += SectionHeight(*header);
            }
            // A footer's or header's Fill may have moved FCurrent, so the section in hand and its
            // height are taken again; null ends the layout.
            if (FCurrent != cur) {
                cur = FCurrent;
                if (!cur) break;
                h = SectionHeight(*cur);
            }
            // A body that does not fit an empty page would start page after page.
            if (cur->SectionType() == TPXSSectionType::Body && y + h > pageHeight - footer)
                throw EPapyrexException("セクション " + cur->SectionName() + " が用紙に収まりません。");
        }
        TPXSCustomSection &placed = Place(*page, *cur, y);
        if (FEnded) {
            placed.EmptyReport(*this);
            y += h;
            continue;
        }
        int result = placed.Fill(*this);
        // The section is taken off and y stays, so the next one takes its place; the result then
        // counts as 0.
        if (result == 2) {
            page->Remove(&placed);
            result = 0;
        } else {
            y += h;
        }
        if (result != 0) continue;
        TPXSSection *next = NextSection(FCurrent, FCurrent->SectionType());
        // A footer after the last body starts the padding instead of being placed here. Without
        // footers next is null and the document ends at once, unless a page was asked for.
        if (next && next->SectionType() != TPXSSectionType::Body && cur->SectionType() == TPXSSectionType::Body) {
            FEnded = true;
        } else if (FNewPageRequested) {
            // A requested page begins with the first header, from where the walk reaches the first
            // body again, not the one after cur.
            FEnded = false;
            FNewPageRequested = false;
            page = &NewPage();
            y = 0;
            FCurrent = NextSection(nullptr, TPXSSectionType::PageHeader);
        } else {
            FCurrent = next;
        }
    }
    if (OnBuilt) OnBuilt(*this);
}

// Made on first use and kept; whether it is PDF output is decided then and not asked again.
QPrinter &TPXSCustomPapyrexSet::Printer()
{
    if (!FPrinter) {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr)
            throw Exception("印刷には GUI アプリケーションの初期化が必要です。");
        FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        FPrinterIsPdf = QPrinterInfo::availablePrinterNames().isEmpty();
        if (FPrinterIsPdf) {
            FPrinter->setOutputFormat(QPrinter::PdfFormat);
            FPrinter->setResolution(600);
            FPrinter->setPageSize(QPageSize(QPageSize::A4));
        }
        // With the full page as drawing area, (0, 0) is the paper's corner, from which
        // PageOrigin's offsets count.
        FPrinter->setFullPage(true);
    }
    return *FPrinter;
}

bool TPXSCustomPapyrexSet::PrinterIsPdfOutput()
{
    Printer();
    return FPrinterIsPdf;
}

// newPage is called between pages and not before the first, because begin has already opened that
// one. pages may repeat an index, which is how Print makes copies. logLines runs parallel to it,
// and a page beyond its end is drawn without a log entry.
void TPXSCustomPapyrexSet::DrawPages(QPaintDevice &device, const std::function<bool()> &newPage, const std::vector<int> &pages,
                                     const std::vector<std::string> &logLines, bool grey)
{
    QPainter painter;
    if (!painter.begin(&device)) throw Exception("印刷を開始できません。");
    // Blackens the text for this run only: the colours return at reset, or by unwinding when
    // drawing throws. Both the document's setting and a grey printer are needed.
    std::unique_ptr<TMonochromeController> monochrome;
    if (FMonochrome && grey) monochrome = std::make_unique<TMonochromeController>(*this);
    try {
        const QPoint origin = PageOrigin(device, FOffsetX, FOffsetY);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (i > 0 && !newPage()) throw Exception("プリンタに次のページを送れません。");
            if (i < logLines.size()) GlobalLogger().Log(TLogLevel::Config, logLines[i]);
            PaintPage(Pages(pages[i]), painter, origin, FRatio);
        }
    } catch (...) {
        // A printer's job is called off before the painter ends, so no half job is sent.
        if (auto *printer = dynamic_cast<QPrinter *>(&device)) printer->abort();
        painter.end();
        throw;
    }
    monochrome.reset();
    painter.end();
}

void TPXSCustomPapyrexSet::PrintPages(const std::vector<int> &pages, const std::vector<std::string> &logLines, bool resetCopies)
{
    QPrinter &printer = Printer();
    const std::string name = FReportSet ? FReportSet->Name() : std::string();
    printer.setDocName(QString::fromStdString(name.empty() ? std::string("<Papyrex>") : name));
    // Print has already written the copies out as repeated pages, so the printer's own count goes
    // back to 1; PrintAll leaves it.
    if (resetCopies) printer.setCopyCount(1);
    const TPrinterUtil util(printer);
    const bool grey = printer.colorMode() == QPrinter::GrayScale;
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        // A queue gets a PDF of the printer's paper whose text maps are repaired as a saved
        // PDF's are, so that a PDF printer (cups-pdf) makes a file whose text reads as drawn.
        const std::string job = MakeTempFileName("mbprint", ".pdf");
        try {
            {
                // The inner block destroys the writer before the file is read back, so the PDF is
                // complete on disk by then.
                QPdfWriter writer(QString::fromStdString(job));
                const QPageLayout paper = printer.pageLayout();
                writer.setPageLayout(QPageLayout(paper.pageSize(), paper.orientation(), QMarginsF(0, 0, 0, 0)));
                writer.setResolution(printer.resolution());
                writer.setTitle(printer.docName());
                writer.setCreator(QStringLiteral("mirume"));
                DrawPages(writer, [&writer] { return writer.newPage(); }, pages, logLines, grey);
            }
            WriteFileAtomic(job, RepairedPdf(ReadFileBytes(job), pages, QPoint()));
            // Returns once lp has ended, having handed the file to the spooler, so the temporary
            // file can be removed afterwards.
            SendToQueue(printer, job);
        } catch (...) {
            std::remove(job.c_str());
            throw;
        }
        std::remove(job.c_str());
        return;
    }
    if (printer.outputFileName().isEmpty())
        throw Exception("印刷を開始できません。出力先の PDF ファイルが指定されていません。");
    DrawPages(printer, [&printer] { return printer.newPage(); }, pages, logLines, grey);
    // Printing into a PDF file gives the same readable text as saving one.
    const std::string path = printer.outputFileName().toStdString();
    WriteFileAtomic(path, RepairedPdf(ReadFileBytes(path), pages, PageOrigin(printer, FOffsetX, FOffsetY)));
}

void TPXSCustomPapyrexSet::SendToQueue(const QPrinter &printer, const std::string &file)
{
    const std::string queue = printer.printerName().toStdString();
    // The printer settings a dialog may have changed travel as the job's options; copies are
    // already pages of the file.
    QStringList arguments = {QStringLiteral("-d"), printer.printerName(), QStringLiteral("-t"), printer.docName(),
                             QStringLiteral("-n"), QStringLiteral("1")};
    const QString media = printer.pageLayout().pageSize().key();
    if (!media.isEmpty()) arguments << QStringLiteral("-o") << QStringLiteral("media=") + media;
    switch (printer.duplex()) {
    case QPrinter::DuplexLongSide: arguments << QStringLiteral("-o") << QStringLiteral("sides=two-sided-long-edge"); break;
    case QPrinter::DuplexShortSide: arguments << QStringLiteral("-o") << QStringLiteral("sides=two-sided-short-edge"); break;
    case QPrinter::DuplexNone: arguments << QStringLiteral("-o") << QStringLiteral("sides=one-sided"); break;
    case QPrinter::DuplexAuto: break;
    }
    if (printer.colorMode() == QPrinter::GrayScale) arguments << QStringLiteral("-o") << QStringLiteral("print-color-mode=monochrome");
    arguments << QStringLiteral("--") << QString::fromStdString(file);
    QProcess lp;
    lp.start(QStringLiteral("lp"), arguments);
    // lp gets ten seconds to start and then a minute to hand the job over; its error output is
    // added to the second message.
    if (!lp.waitForStarted(10000))
        throw Exception("印刷を開始できません。印刷のコマンド lp がありません (cups-client をインストールしてください)。");
    if (!lp.waitForFinished(60000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
        throw Exception("印刷を開始できません。プリンタ " + queue + " が応答しません。"
                        + QString::fromLocal8Bit(lp.readAllStandardError()).trimmed().toStdString());
}

void TPXSCustomPapyrexSet::Print(int fromPage, int toPage, bool collate, int copies)
{
    // Page numbers are 1-based here and become 0-based indices in add. The whole range is tested
    // before anything is printed: 2 to 9 of an 8-page document throws instead of printing the 7
    // pages that exist.
    if (copies > 0 && fromPage <= toPage && (fromPage < 1 || toPage > PageCount()))
        throw Exception("印刷するページの範囲 " + std::to_string(fromPage) + "～" + std::to_string(toPage) + " が正しくありません (全 "
                        + std::to_string(PageCount()) + " ページ)。");
    std::vector<int> pages;
    std::vector<std::string> lines;
    const auto add = [&](int n, int r) {
        pages.push_back(n - 1);
        lines.push_back("Print (Page=[" + std::to_string(n) + "], copyIdx=[" + std::to_string(r) + "])");
    };
    GlobalLogger().Log(TLogLevel::Config, collate ? "Collate print." : "Not collate print.");
    // Pages 1 to 2 in two copies give the indices 0, 1, 0, 1 collated and 0, 0, 1, 1 otherwise.
    if (collate) {
        for (int r = 1; r <= copies; ++r)
            for (int n = fromPage; n <= toPage; ++n) add(n, r);
    } else {
        for (int n = fromPage; n <= toPage; ++n)
            for (int r = 1; r <= copies; ++r) add(n, r);
    }
    PrintPages(pages, lines, true);
}

void TPXSCustomPapyrexSet::PrintAll()
{
    std::vector<int> pages;
    for (int i = 0; i < PageCount(); ++i) pages.push_back(i);
    PrintPages(pages, {}, false);
}

std::vector<std::string> TPXSCustomPapyrexSet::SetupPrinter(const std::string &printerName)
{
    const std::vector<std::string> names = TPrinterUtil::GetPrinterNames();
    // Without printers or a template there is nothing to set, and the empty list reads as no
    // refusals.
    if (names.empty() || !FReportSet) return {};
    const bool known = std::find(names.begin(), names.end(), printerName) != names.end();
    TPrinterUtil util(Printer());
    return util.SetupPrinter(known ? printerName : TPrinterUtil::GetDefaultPrinterName(), FReportSet->PaperType(),
                      FReportSet->PaperOrient(), 0);
}

void TPXSCustomPapyrexSet::SavePages(TStreamWriter &stream) const
{
    TSerializer serializer;
    auto *root = new TPropertySerializer(&serializer);
    // The root is given bare pointers, so copies must keep the clones alive until SaveToStream has
    // run.
    std::vector<std::unique_ptr<TPXSCustomSection>> copies;
    root->SetInt("PageCount", PageCount());
    for (int i = 0; i < PageCount(); ++i) {
        const TPXSPrintPage &page = *FPages[static_cast<std::size_t>(i)];
        // The keys carry the numbering: the second section of the first page is Page0.Childs1, and
        // Page0.Count tells how many there are.
        const std::string prefix = "Page" + std::to_string(i) + ".";
        root->SetInt(prefix + "PageSize.X", page.PageWidth());
        root->SetInt(prefix + "PageSize.Y", page.PageHeight());
        root->SetInt(prefix + "PixelsPerInch", page.PixelsPerInch());
        root->SetInt(prefix + "PaperType", page.PaperType());
        root->SetInt(prefix + "PaperOrient", page.PaperOrient());
        const double ratio = page.DefaultRatio();
        char bytes[8];
        std::memcpy(bytes, &ratio, 8);
        root->SetBinary(prefix + "DefaultRatio", std::string_view(bytes, 8));
        root->SetInt(prefix + "Count", static_cast<std::int32_t>(page.SectionCount()));
        for (std::size_t j = 0; j < page.SectionCount(); ++j) {
            copies.push_back(page.Section(j)->Clone());
            root->SetObject(prefix + "Childs" + std::to_string(j), copies.back().get());
        }
    }
    root->SetObject("MetaPage", FReportSet.get());
    serializer.SetRoot(root);
    serializer.SaveToStream(stream);
}

// pages must list the same pages in the same order, repeats included, as the PDF was drawn from;
// otherwise the recorder numbers the glyphs differently and characters are matched wrongly.
std::string TPXSCustomPapyrexSet::RepairedPdf(std::string pdf, const std::vector<int> &pages, QPoint origin)
{
    if (pages.empty()) return pdf;
    // The pages are drawn once more into a recorder, which learns the character behind each
    // glyph in the order the PDF numbers them.
    const TPXSPrintPage &first = Pages(pages.front());
    TDrawnGlyphs drawn(first.PixelsPerInch() > 0 ? first.PixelsPerInch() : 600, first.PageWidth(), first.PageHeight());
    {
        QPainter painter(&drawn.Device());
        for (const int i : pages) PaintPage(Pages(i), painter, origin, FRatio);
    }
    std::set<std::string> families;
    for (const int i : pages) {
        const TPXSPrintPage &page = Pages(i);
        for (std::size_t s = 0; s < page.SectionCount(); ++s) {
            const TReport *report = page.Section(s)->Report();
            if (report == nullptr) continue;
            for (std::size_t e = 0; e < report->ElementCount(); ++e)
                if (const auto *text = dynamic_cast<const TPxElmText *>(report->Element(e)))
                    families.insert(text->Font().Name);
        }
    }
    // Pages of charts alone still get their glyphs named; the look-alikes are those of the
    // templates' font.
    if (families.empty()) families.insert(TPxFont().Name);
    for (const std::string &family : families) pdf = RepairPdfToUnicode(pdf, QString::fromStdString(family), &drawn);
    return pdf;
}

void TPXSCustomPapyrexSet::SavePdf(const std::string &path)
{
    if (PageCount() == 0) throw Exception("出力するページがありません。");
    QByteArray bytes;
    QPoint origin;
    {
        // The PDF is made in memory, and the block closes writer and buffer before bytes is read;
        // the target is written only once the repair is done.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        const std::string name = FReportSet && !FReportSet->Name().empty() ? FReportSet->Name() : std::string("<Papyrex>");
        writer.setTitle(QString::fromStdString(name));
        writer.setCreator(QStringLiteral("mirume"));
        QPainter painter;
        for (int i = 0; i < PageCount(); ++i) {
            TPXSPrintPage &page = Pages(i);
            const int ppi = page.PixelsPerInch() > 0 ? page.PixelsPerInch() : 600;
            // Pixels become points: 4960 × 7016 at 600 dpi is 595.2 × 841.92, near enough for
            // FuzzyMatch to take it as A4.
            const QPageSize size(QSizeF(page.PageWidth() * 72.0 / ppi, page.PageHeight() * 72.0 / ppi), QPageSize::Point,
                                 QString(), QPageSize::FuzzyMatch);
            // Portrait even for a landscape page, whose width is already the larger side. The
            // layout is set before begin or newPage because it applies from the next page started.
            writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
            if (i == 0) {
                // One resolution for the whole file: the painter keeps the first page's.
                writer.setResolution(ppi);
                if (!painter.begin(&writer)) throw Exception("PDF を作成できません。");
            } else if (!writer.newPage()) {
                throw Exception("PDF に次のページを追加できません。");
            }
            origin = PageOrigin(writer, FOffsetX, FOffsetY);
            PaintPage(page, painter, origin, FRatio);
        }
        painter.end();
    }
    std::vector<int> pages(static_cast<std::size_t>(PageCount()));
    for (int i = 0; i < PageCount(); ++i) pages[static_cast<std::size_t>(i)] = i;
    const std::string pdf = RepairedPdf(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())), pages, origin);
    WriteFileAtomic(path, pdf);
}

} // namespace mirume
