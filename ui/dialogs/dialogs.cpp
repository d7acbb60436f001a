// own
#include "ui/dialogs/dialogs.h"

namespace mirume {

bool MayClose(TDialogs &dialogs, QWidget *window, const std::vector<std::string> &problems)
{
    if (problems.empty())
        return true;
    QStringList lines;
    for (const std::string &line : problems)
        lines << QString::fromStdString(line);
    return dialogs.ConfirmProblems(window, lines);
}

} // namespace mirume
