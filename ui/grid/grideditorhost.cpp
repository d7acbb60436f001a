// own
#include "ui/grid/grideditorhost.h"

// Qt
#include <QLineEdit>
#include <QRect>

namespace mirume {

// Sorts an editor's key presses between the text and the grid, and holds one in-place line edit
// through its life. Open builds it hidden, Place lays it over its cell and Show gives it the
// keyboard. Closing takes two calls: BeginClose hands the widget and its text to the caller, and
// EndClose schedules the deletion and lets a later close run.
TEditorKeyAction EditorKeyAction(int key, Qt::KeyboardModifiers modifiers, bool atStart, bool atEnd,
                                 bool gridTakesTabs)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return TEditorKeyAction::Commit;
    case Qt::Key_Escape:
        return TEditorKeyAction::Cancel;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return TEditorKeyAction::ToGrid;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return gridTakesTabs ? TEditorKeyAction::ToGrid : TEditorKeyAction::Keep;
    case Qt::Key_Left:
        // With a modifier held the key stays in the editor, where Shift+Left extends the
        // selection.
        return atStart && modifiers == Qt::NoModifier ? TEditorKeyAction::ToGrid : TEditorKeyAction::Keep;
    case Qt::Key_Right:
        return atEnd && modifiers == Qt::NoModifier ? TEditorKeyAction::ToGrid : TEditorKeyAction::Keep;
    default:
        return TEditorKeyAction::Keep;
    }
}

QLineEdit *TGridEditorHost::Editor() const
{
    return FEditor.data();
}

bool TGridEditorHost::AtStart() const
{
    return FEditor && FEditor->cursorPosition() == 0 && !FEditor->hasSelectedText();
}

bool TGridEditorHost::AtEnd() const
{
    // After selectAll the caret is at the end, yet the selection keeps Right in the editor until
    // it is dropped.
    return FEditor && FEditor->cursorPosition() == FEditor->text().size() && !FEditor->hasSelectedText();
}

QLineEdit *TGridEditorHost::Open(QWidget *viewport, TCell cell, const TEditorLook &look, const QString &text,
                                 QObject *filter)
{
    auto *editor = new QLineEdit(viewport);
    editor->hide();
    editor->setFrame(false);
    editor->setFont(look.Font);
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, look.Background);
    palette.setColor(QPalette::Text, look.Text);
    editor->setPalette(palette);
    editor->setAlignment(look.Alignment | Qt::AlignVCenter);
    editor->setTextMargins(look.LeftMargin, 0, look.RightMargin, 0);
    ApplyImeMode(editor, look.ImeMode);
    editor->setText(text);
    FEditor = editor;
    FCell = cell;
    // Installed last, so the filter sees none of the events the setup above causes.
    editor->installEventFilter(filter);
    return editor;
}

void TGridEditorHost::Show(bool caretAtEnd)
{
    if (!FEditor)
        return;
    FEditor->show();
    // This reason, unlike Tab, does not make QLineEdit select its text, so the lines below decide
    // the selection.
    FEditor->setFocus(Qt::OtherFocusReason);
    if (caretAtEnd)
        FEditor->end(false);
    else
        FEditor->selectAll();
}

void TGridEditorHost::Place(const QRect &rect, bool inView)
{
    if (!FEditor)
        return;
    FEditor->setGeometry(rect);
    FEditor->setVisible(inView);
}

std::optional<TGridEditorHost::TClosed> TGridEditorHost::BeginClose(QObject *filter)
{
    if (!FEditor || FClosing)
        return std::nullopt;
    FClosing = true;
    QLineEdit *editor = FEditor;
    TClosed closed{editor, FCell, editor->text(), editor->hasFocus()};
    FEditor = nullptr;
    FCell = {-1, -1};
    editor->removeEventFilter(filter);
    return closed;
}

void TGridEditorHost::EndClose(QLineEdit *editor)
{
    // Deferred to the event loop, since a close may start inside one of the editor's own event
    // handlers.
    editor->deleteLater();
    FClosing = false;
}

} // namespace mirume
