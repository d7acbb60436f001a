// model/dragcook.h — what a drag of a dish carries, from the dish tree or within the menu
// grid. The widget side only fills it and calls FinishDrop; the rule lives here.
#pragma once

// std
#include <functional>

namespace mirume {

class TCookBean;
class TMenuBean;

class TDragCook
{
public:
    enum : int { FromTree = 0, FromGrid = 1 };

    // Called by the drop target after it appended a copy of FData to the day. A drag from the
    // grid then removes the dragged dish from its meal, so a move is copy plus delete; then
    // FEndDrag, when set, ends the drag on the source control. A dragged dish that is no
    // longer in its meal is not looked for elsewhere, and nothing else is removed.
    void FinishDrop(TMenuBean &day);

public:
    const TCookBean *FData = nullptr;   // not owned; null once FinishDrop removed it
    int FSourceKind = FromTree;
    int FMealKind = 0;                  // grid drags only
    int FIndex = -1;                    // grid drags only: position in its meal list
    std::function<void()> FEndDrag;     // the grid's "end drag as dropped", may be empty
};

} // namespace mirume
