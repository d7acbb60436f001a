// ui/commandguard.h — the one handler every user command of every window runs under: an error
// is shown in a message box with its text, and the window goes on.
#pragma once

// Qt
#include <QString>

// std
#include <exception>
#include <functional>

class QWidget;

namespace mirume {

// Runs the command; an exception it throws is shown (TMessageDisplay, error) and swallowed,
// after afterFailure ran (a window puts its controls back to what its model holds there).
// True when the command ran to its end.
bool RunGuarded(QWidget *parent, const std::function<void()> &command,
                const std::function<void()> &afterFailure = {});

// The text the user sees for an exception: the message of our own errors, a Japanese
// sentence for the standard library's; line breaks are single LF.
QString ExceptionText(const std::exception &error);

} // namespace mirume
