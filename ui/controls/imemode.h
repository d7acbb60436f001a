// ui/controls/imemode.h — input-method modes of entry fields, mapped onto Qt's hints.
#pragma once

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

void ApplyImeMode(QWidget *widget, TImeMode mode);

} // namespace mirume
