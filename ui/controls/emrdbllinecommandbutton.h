// ui/controls/emrdbllinecommandbutton.h — a single two-line button clicked by its own key.
#pragma once

// own
#include "ui/controls/emrdbllinebutton.h"
#include "ui/controls/keyboardhook.h"

namespace mirume {

// Clicks itself when VirtualKey is pressed without Shift, Ctrl or Alt while it is enabled,
// shown and in the active window; the key is then swallowed. The click is posted, so the
// handler never runs inside the key listener.
class TEMRDblLineCommandButton : public TEMRDblLineButton
{
    Q_OBJECT

public:
    explicit TEMRDblLineCommandButton(QWidget *parent = nullptr);

public: // properties
    // Qt key code, -1 for none
    int VirtualKey() const { return FVirtualKey; }
    void SetVirtualKey(int key) { FVirtualKey = key; }

private:
    bool KeyPressed(const TKeyBoardHook::TKeyMessage &message);

    int FVirtualKey = -1;
    TKeyBoardHook::TSubscription FSubscription;
};

} // namespace mirume
