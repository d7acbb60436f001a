// own
#include "ui/commandguard.h"
#include "ui/formkit.h"

// lower layers
#include "core/changenotifier.h"
#include "core/exceptions.h"
#include "ui/controls/messagedisplay.h"

// std
#include <new>

namespace mirume {

QString ExceptionText(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const Exception *>(&error))
        return ToUi(own->Message());
    if (dynamic_cast<const std::bad_alloc *>(&error))
        return QStringLiteral("メモリが不足しています。");
    // what() of our code and of the standard library is UTF-8 or ASCII
    return QStringLiteral("予期しないエラーが発生しました。\n") + ToUi(error.what());
}

bool RunGuarded(QWidget *parent, const std::function<void()> &command, const std::function<void()> &afterFailure)
{
    QString text;
    try {
        command();
        // A window's refresh that failed at the end of the command's scope fails the command.
        if (const std::exception_ptr failure = TakeListenerFailure())
            std::rethrow_exception(failure);
        return true;
    } catch (const std::exception &error) {
        text = ExceptionText(error);
    } catch (...) {
        text = QStringLiteral("予期しないエラーが発生しました。");
    }
    TakeListenerFailure();  // the command's own failure is the one shown
    if (afterFailure) {
        try {
            afterFailure();
        } catch (...) {
            // Refreshing after a failure must not hide the failure's own message.
        }
    }
    TMessageDisplay::Show(parent, TMessageDisplay::TKind::Error, text);
    return false;
}

} // namespace mirume
