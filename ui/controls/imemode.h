// ui/controls/imemode.h — input-method modes of entry fields, mapped onto Qt's hints.
#pragma once

class QString;
class QWidget;

namespace mirume {

// The modes a field asks of the input method. Qt cannot choose the conversion mode of the
// desktop's input method; it can switch it off and hint at the kind of text.
enum class TImeMode
{
    imDisable,   // off, the user cannot turn it on
    imClose,     // off
    imOpen,
    imDontCare,  // whatever the input method is doing
    imSAlpha,    // half-width letters and digits: direct entry, so off
    imAlpha,     // full-width letters
    imHira,
    imSKata,
    imKata,
    imChinese,   // the three East Asian modes of other locales: the input method stays on
    imSHanguel,
    imHanguel,
};

// Sets the hints; a line edit in a mode without the input method (imDisable, imClose,
// imSAlpha: numbers, codes, times) also reads full-width digits, period, minus, colon and the
// ideographic space as their ASCII forms, as a Japanese input method left on gives them.
void ApplyImeMode(QWidget *widget, TImeMode mode);

// What such a field makes of a text: FF10-FF19 → 0-9, ．→ ., －/− → -, ：→ :, 　→ space.
QString FoldNumberEntry(const QString &text);

} // namespace mirume
