// own
#include "report/output/pxsprintpage.h"
#include "report/output/pxreportset.h"
#include "report/output/pxscustompapyrexset.h"
#include "report/output/pxscustomsection.h"

// lower layers
#include "report/layout/reportunits.h"

// Qt
#include <QPainter>

// std
#include <algorithm>

namespace mirume {

// Keeps the sections placed on one page in the order they were added and draws them at their
// stored tops. The page settings are copied, so later changes to the template do not reach pages
// already built. The page owns its sections, while the document pointer is only borrowed.
TPXSPrintPage::TPXSPrintPage(TPXSCustomPapyrexSet *document, const TPxReportSet &reportSet)
    : FSet(document), FPageWidth(reportSet.PageWidth()), FPageHeight(reportSet.PageHeight()),
      FPixelsPerInch(reportSet.PixelsPerInch()), FPaperType(reportSet.PaperType()), FPaperOrient(reportSet.PaperOrient()),
      FDefaultRatio(reportSet.DefaultRatio())
{
}

TPXSPrintPage::~TPXSPrintPage() = default;

int TPXSPrintPage::Index() const
{
    if (!FSet) return -1;
    for (int i = 0; i < FSet->PageCount(); ++i)
        if (&FSet->Pages(i) == this) return i;
    return -1;
}

TPXSCustomSection *TPXSPrintPage::Add(std::unique_ptr<TPXSCustomSection> section)
{
    FSections.push_back(std::move(section));
    return FSections.back().get();
}

// Destroys the section, so the pointer that Add returned is dead afterwards.
void TPXSPrintPage::Remove(TPXSCustomSection *section)
{
    std::erase_if(FSections, [section](const auto &s) { return s.get() == section; });
}

void TPXSPrintPage::Draw(QPainter &painter, int left, double zoom, int top)
{
    const double dpi = DeviceDpiY(*painter.device());
    for (const auto &section : FSections) {
        // Top goes from page pixels to device pixels and is then zoomed: 1200 at 600 ppi on a 300
        // dpi device gives 600, and 300 at zoom 0.5. DefaultRatio scales only the drawing, because
        // BuildPages already counted it in the heights that make up Top.
        const int c = RoundPx(section->Top() * dpi / FPixelsPerInch);
        section->Draw(painter, left, zoom * FDefaultRatio, top + RoundPx(zoom * c));
    }
}

} // namespace mirume
