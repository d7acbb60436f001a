// ui/grid/grideditorhost.h — the in-place editor of a grid: made on demand for one editing
// session over one cell, laid over that cell, and taken down by one path; and which keys the
// editor keeps and which the grid gets back. The grid widget decides when to open and commit.
#pragma once

// own
#include "ui/controls/imemode.h"
#include "ui/grid/cellrect.h"

// Qt
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QString>

// std
#include <optional>

class QLineEdit;
class QObject;
class QRect;
class QWidget;

namespace mirume {

// What a key pressed in the open editor does.
enum class TEditorKeyAction
{
    Keep,     // the editor handles it (typing, moving the caret inside the text)
    Commit,   // Enter: store the text and close
    Cancel,   // Esc: close and leave the cell as it was
    ToGrid,   // moves the current cell (committing on the way)
};

// Up/Down/PageUp/PageDown always go to the grid; Tab and Backtab when the grid takes tabs;
// Left at the start and Right at the end of the text (without modifiers), so the caret
// leaves the cell only from its edge.
TEditorKeyAction EditorKeyAction(int key, Qt::KeyboardModifiers modifiers, bool atStart, bool atEnd,
                                 bool gridTakesTabs);

// How the editor looks over its cell.
struct TEditorLook
{
    QFont Font;
    QColor Background;
    QColor Text;
    Qt::Alignment Alignment = Qt::AlignLeft;
    int LeftMargin = 0;
    int RightMargin = 0;
    TImeMode ImeMode = TImeMode::imDontCare;
};

class TGridEditorHost
{
public: // queries
    QLineEdit *Editor() const;
    bool IsOpen() const { return Editor() != nullptr; }
    // The cell being edited, or (-1, -1).
    TCell Cell() const { return FCell; }
    bool Editing(TCell cell) const { return IsOpen() && FCell == cell; }
    // True while Close runs, so a close the closing itself causes does nothing.
    bool Closing() const { return FClosing; }
    // The caret stands before the first or after the last character, with nothing selected.
    bool AtStart() const;
    bool AtEnd() const;

public: // commands
    // Makes the editor for the cell, as a hidden child of viewport with the look and text;
    // filter watches its events. Returns it for the grid's creation event.
    QLineEdit *Open(QWidget *viewport, TCell cell, const TEditorLook &look, const QString &text, QObject *filter);
    // Shows it with the keyboard; the caret at the end, or all selected.
    void Show(bool caretAtEnd);
    // Puts it over rect (client pixels); hidden while its cell is out of view.
    void Place(const QRect &rect, bool inView);

    struct TClosed
    {
        QLineEdit *Editor;  // still shown; EndClose deletes it once the grid has told others
        TCell Cell;
        QString Text;
        bool HadFocus;
    };
    // Detaches the editor (the host is closed from here on); nothing when none is open or a
    // close is already running. EndClose must follow.
    std::optional<TClosed> BeginClose(QObject *filter);
    void EndClose(QLineEdit *editor);

private:
    QPointer<QLineEdit> FEditor;
    TCell FCell{-1, -1};
    bool FClosing = false;
};

} // namespace mirume
