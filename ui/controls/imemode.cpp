// own
#include "ui/controls/imemode.h"

// Qt
#include <QGuiApplication>
#include <QInputMethod>
#include <QLineEdit>
#include <QValidator>
#include <QWidget>

namespace mirume {

namespace {

// Folds what is typed, pasted or committed before the line edit takes it, so its text and
// every signal carry the ASCII form; it refuses nothing.
class TNumberEntryFolder final : public QValidator
{
public:
    using QValidator::QValidator;
    // QLineEdit takes over the changed input. Each character is replaced by exactly one other, so
    // the length and the cursor position stay valid and need no adjusting.
    State validate(QString &input, int &) const override
    {
        input = FoldNumberEntry(input);
        return Acceptable;
    }
    void fixup(QString &input) const override { input = FoldNumberEntry(input); }
};

// Does nothing for a widget that is not a line edit. A validator the field already has is kept,
// and such a field is not folded.
void FoldNumberEntries(QWidget *widget, bool fold)
{
    auto *edit = qobject_cast<QLineEdit *>(widget);
    if (edit == nullptr)
        return;
    // Tells this file's own validator from a field's, so that switching folding off removes only
    // the former and switching it on twice installs it once.
    const bool ours = dynamic_cast<const TNumberEntryFolder *>(edit->validator()) != nullptr;
    if (fold && edit->validator() == nullptr)
        edit->setValidator(new TNumberEntryFolder(edit));
    else if (!fold && ours)
        edit->setValidator(nullptr);
}

} // namespace

// Digits move by their distance from U+FF10: U+FF13 is 3 above it and becomes '3'. Characters
// outside the listed ones pass unchanged.
QString FoldNumberEntry(const QString &text)
{
    QString folded = text;
    for (QChar &c : folded) {
        const char16_t u = c.unicode();
        if (u >= 0xFF10 && u <= 0xFF19)
            c = QChar(char16_t(u - 0xFF10 + '0'));
        else if (u == 0xFF0E)
            c = QLatin1Char('.');
        else if (u == 0xFF0D || u == 0x2212)
            c = QLatin1Char('-');
        else if (u == 0xFF1A)
            c = QLatin1Char(':');
        else if (u == 0x3000)
            c = QLatin1Char(' ');
    }
    return folded;
}

void ApplyImeMode(QWidget *widget, TImeMode mode)
{
    if (widget == nullptr)
        return;
    Qt::InputMethodHints hints = widget->inputMethodHints();
    // Both Latin hints are cleared first so that none is left over from an earlier mode; the
    // field's other hints stay.
    hints &= ~(Qt::ImhPreferLatin | Qt::ImhLatinOnly);
    bool enabled = true;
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
    // Folding goes with a disabled input method; a later switch to an enabled mode takes it off
    // again, so full-width text then stays as typed.
    FoldNumberEntries(widget, !enabled);
    widget->setInputMethodHints(hints);
    // A focused field must tell the input method at once, not on the next focus change.
    if (widget->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
}

} // namespace mirume
