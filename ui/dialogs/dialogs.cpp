// own
#include "ui/dialogs/dialogs.h"

namespace mirume {

bool MayClose(TDialogs &dialogs, QWidget *window, const std::vector<std::string> &problems)
{
    // An empty list is answered here, without a call to dialogs.
    if (problems.empty())
        return true;
    QStringList lines;
    for (const std::string &line : problems)
        lines << QString::fromStdString(line);
    return dialogs.ConfirmProblems(window, lines);
}

bool MayDiscardEdits(TDialogs &dialogs, QWidget *window, bool modified)
{
    // The || stops at an unmodified window, so the question appears only when there are edits to
    // lose.
    return !modified || dialogs.AskYesNo(window, QStringLiteral("変更は保存されていません。変更を破棄して閉じますか？"));
}

} // namespace mirume
