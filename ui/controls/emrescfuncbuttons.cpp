// own
#include "ui/controls/emrescfuncbuttons.h"
#include "ui/controls/emrdbllinebutton.h"

namespace mirume {

// Adds an ESC button in front of the base's function buttons by giving it an index of its own,
// EscIndex; other indices and keys go on to the base. The constructor enables and lays out again
// once the button exists, since virtual calls made while the base is being built do not reach
// these overrides.
TEMREscFuncButtons::TEMREscFuncButtons(QWidget *parent)
    : TEMRFuncButtons(parent)
{
    FEscButton = MakeButton(EscIndex, QStringLiteral("ESC"));
    UpdateAllEnabled();
    LayoutButtons();
}

QString TEMREscFuncButtons::CaptionEsc() const
{
    return FEscButton->Caption2();
}

void TEMREscFuncButtons::SetCaptionEsc(const QString &caption)
{
    SetCaption(EscIndex, caption);
}

TEMRDblLineButton *TEMREscFuncButtons::ButtonAt(int index) const
{
    if (index == EscIndex)
        return FEscButton;
    return TEMRFuncButtons::ButtonAt(index);
}

std::optional<int> TEMREscFuncButtons::KeyToIndex(int key) const
{
    if (key == Qt::Key_Escape)
        return EscIndex;
    return TEMRFuncButtons::KeyToIndex(key);
}

void TEMREscFuncButtons::LayoutButtons()
{
    if (FEscButton == nullptr)
        return;
    // ESC takes place 0, so base index i stands at place i + 1.
    std::vector<TEMRDblLineButton *> row{FEscButton};
    for (int i = 0; i < ButtonCount; ++i)
        row.push_back(TEMRFuncButtons::ButtonAt(i));
    LayoutRow(row, {0, 4, 8});
}

void TEMREscFuncButtons::UpdateAllEnabled()
{
    TEMRFuncButtons::UpdateAllEnabled();
    if (FEscButton != nullptr)
        UpdateEnabled(EscIndex);
}

void TEMREscFuncButtons::ButtonClick(int index)
{
    if (index == EscIndex) {
        emit OnCustomClick(EscKeyCode);
        return;
    }
    // Index 0 is F1; the signal goes out before the base handles the click.
    emit OnCustomClick(F1KeyCode + index);
    TEMRFuncButtons::ButtonClick(index);
}

} // namespace mirume
