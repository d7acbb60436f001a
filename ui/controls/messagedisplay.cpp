// own
#include "ui/controls/messagedisplay.h"

// Qt
#include <QApplication>
#include <QMessageBox>

// std
#include <utility>

namespace mirume {

namespace {

// Passes a message to the installed handler or, when there is none, shows a modal box that blocks
// until it is closed. The handler is a function-local static, built on first use, so SetHandler
// works even during static initialisation.
TMessageDisplay::THandler &Handler()
{
    static TMessageDisplay::THandler handler;
    return handler;
}

} // namespace

void TMessageDisplay::Show(QWidget *parent, TKind kind, const QString &text)
{
    if (Handler()) {
        Handler()(parent, kind, text);
        return;
    }
    QMessageBox::Icon icon = QMessageBox::Information;
    if (kind == TKind::Warning)
        icon = QMessageBox::Warning;
    else if (kind == TKind::Error)
        icon = QMessageBox::Critical;
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
    box.exec();
}

TMessageDisplay::THandler TMessageDisplay::SetHandler(THandler handler)
{
    // Returning the old handler lets a caller put it back afterwards.
    return std::exchange(Handler(), std::move(handler));
}

} // namespace mirume
