// app/commandguard.h — the one handler every user command runs under: an error is shown in a
// message box with its text, and the window goes on.
#pragma once

// Qt
#include <QString>

// std
#include <exception>
#include <functional>

class QWidget;

namespace mirume {

// Runs the command; an exception it throws is shown (TMessageDisplay, error) and swallowed.
// True when the command ran to its end.
bool RunGuarded(QWidget *parent, const std::function<void()> &command);

// The text the user sees for an exception: the message of our own errors, a Japanese
// sentence for the standard library's.
QString ExceptionText(const std::exception &error);

} // namespace mirume
