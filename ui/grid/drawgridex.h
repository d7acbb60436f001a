// ui/grid/drawgridex.h — the grid of every window: cells that each carry their own text and
// look, fixed rows and columns that stay in view, an in-place editor, and the events windows
// react to. Geometry lives in TGridGeometry; this widget scrolls, paints and hosts the editor.
#pragma once

// own
#include "ui/grid/cellinfo.h"
#include "ui/grid/gridgeometry.h"
#include "ui/grid/grideditorhost.h"
#include "ui/grid/gridnavigator.h"
#include "ui/grid/mergedcells.h"

// Qt
#include <QAbstractScrollArea>
#include <QHash>
#include <QPixmap>
#include <QPoint>
#include <QPointer>

// std
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QFontMetrics;
class QLineEdit;
class QMenu;
class QMimeData;

namespace mirume {

enum class TDragMode { dmManual, dmAutomatic };

class TDrawGridEx : public QAbstractScrollArea, private TNavigableCells
{
    Q_OBJECT

public:
    explicit TDrawGridEx(QWidget *parent = nullptr);
    ~TDrawGridEx() override;

    using TNotifyEvent = std::function<void(TDrawGridEx *sender)>;
    using TCountChangeEvent = std::function<void(TDrawGridEx *sender, int oldCount)>;
    using TCellEvent = std::function<void(TDrawGridEx *sender, int col, int row)>;
    using TIndexEvent = std::function<void(TDrawGridEx *sender, int index)>;
    using TChangeEvent = std::function<void(TDrawGridEx *sender, int col, int row, QString &text)>;
    using TSetEditTextEvent = std::function<void(TDrawGridEx *sender, int col, int row, const QString &text)>;
    using TEditorEvent = std::function<void(TDrawGridEx *sender, QLineEdit *editor)>;
    using TEditorKeyEvent =
        std::function<void(TDrawGridEx *sender, QLineEdit *editor, int &key, Qt::KeyboardModifiers shift)>;
    using TSelectMoveEvent = std::function<void(TDrawGridEx *sender, TSendKey key, int &col, int &row)>;
    using TSelectCellEvent = std::function<void(TDrawGridEx *sender, int col, int row, bool &canSelect)>;
    using TDrawFontColorQueryEvent = std::function<void(TDrawGridEx *sender, int col, int row, const QRect &rect,
                                                        TGridDrawState state, QColor &fontColor)>;
    using TDrawCellPrerEvent = std::function<void(TDrawGridEx *sender, int col, int row, TNoDrawItems &skip)>;
    using TSortedGridEvent = std::function<void(TDrawGridEx *sender, int &firstRow, int &lastRow)>;
    using TKeyEvent = std::function<void(TDrawGridEx *sender, int &key, Qt::KeyboardModifiers shift)>;
    using TMouseEvent =
        std::function<void(TDrawGridEx *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos)>;
    using TStartDragEvent = std::function<QMimeData *(TDrawGridEx *sender)>;
    using TDragOverEvent = std::function<void(TDrawGridEx *sender, const QMimeData *data, QPoint pos, int col,
                                              int row, bool &accept)>;
    using TDragDropEvent =
        std::function<void(TDrawGridEx *sender, const QMimeData *data, QPoint pos, int col, int row)>;
    using TEndDragEvent = std::function<void(TDrawGridEx *sender, bool dropped)>;

public: // events
    TCountChangeEvent OnColCountChange;       // after the count changed, with the old count
    TCountChangeEvent OnRowCountChange;
    TCellEvent OnCellDown;                    // a press on a non-fixed cell (see the options)
    TNotifyEvent OnSelectedCells;             // the selected range changed
    TNotifyEvent OnInpalceEditorEnter;        // the in-place editor took the focus
    TNotifyEvent OnInplaceEditorExit;         // the in-place editor lost the focus
    TChangeEvent OnChanging;                  // before a cell text changes; may rewrite it
    TChangeEvent OnChanged;                   // after it changed; may rewrite it once more
    TIndexEvent OnInsertCol;                  // once per new column, ascending
    TIndexEvent OnInsertRow;                  // once per new row, ascending
    TEditorEvent OnInplaceEditorCreate;
    TEditorEvent OnInplaceEditorDestroy;
    TEditorKeyEvent OnInplaceEditorKeyDown;   // setting key to 0 swallows it
    TSelectMoveEvent OnSelectMove;            // with goeCanSelectMove: may redirect a key move
    TSelectCellEvent OnSelectCell;            // may refuse a cell before it becomes current
    TDrawFontColorQueryEvent OnDrawFontColorQuery;
    TDrawCellPrerEvent OnDrawCellPrer;        // may leave out the background or the text
    TSortedGridEvent OnSortedGrid;            // before a header-click sort; may narrow the rows
    TSetEditTextEvent OnSetEditText;          // an edit was committed (with the stored text)
    TNotifyEvent OnClick;                     // the current cell moved
    TNotifyEvent OnDblClick;
    TKeyEvent OnKeyDown;                      // before the grid's own keys; 0 swallows
    TMouseEvent OnMouseDown;                  // after the grid handled the press
    TNotifyEvent OnResize;
    TNotifyEvent OnTopLeftChanged;
    TStartDragEvent OnStartDrag;              // returns the drag's data (the drag owns it), or null
    TDragOverEvent OnDragOver;                // accept starts true; without a handler nothing is accepted
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;

public: // counts and structure
    int ColCountEx() const { return FGeometry.ColCount(); }
    int RowCountEx() const { return FGeometry.RowCount(); }
    // True for a cell inside the grid's columns and rows.
    bool ContainsCell(TCell cell) const { return FGeometry.Contains(cell); }
    // Counts below 1 fail with ERangeError; cells that remain keep their contents.
    virtual void SetColCountEx(int count);
    virtual void SetRowCountEx(int count);
    int FixedColsEx() const { return FFixedCols; }
    void SetFixedColsEx(int count);
    int FixedRowsEx() const { return FFixedRows; }
    void SetFixedRowsEx(int count);
    // The first EditFixedCols columns stay in view like fixed columns but are ordinary cells:
    // selectable, editable and drawn in cell colours, whether or not FixedColsEx covers them.
    int EditFixedCols() const { return FEditFixedCols; }
    void SetEditFixedCols(int count);
    // A row inserted before `index` (0..RowCountEx) or removed; the events fire as for counts.
    virtual void InsertRow(int index);
    virtual void DeleteRow(int index);

public: // sizes and scrolling, in pixels
    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int width);      // every column takes it, as in the usual grid
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int height);
    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    int RowHeight(int row) const;
    void SetRowHeight(int row, int height);
    int ClientWidth() const;
    int ClientHeight() const;
    int TopRow() const { return FGeometry.TopRow(); }
    void SetTopRow(int row);
    int LeftCol() const { return FGeometry.LeftCol(); }
    void SetLeftCol(int col);
    int VisibleColCount() const;
    int VisibleRowCount() const;
    const TGridGeometry &Geometry() const { return FGeometry; }
    // A column sized from its texts: as wide as its widest line with the margins (fixed rows
    // included, blocks over several columns left out), never narrower than minWidth nor wider
    // than maxWidth, and sized again as texts and fonts change; a text cut at maxWidth shows
    // whole in the cell's tooltip. With fillClient the column also takes the client width the
    // other columns leave. Dragging its border by hand ends the fitting.
    void SetColFitWidth(int col, int minWidth, int maxWidth, bool fillClient = false);
    bool ColFitsWidth(int col) const { return FColFits.contains(col); }
    // A grid with fitted columns asks its layout for room for every column at its fitted width,
    // its frame and a vertical scroll bar; other grids keep the scroll area's hint.
    QSize sizeHint() const override;

public: // current cell and selection
    int Col() const { return FNav.Current().Col; }
    int Row() const { return FNav.Current().Row; }
    void SetCol(int col) { SetCurrentCell(col, Row()); }
    void SetRow(int row) { SetCurrentCell(Col(), row); }
    // Moves the current cell (to its block's anchor) and scrolls it into view; a fixed cell or
    // one outside the grid fails with ERangeError. An open editor is committed first.
    void SetCurrentCell(int col, int row);
    TCellRect Selection() const;
    void SetSelection(const TCellRect &rect);
    // The cell under a point of the grid's client area, or (-1, -1).
    TCell MouseCoord(int x, int y) const;
    // The cell's (or its block's) rectangle in client coordinates.
    QRect CellRect(int col, int row) const;
    bool IsFixedCell(int col, int row) const;
    // The whole display text of a cell (or its block) that shows cut in its area, else empty:
    // what the tooltip of the cell shows when the mouse rests on it.
    QString CutText(int col, int row) const;

public: // cells; every access outside the grid fails with "範囲外アクセスはできません"
    TCellInfo &CellInfo(int col, int row);
    const TCellInfo &CellInfo(int col, int row) const;
    QString Text(int col, int row) const;
    // A different text fires OnChanging, is stored, fires OnChanged and is stored again; the
    // same text fires nothing. An open editor on the cell shows the result.
    virtual void SetText(int col, int row, const QString &text);
    void SetColor(int col, int row, const QColor &color);
    void SetFont(int col, int row, const QFont &font);
    void SetFontColor(int col, int row, const QColor &color);
    bool ReadOnly(int col, int row) const;
    void SetReadOnly(int col, int row, bool readOnly);
    void SetCanSelect(int col, int row, bool canSelect);
    void SetImeMode(int col, int row, TImeMode mode);
    void SetCellFrameStyle(int col, int row, TCellFrameStyle style);
    void SetDisplayFormat(int col, int row, const QString &format);
    TDTFormatSet DTFormatSet(int col, int row) const;
    void SetDTFormatSet(int col, int row, TDTFormatSet formats);
    // The same for every cell of one column or row.
    void SetColReadOnly(int col, bool readOnly);
    void SetRowReadOnly(int row, bool readOnly);
    void SetColImeMode(int col, TImeMode mode);
    void SetRowImeMode(int row, TImeMode mode);
    void SetColColor(int col, const QColor &color);
    void SetRowColor(int row, const QColor &color);
    void SetColFont(int col, const QFont &font);
    void SetRowFont(int row, const QFont &font);
    void SetColFontColor(int col, const QColor &color);
    void SetRowFontColor(int row, const QColor &color);
    void SetColCanSelect(int col, bool canSelect);
    void SetRowCanSelect(int row, bool canSelect);
    void SetColCellFrameStyle(int col, TCellFrameStyle style);
    void SetRowCellFrameStyle(int row, TCellFrameStyle style);
    void SetColDisplayFormat(int col, const QString &format);
    void SetRowDisplayFormat(int row, const QString &format);
    void SetColDTFormatSet(int col, TDTFormatSet formats);
    void SetRowDTFormatSet(int row, TDTFormatSet formats);
    // Resets every cell (only the non-fixed ones unless includeFixed) to the grid's look with
    // an empty text; CanSelect, ImeMode and CellFrameStyle stay. Fires no change events.
    void ClearCells(bool includeFixed);
    // Sorts rows [firstRow, lastRow] by the texts of one column: numbers by value before
    // texts, texts in locale order ignoring case; equal rows keep their order.
    void SortRows(int col, bool ascending, int firstRow, int lastRow);

public: // editing
    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions options);
    TOptionsEx OptionsEx() const { return FOptionsEx; }
    // Keeps the exclusive pairs: goeFixedColsRangeSel drops goeRowsRangeSel,
    // goeFixedRowsRangeSel drops goeColsRangeSel, and of goeColsRangeSel and goeRowsRangeSel
    // the one being added stays.
    void SetOptionsEx(TOptionsEx options);
    // True while the in-place editor is open.
    bool EditorMode() const;
    // true opens the editor on the current cell when editing is allowed there; false commits
    // and closes it.
    void SetEditorMode(bool on);
    // Closes the editor without touching the cell.
    void CancelEditor();
    QLineEdit *InplaceEditor() const;
    // Whether the editor may open on a cell: goEditing, not fixed, not read-only, no control.
    bool CanEditCell(int col, int row) const;

public: // look
    QColor Color() const { return FColor; }
    void SetColor(const QColor &color);
    QColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(const QColor &color);
    QColor SelectColor() const { return FSelectColor; }
    void SetSelectColor(const QColor &color);
    QColor SelectTextColor() const { return FSelectTextColor; }
    void SetSelectTextColor(const QColor &color);
    QColor UnFocusSelectColor() const { return FUnFocusSelectColor; }
    void SetUnFocusSelectColor(const QColor &color);
    QColor UnFocusSelectTextColor() const { return FUnFocusSelectTextColor; }
    void SetUnFocusSelectTextColor(const QColor &color);
    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor &color);
    // Columns as wide as their widest text / rows as high as their tallest, recomputed
    // whenever a text or font changes.
    bool AutoColSize() const { return FAutoColSize; }
    void SetAutoColSize(bool on);
    bool AutoRowSize() const { return FAutoRowSize; }
    void SetAutoRowSize(bool on);
    // Placement of cells whose own set is empty; cells still on the old default follow it.
    TDTFormatSet GridDTFormat() const { return FGridDTFormat; }
    void SetGridDTFormat(TDTFormatSet formats);
    TDrawGridExMargin Margins() const { return FMargins; }
    void SetMargins(const TDrawGridExMargin &margins);
    TFixedDispStyle FixedDispStyle() const { return FFixedDispStyle; }
    void SetFixedDispStyle(TFixedDispStyle style);
    // Delete empties the selected writable cells (committed like an edit).
    bool SelectDelete() const { return FSelectDelete; }
    void SetSelectDelete(bool on) { FSelectDelete = on; }
    bool AlternateRows() const { return FAlternateRows; }
    void SetAlternateRows(bool on);
    QColor AlternateRowOddColor() const { return FAlternateRowOddColor; }
    void SetAlternateRowOddColor(const QColor &color);
    QColor AlternateRowEvenColor() const { return FAlternateRowEvenColor; }
    void SetAlternateRowEvenColor(const QColor &color);
    QColor GridLineColor() const { return FGridLineColor; }
    void SetGridLineColor(const QColor &color);
    int GridLineWidthEx() const { return FGeometry.LineWidth(); }
    void SetGridLineWidthEx(int width);
    Qt::PenStyle GridLineStyle() const { return FGridLineStyle; }
    void SetGridLineStyle(Qt::PenStyle style);
    // The editor opens with its caret at the end instead of all text selected.
    bool InplaceEditDeselect() const { return FInplaceEditDeselect; }
    void SetInplaceEditDeselect(bool on) { FInplaceEditDeselect = on; }
    // A click on a header cell of a non-fixed column sorts by it; again reverses.
    bool Sorted() const { return FSorted; }
    void SetSorted(bool on) { FSorted = on; }
    // A popup menu of the window's own, shown on a right click instead of any built-in one.
    QMenu *PopupMenu() const;
    void SetPopupMenu(QMenu *menu);

public: // dragging
    TDragMode DragMode() const { return FDragMode; }
    void SetDragMode(TDragMode mode) { FDragMode = mode; }
    // Pixmap of the mouse pointer while a drag moves; none keeps the desktop's.
    QPixmap DragCursor() const { return FDragCursor; }
    void SetDragCursor(const QPixmap &cursor) { FDragCursor = cursor; }
    // From the last left press: starts at once, or once the mouse has moved `threshold`
    // pixels (the desktop's distance when negative).
    void BeginDrag(bool immediate, int threshold = -1);
    bool Dragging() const { return FDragArmed || FInDrag; }

protected: // what the cell-control grid adds
    // The merged area or control rectangle a cell belongs to; none for a plain cell.
    std::optional<TCellRect> BlockAt(TCell cell) const override;
    // True when a cell control (not a merged area) lies over the cell.
    virtual bool HasControlAt(TCell cell) const;
    // Lays the editor (and in derived grids the cell controls) over their cells.
    virtual void LayoutChildren();
    // A cell's text or look changed.
    virtual void CellChanged(TCell cell);
    // Sorting is offered only over rows that no block covers.
    virtual bool CanSortRows(int firstRow, int lastRow) const;
    // A row was inserted before / deleted at `index`; the cells have moved, no event fired yet.
    virtual void RowsShifted(int index, bool inserted);
    // Counts or fixed areas changed; runs before the grid lays out and repaints.
    virtual void StructureChanged();

    // Range check with the grid's message; throws ERangeError.
    void CheckCell(int col, int row) const;
    void CheckCol(int col) const;
    void CheckRow(int row) const;
    // The cell every access goes to: the anchor of its merged area (cells under a control
    // keep their own data).
    TCell Resolve(int col, int row) const;
    // The cell that stands for a block when moving: the anchor of any block.
    TCell BlockAnchor(TCell cell) const { return FNav.BlockAnchor(cell); }
    // A move of the current cell as the user makes it (OnSelectCell asked, editor committed).
    bool MoveCurrent(TCell target) { return TryMoveTo(target, false, true); }
    // The text path shared by setters and commits: events, store, editor refresh.
    void StoreText(TCell cell, const QString &text);
    // Stores a user's edit of a cell and reports it; a read-only cell ignores it.
    void CommitText(TCell cell, const QString &text);
    void FireChange(const TChangeEvent &event, TCell cell, QString &text);
    void UpdateAll();
    TCell EditorCell() const { return FEdit.Cell(); }

protected: // Qt
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    friend class TCellInfo;

    // drawing
    void PaintRegion(QPainter &painter, const QRect &clip, int colFirst, int colLast, int rowFirst,
                     int rowLast, std::vector<TCell> &drawn);
    void PaintCell(QPainter &painter, TCell anchor, const QRect &rect, const QRect &clip);
    TGridDrawState DrawState(TCell anchor) const;
    QColor BackgroundOf(const TCellInfo &cell) const;
    QColor LineColorOf(bool fixed) const;
    // structure
    void ResizeCells(int cols, int rows);
    void Renumber(int firstRow);
    void UpdateFrozen();
    void UpdateScrollBars();
    void AfterStructureChange();
    void ClampCurrent();
    void ApplyAutoSizes();
    bool SizesFollowTexts() const { return FAutoColSize || FAutoRowSize || !FColFits.empty(); }
    int MeasuredTextWidth(const TCellInfo &cell, const QFontMetrics &gridMetrics, QHash<QString, int> &gridTexts) const;
    void FitColumns();
    // what navigation asks of the cells
    int CellsColCount() const override { return ColCountEx(); }
    int CellsRowCount() const override { return RowCountEx(); }
    int CellsFixedCols() const override { return FFixedCols; }
    int CellsFixedRows() const override { return FFixedRows; }
    bool CellIsFixed(TCell cell) const override { return IsFixedCell(cell.Col, cell.Row); }
    bool CellCanSelect(TCell cell) const override;
    // moving
    bool TryMoveTo(TCell target, bool extend, bool userMove);
    void ScrollIntoView(TCell cell);
    bool InSelection(TCell cell) const;
    void SetSelectionAnchor(TCell anchor, TCell current);
    // editing
    void OpenEditor(const QString *initialText);
    void CloseEditor(bool commit);
    void PlaceEditor();
    // Text composed while the grid itself has the focus starts an edit, so the grid takes
    // the input method exactly when the current cell could be edited.
    void UpdateInputMethod();
    bool EditorKey(QKeyEvent *event);
    // dragging and sizing
    void StartDrag();
    std::optional<int> ColBorderAt(QPoint pos) const;
    std::optional<int> RowBorderAt(QPoint pos) const;

    TGridGeometry FGeometry;
    std::vector<std::vector<std::unique_ptr<TCellInfo>>> FCells; // [row][col]
    int FFixedCols = 1;
    int FFixedRows = 1;
    int FEditFixedCols = 0;
    int FDefaultColWidth = 64;
    int FDefaultRowHeight = 24;
    TGridNavigator FNav{*this};
    TGridOptions FOptions{TGridOption::goRangeSelect};
    TOptionsEx FOptionsEx;

    QColor FColor;
    QColor FFixedColor;
    QColor FSelectColor;
    QColor FSelectTextColor;
    QColor FUnFocusSelectColor;
    QColor FUnFocusSelectTextColor;
    QColor FFontColor;
    bool FAutoColSize = false;
    bool FAutoRowSize = false;
    TDTFormatSet FGridDTFormat{TDTFormat::dtLeft, TDTFormat::dtVTop};
    TDrawGridExMargin FMargins;
    TFixedDispStyle FFixedDispStyle = TFixedDispStyle::dsButton;
    bool FSelectDelete = false;
    bool FAlternateRows = false;
    QColor FAlternateRowOddColor;
    QColor FAlternateRowEvenColor{0xA6, 0xCA, 0xF0};
    QColor FGridLineColor{0xC0, 0xC0, 0xC0};
    Qt::PenStyle FGridLineStyle = Qt::SolidLine;
    bool FInplaceEditDeselect = false;
    bool FSorted = false;
    int FSortCol = -1;
    bool FSortAscending = true;
    QPointer<QMenu> FPopupMenu;

    // editor: made on demand for one editing session, closed by CloseEditor only
    TGridEditorHost FEdit;
    // A nested set of the cell whose events are running stores without events again.
    std::optional<TCell> FNotifying;

    // mouse
    std::optional<TCell> FPressCell;
    bool FClickedCurrent = false; // the press hit the cell that was already current
    bool FSelecting = false;
    bool FFixedSelecting = false;
    QPoint FPressPos;
    bool FLeftDown = false;
    std::optional<int> FSizingCol;
    std::optional<int> FSizingRow;
    int FSizingOrigin = 0;
    // dragging
    TDragMode FDragMode = TDragMode::dmManual;
    QPixmap FDragCursor;
    bool FDragArmed = false;
    int FDragThreshold = 0;
    bool FInDrag = false;
    bool FAutoSizeDirty = false;
    bool FSyncingScroll = false;
    // fitted columns by index; a column past the count is kept but not applied
    struct TColFit
    {
        int MinWidth;
        int MaxWidth;
        bool FillClient;
    };
    std::map<int, TColFit> FColFits;
    // Pixels the filling column has beyond its fitted width: not asked for in the size hint.
    int FFilledBy = 0;
};

} // namespace mirume
