// own
#include "sheet/resultsheetday.h"
#include "sheet/sectionday.h"

// lower layers
#include "core/exceptions.h"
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
    // The template ships with the program: whatever is wrong with it, the user can only
    // install again. The reader's own words (a class it met, a stream offset) mean nothing
    // to a dietitian, so only a file-system reason is kept.
    const auto fault = [&](const std::string &reason) {
        return "結果シートのひな形 " + path + " を読み込めません。" + reason +
               "\r\nミルメを再インストールしてください。";
    };
    try {
        sheet->LoadFromFile(path);
    } catch (const EInOutError &e) {
        throw EInOutError(fault("\r\n" + e.Message()), path);
    } catch (const std::exception &) {
        throw Exception(fault("ファイルが壊れています。"));
    }
    return sheet;
}

void TResultSheetDay::NoteAdviceCut(const std::string &overflow)
{
    if (overflow.find_first_not_of(" \r\n\t") != std::string::npos) FAdviceCut = overflow;
}

std::string TResultSheetDay::AdviceCutMessage() const
{
    if (FAdviceCut.empty()) return std::string();
    const std::size_t start = FAdviceCut.find_first_not_of(" \r\n\t");
    const std::string line = FAdviceCut.substr(start, FAdviceCut.find_first_of("\r\n", start) - start);
    // Ten full-width characters are enough to find the place in the advice box.
    const std::string head = CutCp932Bytes(line, 20);
    return "アドバイスが結果シートのアドバイス欄に入りきりません。「" + head + (head.size() < line.size() ? "…" : "") +
           "」から後は印刷されません。";
}

std::unique_ptr<TPXSCustomSection> TResultSheetDay::CreateSection(TPXSPrintPage *page,
                                                                  const TPXSSection &sectionTemplate)
{
    if (sectionTemplate.SectionName() != SectionName) return nullptr;
    return std::make_unique<TSectionDay>(page, sectionTemplate);
}

} // namespace mirume
