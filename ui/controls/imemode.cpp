// own
#include "ui/controls/imemode.h"

// Qt
#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>

namespace mirume {

// Turns a mode into two settings of the widget, the WA_InputMethodEnabled attribute and the Latin
// input hints, and ignores a null widget.
void ApplyImeMode(QWidget *widget, TImeMode mode)
{
    if (widget == nullptr)
        return;
    Qt::InputMethodHints hints = widget->inputMethodHints();
    // Only the Latin hints are reset, so going from imAlpha to imHira drops ImhPreferLatin while
    // other hints on the field survive.
    hints &= ~(Qt::ImhPreferLatin | Qt::ImhLatinOnly);
    bool enabled = true;
    // Without a default branch, compilers can warn when a new mode is not handled here.
    switch (mode) {
    case TImeMode::imDisable:
    case TImeMode::imClose:
    case TImeMode::imSAlpha:
        enabled = false;
        hints |= Qt::ImhLatinOnly;
        break;
    case TImeMode::imAlpha:
        hints |= Qt::ImhPreferLatin;
        break;
    case TImeMode::imOpen:
    case TImeMode::imDontCare:
    case TImeMode::imHira:
    case TImeMode::imSKata:
    case TImeMode::imKata:
    case TImeMode::imChinese:
    case TImeMode::imSHanguel:
    case TImeMode::imHanguel:
        break;
    }
    widget->setAttribute(Qt::WA_InputMethodEnabled, enabled);
    widget->setInputMethodHints(hints);
    // A focused field must tell the input method at once, not on the next focus change.
    if (widget->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
}

} // namespace mirume
