// report/output/pxscustomsection.h — a section placed on a page: its own copy of the section
// template (and so of its report), which Fill changes freely.
#pragma once

// lower layers
#include "report/layout/custompapyrex.h"

// std
#include <cstdint>
#include <memory>

class QPainter;

namespace mirume {

class TPXSCustomPapyrexSet;
class TPXSPrintPage;
class TPXSSection;

class TPXSCustomSection : public TCustomPapyrex
{
public:
    // For the object stream only.
    explicit TPXSCustomSection(TSerializer *serializer);
    // Keeps a copy of the template; the document puts the section on the page and then binds
    // the declared fields (BindFields) before calling Fill.
    TPXSCustomSection(TPXSPrintPage *page, const TPXSSection &sectionTemplate);
    ~TPXSCustomSection() override;

public: // queries
    std::string ClassName() const override { return "TPXSCustomSection"; }
    TPXSPrintPage *Page() const noexcept { return FPage; }
    TPXSSection *Section() const noexcept { return FSection.get(); }
    // Template units from the page's top.
    std::int32_t Top() const noexcept { return FTop; }
    // A plain section on the same page with copies of this one's template and filled report.
    std::unique_ptr<TPXSCustomSection> Clone() const;

public: // commands
    void SetTop(std::int32_t top) { FTop = top; }
    // Fills the section's elements: 0 placed and finished; 1 placed, place the same template
    // again below; 2 do not keep this copy. The base places it as it is.
    virtual int Fill(TPXSCustomPapyrexSet &document);
    // Fills a copy placed only to pad the page after the last body row. The base throws
    // EPxRepAbstractError: a section that can end a body must say how it pads.
    virtual void EmptyReport(TPXSCustomPapyrexSet &document);
    void Draw(QPainter &painter, int left, double zoom, int top);

public: // the stream's calls
    void WriteTo(TSerializer &serializer, TStreamWriter &stream) const override;
    bool ReadFrom(TSerializer &serializer, TStreamReader &stream) override;

private:
    TPXSPrintPage *FPage = nullptr;   // not owned
    std::unique_ptr<TPXSSection> FSection;
    std::int32_t FTop = 0;
};

} // namespace mirume
