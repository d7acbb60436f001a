// ui/controls/emrescfuncbuttons.h — the Esc + F1–F12 bar of the master and result windows.
#pragma once

// own
#include "ui/controls/emrfuncbuttons.h"

namespace mirume {

// An "ESC" button before F1, answering the Esc key like the F-keys. Every click first
// fires OnCustomClick with the key code the windows test (27 for Esc, 112 + index for
// F1–F12), then, for the F-buttons, OnClick with the index.
class TEMREscFuncButtons : public TEMRFuncButtons
{
    Q_OBJECT

public:
    static constexpr int EscKeyCode = 27;
    static constexpr int F1KeyCode = 112;

    explicit TEMREscFuncButtons(QWidget *parent = nullptr);

public: // properties
    QString CaptionEsc() const;
    void SetCaptionEsc(const QString &caption);
    TEMRDblLineButton *EscButton() const { return FEscButton; }

public:
    void LayoutButtons() override;
    void UpdateAllEnabled() override;
    void ButtonClick(int index) override;

signals:
    void OnCustomClick(int key);

protected:
    std::optional<int> KeyToIndex(int key) const override;
    TEMRDblLineButton *ButtonAt(int index) const override;

private:
    TEMRDblLineButton *FEscButton = nullptr;
};

} // namespace mirume
