// report/output/pxsprintpage.h — one output page: the sections placed on it, top to bottom,
// and the page settings of the template it was built from.
#pragma once

// std
#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

namespace mirume {

class TPXSCustomPapyrexSet;
class TPXSCustomSection;
class TPxReportSet;

class TPXSPrintPage
{
public:
    // Copies the page settings of the template.
    TPXSPrintPage(TPXSCustomPapyrexSet *document, const TPxReportSet &reportSet);
    ~TPXSPrintPage();
    TPXSPrintPage(const TPXSPrintPage &) = delete;
    TPXSPrintPage &operator=(const TPXSPrintPage &) = delete;

public: // queries
    TPXSCustomPapyrexSet *Document() const noexcept { return FSet; }
    std::size_t SectionCount() const noexcept { return FSections.size(); }
    TPXSCustomSection *Section(std::size_t index) const { return FSections.at(index).get(); }
    std::int32_t PageWidth() const noexcept { return FPageWidth; }
    std::int32_t PageHeight() const noexcept { return FPageHeight; }
    std::int32_t PixelsPerInch() const noexcept { return FPixelsPerInch; }
    std::uint8_t PaperType() const noexcept { return FPaperType; }
    std::uint8_t PaperOrient() const noexcept { return FPaperOrient; }
    double DefaultRatio() const noexcept { return FDefaultRatio; }
    // Position in the document's page list, -1 when not in it.
    int Index() const;

public: // commands
    TPXSCustomSection *Add(std::unique_ptr<TPXSCustomSection> section);
    void Remove(TPXSCustomSection *section);
    // Each section at its place: FTop in device pixels, drawn at zoom × DefaultRatio.
    // Callers go through PaintPage (report/output/pagepainter.h).
    void Draw(QPainter &painter, int left, double zoom, int top);

private:
    TPXSCustomPapyrexSet *FSet;   // not owned
    std::vector<std::unique_ptr<TPXSCustomSection>> FSections;
    std::int32_t FPageWidth;
    std::int32_t FPageHeight;
    std::int32_t FPixelsPerInch;
    std::uint8_t FPaperType;
    std::uint8_t FPaperOrient;
    double FDefaultRatio;
};

} // namespace mirume
