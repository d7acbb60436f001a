// own
#include "ui/controls/emredit.h"

// Qt
#include <QFocusEvent>
#include <QKeyEvent>

namespace mirume {

// Shows through the background whether the field has the focus, and passes the focus on at Enter.
// The focus events apply the colours; a setter applies its colour at once only if it fits the
// present state. FUnFocusColor is copied from FFocusColor, so it must stay declared after it.
TEMREdit::TEMREdit(QWidget *parent)
    : QLineEdit(parent)
    , FFocusColor(palette().color(QPalette::Base))
    , FUnFocusColor(FFocusColor)
{
}

void TEMREdit::SetFocusColor(const QColor &color)
{
    FFocusColor = color;
    if (hasFocus())
        ApplyColor(color);
}

void TEMREdit::SetUnFocusColor(const QColor &color)
{
    FUnFocusColor = color;
    if (!hasFocus())
        ApplyColor(color);
}

void TEMREdit::SetImeMode(TImeMode mode)
{
    FImeMode = mode;
    ApplyImeMode(this, mode);
}

void TEMREdit::focusInEvent(QFocusEvent *event)
{
    ApplyColor(FFocusColor);
    QLineEdit::focusInEvent(event);
}

void TEMREdit::focusOutEvent(QFocusEvent *event)
{
    // A context menu takes the focus only for a moment; the field is still being edited.
    if (event->reason() != Qt::PopupFocusReason)
        ApplyColor(FUnFocusColor);
    QLineEdit::focusOutEvent(event);
}

void TEMREdit::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && FNextControl)
        FNextControl->setFocus(Qt::TabFocusReason);
    // The base still gets the key after the focus has moved, so returnPressed can be emitted as
    // usual.
    QLineEdit::keyPressEvent(event);
}

void TEMREdit::ApplyColor(const QColor &color)
{
    QPalette p = palette();
    // Skips a palette change that would alter nothing.
    if (p.color(QPalette::Base) == color)
        return;
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

} // namespace mirume
