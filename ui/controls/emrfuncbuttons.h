// ui/controls/emrfuncbuttons.h — the F1–F12 bar at the bottom of most windows.
#pragma once

// own
#include "ui/controls/keyboardhook.h"

// Qt
#include <QWidget>

// std
#include <array>
#include <optional>
#include <vector>

namespace mirume {

class TEMRDblLineButton;

// Modifier keys a function key must be pressed with to count.
enum class TFunctionExtendState { fesNone, fesShift, fesAlt, fesCtrl, fesUnlimit };
// OnClick's index: btF1 = 0 ... btF12 = 11.
enum class TEMRFuncButtonsType { btF1, btF2, btF3, btF4, btF5, btF6, btF7, btF8, btF9, btF10, btF11, btF12 };

// Twelve two-line buttons that never take the focus, in groups of four. The first line is
// BtnPrefix + "F1"..."F12" in a small olive font, the second the caption of the command.
// The F-keys act on the buttons through the shared keyboard listener while the bar is
// enabled, shown and in the active window: a matching press clicks the button (posted,
// so handlers never run inside the listener) and is swallowed; the key of a disabled
// button goes on to the focused control.
class TEMRFuncButtons : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ButtonCount = 12;

    explicit TEMRFuncButtons(QWidget *parent = nullptr);
    ~TEMRFuncButtons() override;

public: // properties
    QString BtnPrefix() const { return FBtnPrefix; }
    void SetBtnPrefix(const QString &prefix);
    // Pixels between the groups F1–F4, F5–F8 and F9–F12.
    int SpaceWidth() const { return FSpaceWidth; }
    void SetSpaceWidth(int pixels);
    // When set, a button is enabled only while its caption is not empty.
    bool DisableIfEmpty() const { return FDisableIfEmpty; }
    void SetDisableIfEmpty(bool on);
    TFunctionExtendState ExtendState() const { return FExtendState; }
    void SetExtendState(TFunctionExtendState state) { FExtendState = state; }
    bool KeyboardIgnored() const { return FKeyboardIgnored; }
    void SetKeyboardIgnored(bool ignored) { FKeyboardIgnored = ignored; }

public: // index 0 is F1, 11 is F12
    virtual void LayoutButtons();
    virtual void UpdateAllEnabled();
    virtual void UpdateEnabled(int index);
    virtual void ButtonClick(int index);
    virtual void ButtonEnter(int index);
    virtual void ButtonExit(int index);
    // Clicks (posted) the button of a function key; false for any other key and for a
    // disabled button.
    virtual bool PressKey(int key);
    virtual QString GetCaption(int index) const;
    virtual void SetCaption(int index, const QString &text);
    virtual bool GetButtonEnabled(int index) const;
    // Overrides the caption rule for one button until its caption changes.
    virtual void SetButtonEnabled(int index, bool enabled);
    TEMRDblLineButton *Button(int index) const;

    static bool ModifiersMatch(TFunctionExtendState state, Qt::KeyboardModifiers modifiers);

    QSize sizeHint() const override;

signals:
    void OnClick(int button);
    void OnEnter(int button);
    void OnExit(int button);

protected:
    // Index used for the ESC button of the subclass.
    static constexpr int EscIndex = -1;

    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

    virtual std::optional<int> KeyToIndex(int key) const;
    virtual TEMRDblLineButton *ButtonAt(int index) const;
    // Lays the buttons side by side over the full width: what is left after the gaps is
    // shared, the leftover pixels going one by one to the first buttons; a gap of
    // SpaceWidth follows each position in gapsAfter.
    void LayoutRow(const std::vector<TEMRDblLineButton *> &buttons, const std::vector<int> &gapsAfter);
    TEMRDblLineButton *MakeButton(int index, const QString &firstLine);
    void RefreshFirstLines();
    virtual QString FirstLine(int index) const;

private:
    bool KeyPressed(const TKeyBoardHook::TKeyMessage &message);
    void HandleClick(int index);

    std::array<TEMRDblLineButton *, ButtonCount> FButtons{};
    QString FBtnPrefix;
    int FSpaceWidth = 5;
    bool FDisableIfEmpty = false;
    TFunctionExtendState FExtendState = TFunctionExtendState::fesNone;
    bool FKeyboardIgnored = false;
    bool FInClick = false;
    TKeyBoardHook::TSubscription FSubscription;
};

} // namespace mirume
