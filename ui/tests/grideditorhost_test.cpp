// own
#include "ui/grid/grideditorhost.h"

// GoogleTest
#include <gtest/gtest.h>

using namespace mirume;

// Checks which action EditorKeyAction chooses for a key pressed while a cell is being edited. Each
// table row passes a key, its modifiers and three flags to the function and names the expected
// action, so a new rule needs just a new row.
TEST(GridEditorHost, KeysInTheEditorCommitCancelMoveOrStayInTheText)
{
    using A = TEditorKeyAction;
    struct Case
    {
        const char *why;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool atStart, atEnd, tabs;
        A action;
    };
    // Several rows differ from a neighbour in one input: Tab goes to the grid with tabs set and is
    // kept without, and Left at the start is kept once Shift is held. The letter row sets all
    // three flags to show that they do not send typing to the grid.
    const Case cases[] = {
        {"Enter stores the text", Qt::Key_Return, Qt::NoModifier, false, false, false, A::Commit},
        {"keypad Enter too", Qt::Key_Enter, Qt::KeypadModifier, false, false, false, A::Commit},
        {"Esc leaves the cell as it was", Qt::Key_Escape, Qt::NoModifier, false, false, false, A::Cancel},
        {"Down always moves the current cell", Qt::Key_Down, Qt::NoModifier, false, false, false, A::ToGrid},
        {"Left inside the text moves the caret", Qt::Key_Left, Qt::NoModifier, false, true, false, A::Keep},
        {"Left at the start leaves the cell", Qt::Key_Left, Qt::NoModifier, true, false, false, A::ToGrid},
        {"Shift+Left at the start selects in the text", Qt::Key_Left, Qt::ShiftModifier, true, false, false, A::Keep},
        {"Right at the end leaves the cell", Qt::Key_Right, Qt::NoModifier, false, true, false, A::ToGrid},
        {"Tab moves when the grid takes tabs", Qt::Key_Tab, Qt::NoModifier, false, false, true, A::ToGrid},
        {"Tab is not the grid's otherwise", Qt::Key_Tab, Qt::NoModifier, false, false, false, A::Keep},
        {"a letter is typing", Qt::Key_A, Qt::NoModifier, true, true, true, A::Keep},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(EditorKeyAction(c.key, c.modifiers, c.atStart, c.atEnd, c.tabs), c.action);
    }
}
