// own
#include "app/commandguard.h"

// lower layers
#include "core/exceptions.h"
#include "ui/controls/messagedisplay.h"

// std
#include <new>

namespace mirume {

QString ExceptionText(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const Exception *>(&error))
        return QString::fromStdString(own->Message());
    if (dynamic_cast<const std::bad_alloc *>(&error))
        return QStringLiteral("メモリが不足しています。");
    return QStringLiteral("予期しないエラーが発生しました。\n") + QString::fromLocal8Bit(error.what());
}

bool RunGuarded(QWidget *parent, const std::function<void()> &command)
{
    QString text;
    try {
        command();
        return true;
    } catch (const std::exception &error) {
        text = ExceptionText(error);
    } catch (...) {
        text = QStringLiteral("予期しないエラーが発生しました。");
    }
    // Our messages use CR LF as the files do; a message box wants one line break.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    TMessageDisplay::Show(parent, TMessageDisplay::TKind::Error, text);
    return false;
}

} // namespace mirume
