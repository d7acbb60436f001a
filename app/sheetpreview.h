// app/sheetpreview.h — the result screen's F10 and F2 as the application wires them: the
// sheet of the tab being shown, built from the main window's person and menu, previewed; the
// printer set to the paper of the chosen sheet.
#pragma once

// std
#include <memory>
#include <string>
#include <vector>

namespace mirume {

class TDialogs;

class TMainModel;
class TResultDayForm;
class TResultSheetDay;

// The sheet of the screen's chosen layout, filled with the tab shown: its chart state and
// advice, the person and all menu days of main, the settings of the run, pages built. A tab
// whose evaluation failed has no result to print and throws Exception saying so; the layout
// and template errors of the sheet pass on.
std::unique_ptr<TResultSheetDay> BuildScreenSheet(TResultDayForm &screen, TMainModel &main);

// F10: BuildScreenSheet, then the preview window, modal, over the screen. When the advice does
// not fit the sheet's box the user is asked first, and キャンセル goes back to the screen.
void PreviewScreenSheet(TResultDayForm &screen, TMainModel &main, TDialogs &dialogs);

// When the result screen opens and after F2: the default printer takes the paper and
// orientation of the template at path. Without printers nothing happens. Returns what the
// printer refused.
std::vector<std::string> PrepareSheetPrinter(const std::string &path);

} // namespace mirume
