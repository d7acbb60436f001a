// own
#include "sheet/resultsheetday.h"
#include "sheet/sectionday.h"

// lower layers
#include "core/fileutils.h"
#include "diagnosis/charts/chartclasses.h"
#include "diagnosis/resultmodel.h"
#include "report/output/pxreportset.h"
#include "report/output/pxssection.h"

namespace mirume {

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

std::unique_ptr<TPXSCustomSection> TResultSheetDay::CreateSection(TPXSPrintPage *page,
                                                                  const TPXSSection &sectionTemplate)
{
    if (sectionTemplate.SectionName() != SectionName) return nullptr;
    return std::make_unique<TSectionDay>(page, sectionTemplate);
}

} // namespace mirume
