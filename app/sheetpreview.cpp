// own
#include "app/sheetpreview.h"
#include "app/mainmodel.h"

// lower layers
#include "core/exceptions.h"
#include "diagnosis/forms/resultdayform.h"
#include "diagnosis/resultmodel.h"
#include "report/preview/pxspreviewform.h"
#include "sheet/resultsheetday.h"
#include "ui/dialogs/dialogs.h"
#include "ui/formkit.h"

namespace mirume {

std::unique_ptr<TResultSheetDay> BuildScreenSheet(TResultDayForm &screen, TMainModel &main)
{
    const TResultModel &result = screen.Model();
    // A sheet of the default chart state would print targets and servings nobody computed.
    if (!result.Evaluated() || !main.Interview())
        throw Exception("このタブの診断結果がないため、結果シートを作成できません。");
    auto sheet = TResultSheetDay::LoadPath(result.ResultSheetPath());
    sheet->SetSource({*main.Interview(), main.Menu().Menus(), main.Session().Settings(), result.Chart(), result.CurrentTab(),
                      result.Advice()});
    sheet->BuildPages();
    return sheet;
}

void PreviewScreenSheet(TResultDayForm &screen, TMainModel &main, TDialogs &dialogs)
{
    const std::unique_ptr<TResultSheetDay> sheet = BuildScreenSheet(screen, main);
    // The sheet is printed from the preview, so a cut advice is said here, with the way back
    // to the screen to shorten it.
    if (const std::string cut = sheet->AdviceCutMessage();
        !cut.empty() && !dialogs.AskOkCancel(&screen, ToUi(cut + "\nこのままプレビューしますか？（キャンセルで結果画面に戻ります）")))
        return;
    TPXSPreviewForm::Preview(*sheet, dialogs, &screen);
}

std::vector<std::string> PrepareSheetPrinter(const std::string &path)
{
    return TResultSheetDay::LoadPath(path)->SetupPrinter(std::string());
}

} // namespace mirume
