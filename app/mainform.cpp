// own
#include "app/mainform.h"

namespace mirume {

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("ミルメ"));
    resize(1024, 720);
}

} // namespace mirume
