// own
#include "report/output/monochromecontroller.h"
#include "report/output/pxscustompapyrexset.h"
#include "report/output/pxscustomsection.h"

// lower layers
#include "report/layout/pxelmtext.h"
#include "report/layout/report.h"

namespace mirume {

// Turns the text of a document black for as long as the object lives: the constructor walks pages,
// sections and elements, and the destructor puts the recorded colours back. FColors holds plain
// pointers, so the text elements must outlive the controller.
TMonochromeController::TMonochromeController(TPXSCustomPapyrexSet &document)
{
    for (int p = 0; p < document.PageCount(); ++p) {
        TPXSPrintPage &page = document.Pages(p);
        for (std::size_t s = 0; s < page.SectionCount(); ++s) {
            TReport *report = page.Section(s)->Report();
            if (!report) continue;
            for (TReportElement *element : report->Elements()) {
                auto *text = dynamic_cast<TPxElmText *>(element);
                if (!text) continue;
                // The colour has to be recorded before SetFontColor overwrites it.
                FColors.emplace_back(text, text->Font().Color);
                text->SetFontColor(0);
            }
        }
    }
}

TMonochromeController::~TMonochromeController()
{
    for (const auto &[text, color] : FColors) text->SetFontColor(color);
}

} // namespace mirume
