// ui/controls/messagedisplay.h — the one way the control kit tells the user something.
#pragma once

// Qt
#include <QString>

// std
#include <functional>

class QWidget;

namespace mirume {

// Controls report input problems through here instead of opening a QMessageBox themselves:
// windows get the usual modal box, while tests (and the gallery) install a handler that
// records the text, so nothing waits for a click.
class TMessageDisplay
{
public:
    enum class TKind { Information, Warning, Error };
    using THandler = std::function<void(QWidget *parent, TKind kind, const QString &text)>;

    // Shows the text with the installed handler, or a modal message box with an OK button.
    static void Show(QWidget *parent, TKind kind, const QString &text);
    // Installs a handler and returns the previous one; an empty handler restores the box.
    static THandler SetHandler(THandler handler);
};

} // namespace mirume
