// report/output/pxscustompapyrexset.h — a report-set document: loads a template, places
// copies of its sections on pages (BuildPages), and prints, previews or saves the pages.
//
// How to fill a template:
//     class TSheetSection : public TPXSCustomSection {     // one class per kind of section
//     public:
//         using TPXSCustomSection::TPXSCustomSection;
//         TPxElmText *eedName = nullptr;
//         void DeclareFields(TPxFieldBinder &b) override { b.Field("eedName", eedName); }
//         int Fill(TPXSCustomPapyrexSet &) override { if (eedName) eedName->SetCaption("山田"); return 0; }
//     };
//     class TSheet : public TPXSCustomPapyrexSet {
//         std::unique_ptr<TPXSCustomSection> CreateSection(TPXSPrintPage *page, const TPXSSection &s) override
//         { return std::make_unique<TSheetSection>(page, s); }
//     };
//     TSheet sheet;  sheet.LoadFromFile(path);  sheet.BuildPages();
//     sheet.SavePdf("out.pdf");  or  TPXSPreviewForm::Preview(sheet, parent);  or  sheet.PrintAll();
// Every output draws the pages through PaintPage (pagepainter.h).
#pragma once

// own
#include "report/output/pxreportset.h"
#include "report/output/pxsprintpage.h"

// Qt
#include <QPoint>

// std
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QPrinter;

namespace mirume {

class TPXSCustomSection;
class TStreamWriter;

class TPXSCustomPapyrexSet
{
public:
    TPXSCustomPapyrexSet();
    virtual ~TPXSCustomPapyrexSet();
    TPXSCustomPapyrexSet(const TPXSCustomPapyrexSet &) = delete;
    TPXSCustomPapyrexSet &operator=(const TPXSCustomPapyrexSet &) = delete;

public: // the template
    void LoadFromFile(const std::string &path);
    void LoadFromBytes(std::string_view bytes);
    void SetReportSet(std::unique_ptr<TPxReportSet> reportSet);
    TPxReportSet *ReportSet() const noexcept { return FReportSet.get(); }

public: // pages
    // Rebuilds the pages from the template (see the placement rules in the .cpp).
    void BuildPages();
    int PageCount() const noexcept { return static_cast<int>(FPages.size()); }
    // 0-based; EListError outside.
    TPXSPrintPage &Pages(int index) const;
    // The section template being placed; a header's Fill may change it.
    TPXSSection *Current() const noexcept { return FCurrent; }
    void SetCurrent(TPXSSection *section) { FCurrent = section; }
    // A section's Fill asks for the rest to go on a new page.
    void RequestNewPage() { FNewPageRequested = true; }
    bool Ended() const noexcept { return FEnded; }
    std::function<void(TPXSCustomPapyrexSet &)> OnBuilt;

public: // output settings
    double OffsetX() const noexcept { return FOffsetX; }   // millimetres
    double OffsetY() const noexcept { return FOffsetY; }
    void SetOffsets(double xMm, double yMm);
    double Ratio() const noexcept { return FRatio; }
    void SetRatio(double ratio) { FRatio = ratio; }
    bool Monochrome() const noexcept { return FMonochrome; }
    void SetMonochrome(bool monochrome) { FMonochrome = monochrome; }
    // The document's printer: the default CUPS printer, or the PDF output (A4, 600 dpi) when
    // the desktop has none.
    QPrinter &Printer();
    // True when the printer is Qt's PDF output because the desktop has no printer.
    bool PrinterIsPdfOutput();

public: // output
    // Pages from..to (1-based, inclusive) copies times, collated or not, on Printer().
    void Print(int fromPage, int toPage, bool collate, int copies);
    void PrintAll();
    // Chooses the printer (or the default one when the name is unknown) and sets it to the
    // template's paper and orientation; nothing without printers. Returns what the printer
    // refused (TPrinterUtil::SetupPrinter).
    [[nodiscard]] std::vector<std::string> SetupPrinter(const std::string &printerName);
    // The page-image file (.pxp): an object stream of the pages and the template.
    void SavePages(TStreamWriter &stream) const;
    // Every page as one PDF file, text kept as text with its fonts embedded.
    void SavePdf(const std::string &path);

protected:
    // The placed section for a template; none fails the build with
    // EPxRepNotFoundCustomSection. The base places plain sections that keep the template's
    // content.
    virtual std::unique_ptr<TPXSCustomSection> CreateSection(TPXSPrintPage *page, const TPXSSection &sectionTemplate);

private:
    TPXSSection *NextSection(const TPXSSection *previous, TPXSSectionType type) const;
    double SectionHeight(const TPXSSection &section) const;
    TPXSPrintPage &NewPage();
    TPXSCustomSection &Place(TPXSPrintPage &page, const TPXSSection &sectionTemplate, double y);
    // Draws pages on a painter that has begun on the printer; shared by Print and PrintAll.
    void PrintPages(const std::vector<int> &pages, const std::vector<std::string> &logLines, bool resetCopies);
    // The pages onto a printing device; newPage starts each page after the first.
    void DrawPages(QPaintDevice &device, const std::function<bool()> &newPage, const std::vector<int> &pages,
                   const std::vector<std::string> &logLines, bool grey);
    // Hands a finished PDF to the printer's CUPS queue (lp) with its paper, sides and colour,
    // titled for the queue's list of jobs.
    static void SendToQueue(const QPrinter &printer, const std::string &file);
    // The PDF of the given pages (in the order drawn, at origin) with its text maps naming
    // every glyph as drawn, for each font family the pages print with.
    std::string RepairedPdf(std::string pdf, const std::vector<int> &pages, QPoint origin);

    std::unique_ptr<TPxReportSet> FReportSet;
    TPXSSection *FCurrent = nullptr;
    bool FEnded = false;
    bool FNewPageRequested = false;
    std::vector<std::unique_ptr<TPXSPrintPage>> FPages;
    double FOffsetX = 0;
    double FOffsetY = 0;
    double FRatio = 1.0;
    bool FMonochrome = false;
    std::unique_ptr<QPrinter> FPrinter;
    bool FPrinterIsPdf = false;
};

} // namespace mirume
