// own
#include "ui/grid/drawgridex.h"
#include "ui/grid/cellpainter.h"
#include "ui/grid/celltextlayout.h"
#include "ui/grid/grideditorhost.h"
#include "ui/controls/imemode.h"

// lower layers
#include "core/exceptions.h"
#include "core/numberformat.h"

// Qt
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFocusEvent>
#include <QHash>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

// std
#include <algorithm>
#include <numeric>

namespace mirume {

namespace {

// Runs a spreadsheet-like grid widget that keeps one object per cell, maps pixels to cells through
// FGeometry, holds the current cell and selection in FNav and edits through one line edit held by
// FEdit. Keys and clicks that move the current cell go through TryMoveTo, which commits the open
// editor first; committed text reaches StoreText, where the change handlers run. New counts, fixed
// cells and inserted or deleted rows end in AfterStructureChange, which brings frozen cells,
// current cell, sizes, scroll bars and child widgets back in step. Handlers may reshape the grid,
// so several methods check their cell again after a callback.
const char *const KOutOfRange = "範囲外アクセスはできません";
const char *const KBadIndex = "グリッドインデックス が範囲を超えています.";

// Tab has no case of its own because it is what the default returns. keyPressEvent calls this just
// for the keys listed here and Key_Tab, so no unrelated key turns into a Tab move; a new
// navigation key needs a case here as well as there.
TNavKey NavKeyOf(int key)
{
    switch (key) {
    case Qt::Key_Left: return TNavKey::Left;
    case Qt::Key_Right: return TNavKey::Right;
    case Qt::Key_Up: return TNavKey::Up;
    case Qt::Key_Down: return TNavKey::Down;
    case Qt::Key_Home: return TNavKey::Home;
    case Qt::Key_End: return TNavKey::End;
    case Qt::Key_PageUp: return TNavKey::PageUp;
    case Qt::Key_PageDown: return TNavKey::PageDown;
    case Qt::Key_Backtab: return TNavKey::Backtab;
    default: return TNavKey::Tab;
    }
}

// The key a window's OnSelectMove hears: the arrows, Home and End.
TSendKey SendKeyOf(TNavKey key)
{
    // Page keys and Tab become skNone, which keyPressEvent takes as a move that OnSelectMove is
    // not asked about.
    switch (key) {
    case TNavKey::Left: return TSendKey::skLeft;
    case TNavKey::Right: return TSendKey::skRight;
    case TNavKey::Up: return TSendKey::skUp;
    case TNavKey::Down: return TSendKey::skDown;
    case TNavKey::Home: return TSendKey::skHome;
    case TNavKey::End: return TSendKey::skEnd;
    default: return TSendKey::skNone;
    }
}
// Cells are held one object each; this bounds what a wrong count can allocate.
constexpr long long KMaxCells = 4'000'000;
// How near to a header border (pixels) the mouse resizes a column or row.
constexpr int KSizingSlack = 3;

// Orders two cell texts for SortRows: numbers first by value, then other texts by the user's
// locale without regard to case, blanks last. So "9" comes before "10", "10" before "abc", and a
// cell of spaces equals an empty one. Keeping the three classes apart gives the sort one
// consistent order; comparing numbers with words by spelling could contradict the order by value.
int CompareTexts(const QString &a, const QString &b)
{
    const bool emptyA = a.trimmed().isEmpty();
    const bool emptyB = b.trimmed().isEmpty();
    if (emptyA || emptyB)
        return emptyA == emptyB ? 0 : (emptyA ? 1 : -1);
    const auto numA = TryParseReal(a.toStdString());
    const auto numB = TryParseReal(b.toStdString());
    if (numA && numB)
        return *numA < *numB ? -1 : (*numB < *numA ? 1 : 0);
    if (numA || numB)
        return numA ? -1 : 1;
    return QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded());
}

} // namespace

// Colours are copied from the palette once, here. changeEvent reacts to a new font but not to a
// new palette, so these fields keep their values until a setter changes them.
TDrawGridEx::TDrawGridEx(QWidget *parent) : QAbstractScrollArea(parent)
{
    const QPalette pal = palette();
    FColor = pal.color(QPalette::Active, QPalette::Base);
    FFixedColor = pal.color(QPalette::Active, QPalette::Button);
    FSelectColor = pal.color(QPalette::Active, QPalette::Highlight);
    FSelectTextColor = pal.color(QPalette::Active, QPalette::HighlightedText);
    // The inactive highlight of many styles equals the active one; a paler tone still tells
    // the user which cells stay selected while another control has the focus.
    FUnFocusSelectColor = pal.color(QPalette::Inactive, QPalette::Highlight);
    if (FUnFocusSelectColor == FSelectColor) {
        // Takes the midpoint of each colour channel: a highlight red of 0 on a base red of 255
        // gives 127.
        const QColor base = FColor;
        FUnFocusSelectColor = QColor((FSelectColor.red() + base.red()) / 2, (FSelectColor.green() + base.green()) / 2,
                                     (FSelectColor.blue() + base.blue()) / 2);
    }
    FUnFocusSelectTextColor = pal.color(QPalette::Active, QPalette::Text);
    FFontColor = pal.color(QPalette::Active, QPalette::Text);
    FAlternateRowOddColor = FColor;

    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::StyledPanel);
    // Without tracking, mouseMoveEvent would hear nothing while no button is down, and the cursor
    // could not change over a header border that can be dragged.
    viewport()->setMouseTracking(true);
    viewport()->setAcceptDrops(true);
    // paintEvent fills the whole viewport itself, so a fill by Qt beforehand would be wasted work.
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    // The counts live twice, in FGeometry as sizes and in FCells as objects. Both have to be given
    // the same 5 by 5 before anything is painted or looked up, and the later count setters keep
    // them equal.
    FGeometry.SetLineWidth(1);
    FGeometry.SetColCount(5, FDefaultColWidth);
    FGeometry.SetRowCount(5, FDefaultRowHeight);
    ResizeCells(5, 5);
    UpdateFrozen();
    FGeometry.SetClientSize(viewport()->width(), viewport()->height());
    UpdateScrollBars();
}

// Taking the filter off keeps eventFilter from reacting to the editor's events while the grid is
// being torn down.
TDrawGridEx::~TDrawGridEx()
{
    // The editor is a child and goes with the grid; no window callback runs this late.
    if (FEdit.IsOpen())
        FEdit.Editor()->removeEventFilter(this);
}

// ---------------------------------------------------------------------------------------------
// counts and structure

void TDrawGridEx::SetColCountEx(int count)
{
    // The product is taken in 64 bits so that a huge count cannot overflow int before the
    // comparison: at 5 rows, 1,000,000 columns would make 5,000,000 cells and are refused. The
    // test precedes every change, so a refused call leaves the grid as it was.
    if (count < 1 || static_cast<long long>(count) * RowCountEx() > KMaxCells)
        throw ERangeError(KBadIndex);
    const int old = ColCountEx();
    if (count == old)
        return;
    // The edited cell is about to be destroyed, so its text is dropped rather than committed, and
    // the editor has to go before ResizeCells frees the cell.
    if (FEdit.IsOpen() && FEdit.Cell().Col >= count)
        CloseEditor(false);
    ResizeCells(count, RowCountEx());
    FGeometry.SetColCount(count, FDefaultColWidth);
    if (count == 1)
        FFixedCols = 0;
    // Keeps at least one column outside the fixed ones: with 4 fixed columns, going from 5 columns
    // to 3 leaves 2 fixed.
    FFixedCols = std::min(FFixedCols, count - 1);
    FEditFixedCols = std::min(FEditFixedCols, count - 1);
    AfterStructureChange();
    if (OnColCountChange)
        OnColCountChange(this, old);
    // Runs just when the grid grew, from the first new column on. The live count is tested at each
    // step because a handler may shrink the grid while the loop is running.
    for (int i = old; i < count && i < ColCountEx(); ++i)
        if (OnInsertCol)
            OnInsertCol(this, i);
}

// Works like SetColCountEx, but for rows: refuse a bad count, drop an editor in a vanishing row,
// resize cells and geometry together, lower the fixed count, then tell the handlers. The handlers
// come last so that they see a grid whose parts already agree.
void TDrawGridEx::SetRowCountEx(int count)
{
    if (count < 1 || static_cast<long long>(count) * ColCountEx() > KMaxCells)
        throw ERangeError(KBadIndex);
    const int old = RowCountEx();
    if (count == old)
        return;
    if (FEdit.IsOpen() && FEdit.Cell().Row >= count)
        CloseEditor(false);
    ResizeCells(ColCountEx(), count);
    FGeometry.SetRowCount(count, FDefaultRowHeight);
    if (count == 1)
        FFixedRows = 0;
    FFixedRows = std::min(FFixedRows, count - 1);
    AfterStructureChange();
    if (OnRowCountChange)
        OnRowCountChange(this, old);
    // A handler may change the count again; report only rows that still exist.
    for (int i = old; i < count && i < RowCountEx(); ++i)
        if (OnInsertRow)
            OnInsertRow(this, i);
}

void TDrawGridEx::SetFixedColsEx(int count)
{
    if (count < 0)
        throw ERangeError(KBadIndex);
    // One column must remain outside the fixed ones, the same limit that SetColCountEx restores
    // when columns disappear.
    if (count >= ColCountEx())
        throw ERangeError("固定列の数は列数より小さくなければなりません.");
    FFixedCols = count;
    AfterStructureChange();
}

// The fixed rows must leave one body row. Other code relies on this by using FFixedRows as the
// index of the first body row, for example when a header click tests or selects a column.
void TDrawGridEx::SetFixedRowsEx(int count)
{
    if (count < 0)
        throw ERangeError(KBadIndex);
    if (count >= RowCountEx())
        throw ERangeError("固定行の数は行数より小さくなければなりません.");
    FFixedRows = count;
    AfterStructureChange();
}

void TDrawGridEx::SetEditFixedCols(int count)
{
    if (count >= ColCountEx())
        throw ERangeError("ColCountEx より小さい値を設定してください");
    if (count < 0)
        throw ERangeError("0 より小さい値は設定できません");
    // Columns below this count do not scroll, yet their body cells can be selected and edited;
    // IsFixedCell and UpdateFrozen together produce that effect.
    FEditFixedCols = count;
    AfterStructureChange();
}

void TDrawGridEx::InsertRow(int index)
{
    // Committing runs change handlers that may alter the row count, so the index is checked after
    // it. A check made earlier could pass for a row that no longer exists.
    CloseEditor(true);
    if (index < 0 || index > RowCountEx() || static_cast<long long>(RowCountEx() + 1) * ColCountEx() > KMaxCells)
        throw ERangeError(KBadIndex);
    const int old = RowCountEx();
    // The new row is complete before it enters FCells, so a failed allocation leaves the grid
    // untouched. An index equal to the row count appends.
    std::vector<std::unique_ptr<TCellInfo>> cells;
    for (int col = 0; col < ColCountEx(); ++col)
        cells.push_back(std::make_unique<TCellInfo>(this, col, index));
    FCells.insert(FCells.begin() + index, std::move(cells));
    FGeometry.InsertRow(index, FDefaultRowHeight);
    // The rows below moved down by one, but their cells still hold the old FRow, which
    // BackgroundOf reads to tell fixed rows and the stripe colour.
    Renumber(index);
    // A grid with blocks hears of the shift before AfterStructureChange, whose sizing and editor
    // placement ask BlockAt. In the other order merged areas would be looked up at their old rows.
    RowsShifted(index, true);
    AfterStructureChange();
    if (OnRowCountChange)
        OnRowCountChange(this, old);
    // The OnRowCountChange handler may have removed rows again, so the new row is reported just if
    // its index still exists.
    if (OnInsertRow && index < RowCountEx())
        OnInsertRow(this, index);
}

// Removes one row with its cells; the last remaining row cannot go, because a grid has at least
// one. The editor is committed before the index is checked, as in InsertRow, and the row's objects
// are destroyed, so pointers to its cells end here.
void TDrawGridEx::DeleteRow(int index)
{
    CloseEditor(true);
    if (index < 0 || index >= RowCountEx() || RowCountEx() == 1)
        throw ERangeError(KBadIndex);
    const int old = RowCountEx();
    FCells.erase(FCells.begin() + index);
    FGeometry.DeleteRow(index);
    Renumber(index);
    RowsShifted(index, false);
    FFixedRows = std::min(FFixedRows, RowCountEx() - 1);
    // Lets the current cell follow its contents: with the current cell in row 5, deleting row 2
    // puts it in row 4. When its own row is deleted the index stays and ClampCurrent settles the
    // rest.
    if (FNav.Current().Row > index)
        FNav.Place({FNav.Current().Col, FNav.Current().Row - 1}, FNav.Anchor());
    AfterStructureChange();
    if (OnRowCountChange)
        OnRowCountChange(this, old);
}

// Grows or cuts the cell table while the remaining cells keep their objects, and with them their
// texts and addresses. It touches neither FGeometry nor the fixed counts; the caller has to bring
// those in line.
void TDrawGridEx::ResizeCells(int cols, int rows)
{
    FCells.resize(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        auto &line = FCells[static_cast<std::size_t>(row)];
        // A row just added starts empty, so have is 0 and the loop below fills it completely; an
        // older row gets cells for its missing columns alone.
        const int have = static_cast<int>(line.size());
        if (have > cols)
            line.resize(static_cast<std::size_t>(cols));
        for (int col = have; col < cols; ++col)
            line.push_back(std::make_unique<TCellInfo>(this, col, row));
    }
}

// Rewrites FRow from the given row to the end, since a cell does not learn by itself that its row
// moved. It has to follow each insertion, deletion or reordering in FCells.
void TDrawGridEx::Renumber(int firstRow)
{
    for (int row = std::max(0, firstRow); row < RowCountEx(); ++row)
        for (auto &cell : FCells[static_cast<std::size_t>(row)])
            cell->FRow = row;
}

void TDrawGridEx::UpdateFrozen()
{
    // The larger of the two counts stays in place: 1 fixed and 3 edit-fixed columns freeze 3
    // columns.
    FGeometry.SetFrozen(std::max(FFixedCols, FEditFixedCols), FFixedRows);
}

void TDrawGridEx::AfterStructureChange()
{
    // The order matters. A derived grid hears first, so that BlockAt fits the new shape before
    // sizes are taken; the frozen cells and the current cell follow; the scroll bars come after
    // the sizes their ranges depend on; child widgets are placed last, at final positions.
    StructureChanged();
    UpdateFrozen();
    ClampCurrent();
    // Sizes are computed at once here instead of through CellChanged's timer, because the scroll
    // bars and child widgets below need them now.
    FAutoSizeDirty = SizesFollowTexts();
    ApplyAutoSizes();
    UpdateScrollBars();
    LayoutChildren();
    viewport()->update();
}

// Puts the current cell and the other end of the selection on cells FNav accepts after the grid
// changed shape. An editor whose cell is no longer the current one is closed without storing its
// text.
void TDrawGridEx::ClampCurrent()
{
    const TCell current = FNav.FirstFree(FNav.Current());
    if (FEdit.IsOpen() && !(current == FEdit.Cell()))
        CloseEditor(false);
    FNav.Place(current, FNav.FirstFree(FNav.Anchor()));
}

// ---------------------------------------------------------------------------------------------
// sizes and scrolling

void TDrawGridEx::SetDefaultColWidth(int width)
{
    // Also overwrites widths set for single columns. Automatic and fitted widths are then worked
    // out again by AfterStructureChange.
    FDefaultColWidth = std::max(0, width);
    for (int col = 0; col < ColCountEx(); ++col)
        FGeometry.SetColWidth(col, FDefaultColWidth);
    AfterStructureChange();
}

void TDrawGridEx::SetDefaultRowHeight(int height)
{
    FDefaultRowHeight = std::max(0, height);
    for (int row = 0; row < RowCountEx(); ++row)
        FGeometry.SetRowHeight(row, FDefaultRowHeight);
    AfterStructureChange();
}

int TDrawGridEx::ColWidth(int col) const
{
    CheckCol(col);
    return FGeometry.ColWidth(col);
}

// The width lasts until the next automatic sizing: with FAutoColSize, or an entry for this column
// in FColFits, ApplyAutoSizes sets it anew. Dragging a border differs in that it removes the
// entry.
void TDrawGridEx::SetColWidth(int col, int width)
{
    CheckCol(col);
    FGeometry.SetColWidth(col, width);
    UpdateScrollBars();
    LayoutChildren();
    viewport()->update();
}

int TDrawGridEx::RowHeight(int row) const
{
    CheckRow(row);
    return FGeometry.RowHeight(row);
}

void TDrawGridEx::SetRowHeight(int row, int height)
{
    CheckRow(row);
    FGeometry.SetRowHeight(row, height);
    UpdateScrollBars();
    LayoutChildren();
    viewport()->update();
}

int TDrawGridEx::ClientWidth() const
{
    return viewport()->width();
}

int TDrawGridEx::ClientHeight() const
{
    return viewport()->height();
}

// Scrolls by code. The scroll bar follows under FSyncingScroll, so scrollContentsBy ignores its
// change and OnTopLeftChanged is not raised from here.
void TDrawGridEx::SetTopRow(int row)
{
    FGeometry.SetTopRow(row);
    UpdateScrollBars();
    LayoutChildren();
    viewport()->update();
}

void TDrawGridEx::SetLeftCol(int col)
{
    FGeometry.SetLeftCol(col);
    UpdateScrollBars();
    LayoutChildren();
    viewport()->update();
}

int TDrawGridEx::VisibleColCount() const
{
    // Counts the scrolling columns alone, without the frozen ones: LeftCol 3 and a last visible
    // column of 7 give 5. A last column before LeftCol means that the frozen part leaves no room,
    // hence 0.
    const int last = FGeometry.LastVisibleCol();
    return last < FGeometry.LeftCol() ? 0 : last - FGeometry.LeftCol() + 1;
}

int TDrawGridEx::VisibleRowCount() const
{
    const int last = FGeometry.LastVisibleRow();
    return last < FGeometry.TopRow() ? 0 : last - FGeometry.TopRow() + 1;
}

void TDrawGridEx::UpdateScrollBars()
{
    // Scroll bar values are the count of scrolled cells before LeftCol / TopRow. The bars'
    // signals stay on (the area shows and hides them by their range), but their passing
    // values must not move the grid while the bars are being set from it.
    const bool wasSyncing = FSyncingScroll;
    FSyncingScroll = true;
    const int frozenCols = FGeometry.FrozenCols();
    const int frozenRows = FGeometry.FrozenRows();
    horizontalScrollBar()->setRange(0, std::max(0, FGeometry.MaxLeftCol() - frozenCols));
    horizontalScrollBar()->setPageStep(std::max(1, VisibleColCount()));
    horizontalScrollBar()->setSingleStep(1);
    // With 2 frozen columns and LeftCol 7 the bar stands at 5; scrollContentsBy adds the 2 back
    // when the user moves it.
    horizontalScrollBar()->setValue(FGeometry.LeftCol() - frozenCols);
    verticalScrollBar()->setRange(0, std::max(0, FGeometry.MaxTopRow() - frozenRows));
    verticalScrollBar()->setPageStep(std::max(1, VisibleRowCount()));
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setValue(FGeometry.TopRow() - frozenRows);
    // Restoring the earlier value instead of writing false keeps an outer update protected when
    // calls nest.
    FSyncingScroll = wasSyncing;
}

// Ignores the pixel distances Qt passes and reads the bars instead: the grid scrolls by whole
// cells and repaints rather than shifting what is on screen.
void TDrawGridEx::scrollContentsBy(int, int)
{
    if (FSyncingScroll)
        return;
    const int oldLeft = FGeometry.LeftCol();
    const int oldTop = FGeometry.TopRow();
    FGeometry.SetLeftCol(FGeometry.FrozenCols() + horizontalScrollBar()->value());
    FGeometry.SetTopRow(FGeometry.FrozenRows() + verticalScrollBar()->value());
    // Geometry may settle on the cells it already had; then nothing needs repainting and
    // OnTopLeftChanged stays silent.
    if (oldLeft == FGeometry.LeftCol() && oldTop == FGeometry.TopRow())
        return;
    // An editor whose cell scrolled away would be left floating over other cells.
    if (FEdit.IsOpen() && !FGeometry.IsInView(BlockAt(FEdit.Cell()).value_or(TCellRect{FEdit.Cell().Col, FEdit.Cell().Row,
                                                                              FEdit.Cell().Col, FEdit.Cell().Row})))
        CloseEditor(true);
    LayoutChildren();
    viewport()->update();
    if (OnTopLeftChanged)
        OnTopLeftChanged(this);
}

// Asks for the whole block when the cell belongs to one, so that a merged area comes into view as
// a unit. OnTopLeftChanged is raised just when the grid really scrolled. It does not repaint the
// cells; the methods here that call it do so themselves.
void TDrawGridEx::ScrollIntoView(TCell cell)
{
    const int oldLeft = FGeometry.LeftCol();
    const int oldTop = FGeometry.TopRow();
    FGeometry.ScrollIntoView(BlockAt(cell).value_or(TCellRect{cell.Col, cell.Row, cell.Col, cell.Row}));
    if (oldLeft != FGeometry.LeftCol() || oldTop != FGeometry.TopRow()) {
        UpdateScrollBars();
        LayoutChildren();
        if (OnTopLeftChanged)
            OnTopLeftChanged(this);
    }
}

// ---------------------------------------------------------------------------------------------
// current cell and selection

bool TDrawGridEx::IsFixedCell(int col, int row) const
{
    // Edit-fixed columns are taken out of the fixed ones. With FFixedCols 2 and FEditFixedCols 1,
    // column 0 can be edited and column 1 is a header; with 1 and 3, no column is a header
    // although three do not scroll. Cells in the fixed rows count as fixed in each column.
    return row < FFixedRows || (col < FFixedCols && col >= FEditFixedCols);
}

bool TDrawGridEx::CellCanSelect(TCell cell) const
{
    // Indexes FCells without a check, so the cell has to be inside the grid.
    return FCells[cell.Row][cell.Col]->FCanSelect;
}

// A cell outside the grid or a fixed cell raises an error, but a veto by OnSelectCell is silent:
// the current cell then stays where it was. The cell's own FCanSelect is not asked, as this is a
// move by code and not by the user.
void TDrawGridEx::SetCurrentCell(int col, int row)
{
    CheckCell(col, row);
    if (IsFixedCell(col, row))
        throw ERangeError(KOutOfRange);
    TryMoveTo({col, row}, false, false);
}

TCellRect TDrawGridEx::Selection() const
{
    // FNav keeps just two cells; options widen the range between them. With whole rows on, cells
    // in rows 2 and 4 select rows 2 to 4 completely.
    TSelectionShape shape;
    shape.WholeRows = FOptions.Contains(TGridOption::goRowSelect) || FOptionsEx.Contains(TOptionEx::goeRowsRangeSel);
    shape.WholeCols = FOptionsEx.Contains(TOptionEx::goeColsRangeSel);
    return FNav.Selection(shape);
}

void TDrawGridEx::SetSelection(const TCellRect &rect)
{
    CheckCell(rect.ColFr, rect.RowFr);
    CheckCell(rect.ColTo, rect.RowTo);
    if (IsFixedCell(rect.ColFr, rect.RowFr) || IsFixedCell(rect.ColTo, rect.RowTo))
        throw ERangeError(KOutOfRange);
    // The first corner becomes the current cell and the opposite one the anchor. FNav.Current() is
    // passed on instead of the given corner because TryMoveTo may have moved to the anchor of a
    // merged block.
    if (TryMoveTo({rect.ColFr, rect.RowFr}, false, false))
        SetSelectionAnchor({rect.ColTo, rect.RowTo}, FNav.Current());
}

// Sets both ends of the selection without asking OnSelectCell and without closing the editor.
// Compares the resulting ranges rather than the two cells, so with whole rows selected a drag
// along one row repaints nothing and raises no OnSelectedCells.
void TDrawGridEx::SetSelectionAnchor(TCell anchor, TCell current)
{
    const TCellRect before = Selection();
    FNav.Place(current, anchor);
    if (!(before == Selection())) {
        viewport()->update();
        if (OnSelectedCells)
            OnSelectedCells(this);
    }
}

bool TDrawGridEx::InSelection(TCell cell) const
{
    return Selection().Contains(cell);
}

// A point on no cell gives {-1, -1}; callers test Col before using the result as an index.
TCell TDrawGridEx::MouseCoord(int x, int y) const
{
    const auto cell = FGeometry.CellAt(x, y);
    return cell ? *cell : TCell{-1, -1};
}

// Returns viewport coordinates, and for a cell inside a block the rectangle of the whole block. An
// index outside the grid raises an error, so results of MouseCoord need a test first.
QRect TDrawGridEx::CellRect(int col, int row) const
{
    CheckCell(col, row);
    const auto block = BlockAt({col, row});
    const TPixelRect rect = block ? FGeometry.BlockRect(*block) : FGeometry.CellRect({col, row});
    return {rect.X, rect.Y, rect.Width, rect.Height};
}

// The one path by which key, click and SetCurrentCell change the current cell. In turn it moves
// the target to its block's anchor, refuses fixed cells, asks OnSelectCell, commits the editor,
// places the selection, scrolls and raises OnClick and OnSelectedCells. It returns false when the
// move was refused, and callers build a range on top of it just after true.
bool TDrawGridEx::TryMoveTo(TCell target, bool extend, bool userMove)
{
    if (!ContainsCell(target))
        return false;
    target = BlockAnchor(target);
    if (IsFixedCell(target.Col, target.Row))
        return false;
    // FCanSelect stops the user but not the program, so SetCurrentCell and SetSelection can still
    // reach such a cell.
    if (userMove && !FCells[target.Row][target.Col]->FCanSelect)
        return false;
    if (OnSelectCell) {
        bool canSelect = true;
        OnSelectCell(this, target.Col, target.Row, canSelect);
        if (!canSelect)
            return false;
    }
    const TCellRect before = Selection();
    bool moved = false;
    // When extending, the current cell stays and the anchor moves to the target; the anchor is
    // therefore the end that travels with Shift, and the editor may stay open.
    if (extend && FOptions.Contains(TGridOption::goRangeSelect)) {
        FNav.Place(FNav.Current(), target);
    } else {
        if (!(target == FNav.Current())) {
            CloseEditor(true);
            // The commit's handlers may have reshaped the grid.
            if (!ContainsCell(target) || IsFixedCell(target.Col, target.Row))
                return false;
            target = BlockAnchor(target);
            // Noted so that a click on the cell that is already current raises no OnClick and does
            // not reopen the editor under goAlwaysShowEditor.
            moved = true;
        } else {
            target = FNav.Current();
        }
        FNav.Place(target, target);
    }
    // Brings into view the end that moved: the anchor while extending, the current cell otherwise.
    ScrollIntoView(extend ? FNav.Anchor() : FNav.Current());
    viewport()->update();
    if (moved && OnClick)
        OnClick(this);
    if (!(before == Selection()) && OnSelectedCells)
        OnSelectedCells(this);
    if (moved && FOptions.Contains(TGridOption::goAlwaysShowEditor))
        OpenEditor(nullptr);
    UpdateInputMethod();
    return true;
}

// ---------------------------------------------------------------------------------------------
// cells

void TDrawGridEx::CheckCell(int col, int row) const
{
    if (!ContainsCell({col, row}))
        throw ERangeError(KOutOfRange);
}

void TDrawGridEx::CheckCol(int col) const
{
    if (col < 0 || col >= ColCountEx())
        throw ERangeError(KOutOfRange);
}

void TDrawGridEx::CheckRow(int row) const
{
    if (row < 0 || row >= RowCountEx())
        throw ERangeError(KOutOfRange);
}

// Says where a cell's data lives. In a merged area the answer is the anchor, so reading or writing
// a covered cell reaches the one text the user sees; under a control the cell keeps its own data.
// Most readers and setters of cell data pass through here.
TCell TDrawGridEx::Resolve(int col, int row) const
{
    const TCell cell{col, row};
    const auto block = BlockAt(cell);
    if (block && !HasControlAt(cell))
        return block->Anchor();
    return cell;
}

TCellInfo &TDrawGridEx::CellInfo(int col, int row)
{
    CheckCell(col, row);
    const TCell cell = Resolve(col, row);
    return *FCells[cell.Row][cell.Col];
}

const TCellInfo &TDrawGridEx::CellInfo(int col, int row) const
{
    CheckCell(col, row);
    const TCell cell = Resolve(col, row);
    return *FCells[cell.Row][cell.Col];
}

QString TDrawGridEx::Text(int col, int row) const
{
    return CellInfo(col, row).FText;
}

void TDrawGridEx::SetText(int col, int row, const QString &text)
{
    CheckCell(col, row);
    StoreText(Resolve(col, row), text);
}

void TDrawGridEx::FireChange(const TChangeEvent &event, TCell cell, QString &text)
{
    if (event) {
        const TChangeEvent handler = event; // the handler may replace itself
        handler(this, cell.Col, cell.Row, text);
    }
}

// Stores a text and runs the handlers in a fixed order: the cell's OnChanging, the grid's
// OnChanging, then after the text is in place the cell's OnChanged and the grid's OnChanged. Each
// gets the text by reference, so what one leaves there is what the next one sees and what is
// finally kept. An unchanged text ends the call before any handler runs.
void TDrawGridEx::StoreText(TCell cell, const QString &text)
{
    TCellInfo *info = FCells[cell.Row][cell.Col].get();
    if (info->FText == text)
        return;
    // Reached when a handler sets the text of the cell it is being told about. Storing directly,
    // with no events, stops the endless recursion of a handler that reformats its own cell.
    if (FNotifying && *FNotifying == cell) {
        info->FText = text;
        CellChanged(cell);
        return;
    }
    // Handlers may reshape the grid; stop as soon as this cell is no longer where it was.
    auto stillThere = [this, cell, info] {
        return ContainsCell(cell) && FCells[cell.Row][cell.Col].get() == info;
    };
    // The previous cell is remembered because a handler may change another cell, which runs its
    // own handlers in between; afterwards the outer cell has to be marked again.
    const std::optional<TCell> outer = FNotifying;
    FNotifying = cell;
    QString value = text;
    if (info->OnChanging) {
        const TCellInfo::TChangeEvent handler = info->OnChanging;
        handler(info, cell.Col, cell.Row, value);
    }
    if (stillThere())
        FireChange(OnChanging, cell, value);
    // A handler refuses a change by putting the old text back into its parameter: with "5" stored
    // and "x" typed, setting it to "5" ends here and OnChanged does not run.
    if (!stillThere() || value == info->FText) {
        FNotifying = outer;
        return;
    }
    info->FText = value;
    if (info->OnChanged) {
        const TCellInfo::TChangeEvent handler = info->OnChanged;
        handler(info, cell.Col, cell.Row, value);
    }
    if (stillThere())
        FireChange(OnChanged, cell, value);
    FNotifying = outer;
    if (!stillThere())
        return;
    // Written a second time because the OnChanged handlers may have altered the value after it was
    // first stored; an editor open on this cell is given the same text.
    info->FText = value;
    if (FEdit.Editing(cell))
        FEdit.Editor()->setText(value);
    CellChanged(cell);
}

// Stores a text that came from the user, from the editor or the Delete key. Unlike SetText it
// ignores a cell outside the grid or a read-only one without an error. OnSetEditText follows even
// when the text equals the old one, so it marks the end of an edit and not a change.
void TDrawGridEx::CommitText(TCell cell, const QString &text)
{
    if (!ContainsCell(cell))
        return;
    cell = Resolve(cell.Col, cell.Row);
    const TCellInfo *info = FCells[cell.Row][cell.Col].get();
    if (info->FReadOnly)
        return;
    StoreText(cell, text);
    // A change handler may have removed or moved the cell; then there is no edit to report.
    if (!ContainsCell(cell) || FCells[cell.Row][cell.Col].get() != info)
        return;
    // Reports the stored text and not the one passed in, since a change handler may have replaced
    // it. The copy keeps its value even if the OnSetEditText handler changes the cell.
    const QString stored = info->FText;
    if (OnSetEditText)
        OnSetEditText(this, cell.Col, cell.Row, stored);
}

void TDrawGridEx::SetColor(int col, int row, const QColor &color)
{
    CellInfo(col, row).SetColor(color);
}

void TDrawGridEx::SetFont(int col, int row, const QFont &font)
{
    CellInfo(col, row).SetFont(font);
}

void TDrawGridEx::SetFontColor(int col, int row, const QColor &color)
{
    CellInfo(col, row).SetFontColor(color);
}

bool TDrawGridEx::ReadOnly(int col, int row) const
{
    return CellInfo(col, row).FReadOnly;
}

void TDrawGridEx::SetReadOnly(int col, int row, bool readOnly)
{
    CellInfo(col, row).SetReadOnly(readOnly);
}

void TDrawGridEx::SetCanSelect(int col, int row, bool canSelect)
{
    CellInfo(col, row).SetCanSelect(canSelect);
}

void TDrawGridEx::SetImeMode(int col, int row, TImeMode mode)
{
    CellInfo(col, row).SetImeMode(mode);
}

void TDrawGridEx::SetCellFrameStyle(int col, int row, TCellFrameStyle style)
{
    CellInfo(col, row).SetCellFrameStyle(style);
}

void TDrawGridEx::SetDisplayFormat(int col, int row, const QString &format)
{
    CellInfo(col, row).SetDisplayFormat(format);
}

TDTFormatSet TDrawGridEx::DTFormatSet(int col, int row) const
{
    return CellInfo(col, row).FDTFormatSet;
}

void TDrawGridEx::SetDTFormatSet(int col, int row, TDTFormatSet formats)
{
    CellInfo(col, row).SetDTFormatSet(formats);
}

// Builds for each attribute a pair of setters that apply one value along a column or a row. Cells
// are reached through CellInfo, so a line crossing a merged area changes the area's anchor, even
// where that lies in another column or row. Cells added later do not receive the value.
#define MIRUME_LINE_SETTERS(Name, Type, Setter)                                                     \
    void TDrawGridEx::SetCol##Name(int col, Type value)                                             \
    {                                                                                               \
        CheckCol(col);                                                                              \
        for (int row = 0; row < RowCountEx(); ++row)                                                \
            CellInfo(col, row).Setter(value);                                                       \
    }                                                                                               \
    void TDrawGridEx::SetRow##Name(int row, Type value)                                             \
    {                                                                                               \
        CheckRow(row);                                                                              \
        for (int col = 0; col < ColCountEx(); ++col)                                                \
            CellInfo(col, row).Setter(value);                                                       \
    }

MIRUME_LINE_SETTERS(ReadOnly, bool, SetReadOnly)
MIRUME_LINE_SETTERS(ImeMode, TImeMode, SetImeMode)
MIRUME_LINE_SETTERS(Color, const QColor &, SetColor)
MIRUME_LINE_SETTERS(Font, const QFont &, SetFont)
MIRUME_LINE_SETTERS(FontColor, const QColor &, SetFontColor)
MIRUME_LINE_SETTERS(CanSelect, bool, SetCanSelect)
MIRUME_LINE_SETTERS(CellFrameStyle, TCellFrameStyle, SetCellFrameStyle)
MIRUME_LINE_SETTERS(DisplayFormat, const QString &, SetDisplayFormat)
MIRUME_LINE_SETTERS(DTFormatSet, TDTFormatSet, SetDTFormatSet)

#undef MIRUME_LINE_SETTERS

void TDrawGridEx::ClearCells(bool includeFixed)
{
    // Closed without storing, since the text would be cleared right away and the change handlers
    // would run for nothing.
    CloseEditor(false);
    for (int row = 0; row < RowCountEx(); ++row) {
        for (int col = 0; col < ColCountEx(); ++col) {
            const bool fixed = IsFixedCell(col, row);
            if (fixed && !includeFixed)
                continue;
            // Goes to FCells directly and not through Resolve, so cells hidden under a merged area
            // are reset as well and show no old text when the area is taken apart.
            FCells[row][col]->Reset(fixed);
        }
    }
    UpdateAll();
}

// Sorts whole body rows by the texts of one column; the range is cut to the rows between the fixed
// ones and the last. A range of fewer than two rows or a refusal by CanSortRows returns silently.
// Cells move as objects together with their row heights, while the current cell keeps its position
// and so may show another row's contents.
void TDrawGridEx::SortRows(int col, bool ascending, int firstRow, int lastRow)
{
    CheckCol(col);
    firstRow = std::max(firstRow, FFixedRows);
    lastRow = std::min(lastRow, RowCountEx() - 1);
    if (firstRow >= lastRow || !CanSortRows(firstRow, lastRow))
        return;
    CloseEditor(true);
    if (lastRow >= RowCountEx())
        return;
    // Row numbers are sorted first and the rows moved afterwards, so the comparison reads FCells
    // while it is still in its old order. Texts 3, 1, 2 in rows 1 to 3 give the order 2, 3, 1.
    std::vector<int> order(static_cast<std::size_t>(lastRow - firstRow + 1));
    std::iota(order.begin(), order.end(), firstRow);
    // A stable sort keeps rows with equal texts in their previous order, so sorting by one column
    // and then another leaves the first as the order within ties. Descending turns the comparison
    // round instead of reversing the result, which would reverse ties too; it also puts blanks
    // first.
    std::stable_sort(order.begin(), order.end(), [this, col, ascending](int a, int b) {
        const int cmp = CompareTexts(FCells[a][col]->FText, FCells[b][col]->FText);
        return ascending ? cmp < 0 : cmp > 0;
    });
    std::vector<std::vector<std::unique_ptr<TCellInfo>>> rows;
    std::vector<int> heights;
    // The rows are moved out to a side list before any is written back, because writing straight
    // into place would overwrite rows still waiting for their turn.
    for (int row : order) {
        rows.push_back(std::move(FCells[row]));
        heights.push_back(FGeometry.RowHeight(row));
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        FCells[firstRow + static_cast<int>(i)] = std::move(rows[i]);
        FGeometry.SetRowHeight(firstRow + static_cast<int>(i), heights[i]);
    }
    Renumber(firstRow);
    UpdateAll();
}

// Resizes and repaints after a change of look. Unlike AfterStructureChange it leaves the current
// cell and the frozen cells alone, so it does not suffice after a change of counts.
void TDrawGridEx::UpdateAll()
{
    FAutoSizeDirty = SizesFollowTexts();
    ApplyAutoSizes();
    LayoutChildren();
    viewport()->update();
}

// ---------------------------------------------------------------------------------------------
// options and look

void TDrawGridEx::SetOptions(TGridOptions options)
{
    FOptions = options;
    // With editing switched off, no editor may stay open; what was typed so far is still stored.
    if (!FOptions.Contains(TGridOption::goEditing))
        CloseEditor(true);
    UpdateInputMethod();
    viewport()->update();
}

void TDrawGridEx::SetOptionsEx(TOptionsEx options)
{
    const TOptionsEx old = FOptionsEx;
    // Selecting whole columns from their headers excludes a selection of whole rows, and the next
    // test does the same the other way round. Both run before the check for the two range options
    // together, so that check sees what is really left.
    if (options.Contains(TOptionEx::goeFixedColsRangeSel))
        options.Exclude(TOptionEx::goeRowsRangeSel);
    if (options.Contains(TOptionEx::goeFixedRowsRangeSel))
        options.Exclude(TOptionEx::goeColsRangeSel);
    if (options.Contains(TOptionEx::goeColsRangeSel) && options.Contains(TOptionEx::goeRowsRangeSel)) {
        // The newly asked one wins; asked together, columns (the earlier value) win.
        if (old.Contains(TOptionEx::goeColsRangeSel) && !old.Contains(TOptionEx::goeRowsRangeSel))
            options.Exclude(TOptionEx::goeColsRangeSel);
        else
            options.Exclude(TOptionEx::goeRowsRangeSel);
    }
    FOptionsEx = options;
    viewport()->update();
}

#define MIRUME_COLOR_SETTER(Name, Field)                                                            \
    void TDrawGridEx::Set##Name(const QColor &color)                                                \
    {                                                                                               \
        Field = color;                                                                              \
        UpdateAll();                                                                                \
    }

MIRUME_COLOR_SETTER(Color, FColor)
MIRUME_COLOR_SETTER(FixedColor, FFixedColor)
MIRUME_COLOR_SETTER(SelectColor, FSelectColor)
MIRUME_COLOR_SETTER(SelectTextColor, FSelectTextColor)
MIRUME_COLOR_SETTER(UnFocusSelectColor, FUnFocusSelectColor)
MIRUME_COLOR_SETTER(UnFocusSelectTextColor, FUnFocusSelectTextColor)
MIRUME_COLOR_SETTER(FontColor, FFontColor)
MIRUME_COLOR_SETTER(AlternateRowOddColor, FAlternateRowOddColor)
MIRUME_COLOR_SETTER(AlternateRowEvenColor, FAlternateRowEvenColor)
MIRUME_COLOR_SETTER(GridLineColor, FGridLineColor)

#undef MIRUME_COLOR_SETTER

void TDrawGridEx::SetAutoColSize(bool on)
{
    FAutoColSize = on;
    UpdateAll();
}

void TDrawGridEx::SetAutoRowSize(bool on)
{
    FAutoRowSize = on;
    UpdateAll();
}

void TDrawGridEx::SetGridDTFormat(TDTFormatSet formats)
{
    const TDTFormatSet old = FGridDTFormat;
    FGridDTFormat = formats;
    // A cell whose formats equal the old grid default is taken to follow the default and gets the
    // new one; a cell with different formats keeps them. A cell given the same formats on purpose
    // cannot be told apart and changes too.
    for (auto &row : FCells)
        for (auto &cell : row)
            if (cell->FDTFormatSet == old)
                cell->FDTFormatSet = formats;
    UpdateAll();
}

void TDrawGridEx::SetMargins(const TDrawGridExMargin &margins)
{
    FMargins = margins;
    UpdateAll();
}

void TDrawGridEx::SetFixedDispStyle(TFixedDispStyle style)
{
    FFixedDispStyle = style;
    viewport()->update();
}

void TDrawGridEx::SetAlternateRows(bool on)
{
    FAlternateRows = on;
    viewport()->update();
}

void TDrawGridEx::SetGridLineWidthEx(int width)
{
    FGeometry.SetLineWidth(width);
    UpdateScrollBars();
    UpdateAll();
}

void TDrawGridEx::SetGridLineStyle(Qt::PenStyle style)
{
    FGridLineStyle = style;
    viewport()->update();
}

// The cell's own colour wins, then the header colour, then the stripes. Stripes count from the
// first body row: with 1 fixed row, row 1 gives 0 and the odd colour, row 2 the even one. Fixed
// rows have returned before that, so the difference is not negative.
QColor TDrawGridEx::BackgroundOf(const TCellInfo &cell) const
{
    if (cell.FColor)
        return *cell.FColor;
    if (IsFixedCell(cell.FCol, cell.FRow))
        return FFixedColor;
    if (FAlternateRows)
        return (cell.FRow - FFixedRows) % 2 == 0 ? FAlternateRowOddColor : FAlternateRowEvenColor;
    return FColor;
}

QColor TDrawGridEx::LineColorOf(bool fixed) const
{
    // Button-like headers need a darker edge than the light grid lines of the body.
    return fixed && FFixedDispStyle == TFixedDispStyle::dsButton ? palette().color(QPalette::Dark) : FGridLineColor;
}

// Works out automatic sizes once per batch of changes, guarded by FAutoSizeDirty. Columns come
// before rows, because the height of wrapped text depends on the final column width. The scroll
// bars are updated at the end, since their ranges follow the sizes.
void TDrawGridEx::ApplyAutoSizes()
{
    if (!FAutoSizeDirty)
        return;
    FAutoSizeDirty = false;
    const int padX = FMargins.LeftMargin + FMargins.RightMargin;
    const int padY = FMargins.TopMargin + FMargins.BottomMargin;
    if (FAutoColSize) {
        for (int col = 0; col < ColCountEx(); ++col) {
            int width = padX + 4;
            for (int row = 0; row < RowCountEx(); ++row) {
                const auto block = BlockAt({col, row});
                if (block && !block->IsSingleCell() && block->ColFr != block->ColTo)
                    continue; // a block spread over columns does not size any one of them
                const TCellInfo &cell = *FCells[row][col];
                const QFontMetrics metrics(cell.Font());
                for (const QString &line : NormalisedCellText(cell.DisplayText()).split(QLatin1Char('\n')))
                    width = std::max(width, metrics.horizontalAdvance(line) + padX + 2);
            }
            FGeometry.SetColWidth(col, width);
        }
    }
    if (!FColFits.empty()) {
        // Compares the width without the part that merely fills the window. Columns of 300 filled
        // to 400 have a wish of 300; after a resize to 450 it is still 300, so the layout is not
        // asked again. Otherwise filling and resizing could drive each other.
        const int hintBefore = FGeometry.TotalWidth() - FFilledBy;
        FitColumns();
        // The layout learns of a new width; a fill that follows a resize asks for nothing new.
        if (FGeometry.TotalWidth() - FFilledBy != hintBefore)
            updateGeometry();
    }
    if (FAutoRowSize) {
        for (int row = 0; row < RowCountEx(); ++row) {
            int height = padY + 4;
            for (int col = 0; col < ColCountEx(); ++col) {
                const TCellInfo &cell = *FCells[row][col];
                const int width = FGeometry.ColWidth(col) - padX;
                const int text = CellTextHeight(QFontMetrics(cell.Font()), NormalisedCellText(cell.DisplayText()), width,
                                                EffectiveDTFormats(cell.FDTFormatSet, FGridDTFormat));
                height = std::max(height, text + padY);
            }
            FGeometry.SetRowHeight(row, height);
        }
    }
    UpdateScrollBars();
}

void TDrawGridEx::SetColFitWidth(int col, int minWidth, int maxWidth, bool fillClient)
{
    CheckCol(col);
    // Repairs limits given the wrong way round: a minimum of 80 with a maximum of 50 becomes 80 to
    // 80, and a negative minimum becomes 0.
    minWidth = std::max(0, minWidth);
    FColFits[col] = TColFit{minWidth, std::max(minWidth, maxWidth), fillClient};
    UpdateAll();
}

// Returns the text width of one cell, kept in the cell until its text changes; a width of -1 means
// not measured. The quick test relies on QString sharing: FMeasuredText holds on to the
// characters, so they cannot be changed in place or freed, and the same address and length mean
// the same text.
int TDrawGridEx::MeasuredTextWidth(const TCellInfo &cell, const QFontMetrics &gridMetrics,
                                   QHash<QString, int> &gridTexts) const
{
    // Measuring is the costly part of fitting: a cell keeps its width until it changes, and
    // the many repeated texts of a long master (0, 1.5, ...) in the grid's font are measured once.
    // A plain text still sharing the measured one's characters is that text: no copy, no compare,
    // for the 500,000 cells a long master asks again after each change.
    if (cell.FMeasuredWidth >= 0 && cell.Rare().DisplayFormat.isEmpty() && cell.FText.size() == cell.FMeasuredText.size() &&
        cell.FText.constData() == cell.FMeasuredText.constData())
        return cell.FMeasuredWidth;
    const QString text = cell.DisplayText();
    if (cell.FMeasuredWidth < 0 || cell.FMeasuredText != text) {
        cell.FMeasuredText = text;
        // A cell with its own font is measured on its own. The shared table is keyed by text alone
        // and therefore may hold just widths measured in the grid's font.
        if (const std::optional<QFont> &own = cell.Rare().Font) {
            cell.FMeasuredWidth = CellTextWidth(QFontMetrics(*own), text);
        } else {
            auto known = gridTexts.constFind(text);
            if (known == gridTexts.cend())
                known = gridTexts.insert(text, CellTextWidth(gridMetrics, text));
            cell.FMeasuredWidth = *known;
        }
    }
    return cell.FMeasuredWidth;
}

void TDrawGridEx::FitColumns()
{
    // Two pixels beyond the margins, as for automatic column sizes: advances are rounded.
    const int pad = FMargins.LeftMargin + FMargins.RightMargin + 2;
    const QFontMetrics gridMetrics(font());
    QHash<QString, int> gridTexts;
    std::optional<int> fill;
    for (const auto &[col, fit] : FColFits) {
        // An entry for a column that does not exist now is kept and takes effect again when the
        // grid grows back.
        if (col >= ColCountEx())
            continue;
        int width = fit.MinWidth;
        // Once at the limit no further text can change the width.
        for (int row = 0; row < RowCountEx() && width < fit.MaxWidth; ++row) {
            const auto block = BlockAt({col, row});
            if (block && block->ColFr != block->ColTo)
                continue;
            width = std::max(width, MeasuredTextWidth(*FCells[row][col], gridMetrics, gridTexts) + pad);
        }
        // Cuts a long text to the limit: with a range of 40 to 200, a needed width of 260 gives
        // 200. If several columns ask to fill, the last one visited gets the space.
        FGeometry.SetColWidth(col, std::min(width, fit.MaxWidth));
        if (fit.FillClient)
            fill = col;
    }
    // Reset before the free space is measured anew. With 500 pixels of room and columns of 420 the
    // filling column gets 80 more, even beyond its MaxWidth, and FFilledBy becomes 80 so that
    // sizeHint can leave it out.
    FFilledBy = 0;
    if (fill) {
        const int rest = FGeometry.ClientWidth() - FGeometry.TotalWidth();
        if (rest > 0) {
            FGeometry.SetColWidth(*fill, FGeometry.ColWidth(*fill) + rest);
            FFilledBy = rest;
        }
    }
}

QSize TDrawGridEx::sizeHint() const
{
    QSize hint = QAbstractScrollArea::sizeHint();
    if (FColFits.empty())
        return hint;
    // Leaving out the filled part lets the hint fall back to what the texts need; with it, a
    // window once widened would keep asking for that width. Room for a scroll bar is included
    // whether or not one shows. The sum is taken in 64 bits and capped at Qt's widget limit.
    const long long width = 2LL * frameWidth() + FGeometry.TotalWidth() - FFilledBy +
                            style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    hint.setWidth(static_cast<int>(std::min<long long>(width, QWIDGETSIZE_MAX)));
    return hint;
}

QString TDrawGridEx::CutText(int col, int row) const
{
    // Gives the full text of a cell whose drawing is cut off, or an empty string when it fits;
    // viewportEvent shows a tooltip just in the first case. A merged area is judged by its whole
    // rectangle and its anchor's text.
    CheckCell(col, row);
    const TCell anchor = Resolve(col, row);
    // A control draws itself, and an open editor shows the text it edits.
    if (HasControlAt(anchor) || FEdit.Editing(anchor))
        return {};
    const TCellInfo &cell = *FCells[anchor.Row][anchor.Col];
    const QRect rect = CellRect(anchor.Col, anchor.Row);
    const QSize area(rect.width() - FMargins.LeftMargin - FMargins.RightMargin,
                     rect.height() - FMargins.TopMargin - FMargins.BottomMargin);
    const QString text = NormalisedCellText(cell.DisplayText());
    const bool cut = CellTextCut(QFontMetrics(cell.Font()), text, area, EffectiveDTFormats(cell.FDTFormatSet, FGridDTFormat));
    return cut ? text : QString();
}

// ---------------------------------------------------------------------------------------------
// hooks of the cell-control grid

std::optional<TCellRect> TDrawGridEx::BlockAt(TCell) const
{
    // In a grid without blocks each cell stands alone, so Resolve returns the cell it was given.
    // An override has to answer for each cell a block covers, not for its anchor alone.
    return std::nullopt;
}

bool TDrawGridEx::HasControlAt(TCell) const
{
    return false;
}

void TDrawGridEx::LayoutChildren()
{
    PlaceEditor();
}

void TDrawGridEx::CellChanged(TCell cell)
{
    // The flag lets the first of many changes start the timer and the rest pass by. If painting or
    // showing the grid does the sizing first, the timer finds the flag cleared and does nothing.
    // Naming the grid as the timer's context cancels the call when the grid is destroyed.
    if (SizesFollowTexts() && !FAutoSizeDirty) {
        FAutoSizeDirty = true;
        // Many cells change in a row when a window fills the grid; size once afterwards.
        QTimer::singleShot(0, this, [this] {
            if (FAutoSizeDirty) {
                ApplyAutoSizes();
                LayoutChildren();
                viewport()->update();
            }
        });
    }
    // Repaints slightly more than the cell, so that its border and the line beside it are
    // refreshed too. For a cell in a block CellRect gives the whole block.
    if (ContainsCell(cell))
        viewport()->update(CellRect(cell.Col, cell.Row).adjusted(-1, -1, GridLineWidthEx() + 1, GridLineWidthEx() + 1));
    if (FEdit.Editing(cell))
        PlaceEditor();
    if (cell == FNav.Current())
        UpdateInputMethod();
}

bool TDrawGridEx::CanSortRows(int, int) const
{
    // SortRows asks this before it moves anything, so a grid whose blocks would be torn apart can
    // refuse by an override.
    return true;
}

void TDrawGridEx::RowsShifted(int, bool)
{
}

void TDrawGridEx::StructureChanged()
{
}

// ---------------------------------------------------------------------------------------------
// editing

bool TDrawGridEx::EditorMode() const
{
    return FEdit.IsOpen();
}

void TDrawGridEx::SetEditorMode(bool on)
{
    if (on)
        OpenEditor(nullptr);
    else
        CloseEditor(true);
}

void TDrawGridEx::CancelEditor()
{
    CloseEditor(false);
}

QLineEdit *TDrawGridEx::InplaceEditor() const
{
    return FEdit.Editor();
}

// The single test for typing, F2, Enter, clicks, Delete and the input method. A covered cell is
// judged by its anchor, so a read-only anchor locks the whole merged area.
bool TDrawGridEx::CanEditCell(int col, int row) const
{
    if (!FOptions.Contains(TGridOption::goEditing) || !ContainsCell({col, row}))
        return false;
    const TCell cell = Resolve(col, row);
    return !IsFixedCell(cell.Col, cell.Row) && !FCells[cell.Row][cell.Col]->FReadOnly && !HasControlAt(cell);
}

// Opens the editor on the current cell, or does nothing if that cell cannot be edited. With
// initialText, the first typed character or a finished input method text, the editor starts with
// that instead of the cell's text; the cell itself stays unchanged until the commit.
void TDrawGridEx::OpenEditor(const QString *initialText)
{
    // An editor already open is kept, so that a second call does not lose what has been typed.
    if (QLineEdit *open = FEdit.Editor()) {
        if (initialText) {
            open->setText(*initialText);
            open->deselect();
        }
        return;
    }
    if (!CanEditCell(FNav.Current().Col, FNav.Current().Row))
        return;
    const TCell cell = Resolve(FNav.Current().Col, FNav.Current().Row);
    const TCellInfo &info = *FCells[cell.Row][cell.Col];
    ScrollIntoView(cell);

    TEditorLook look;
    look.Font = info.Font();
    look.Background = BackgroundOf(info);
    look.Text = info.FontColor();
    const TDTFormatSet formats = info.FDTFormatSet.IsEmpty() ? FGridDTFormat : info.FDTFormatSet;
    // A line edit takes one alignment, so centre is preferred to right when both are set, and left
    // is used when neither is.
    look.Alignment = formats.Contains(TDTFormat::dtCenter)  ? Qt::AlignHCenter
                     : formats.Contains(TDTFormat::dtRight) ? Qt::AlignRight
                                                            : Qt::AlignLeft;
    look.LeftMargin = FMargins.LeftMargin;
    look.RightMargin = FMargins.RightMargin;
    look.ImeMode = info.FImeMode;
    QLineEdit *editor = FEdit.Open(viewport(), cell, look, initialText ? *initialText : info.FText, this);
    if (OnInplaceEditorCreate)
        OnInplaceEditorCreate(this, editor);
    // The OnInplaceEditorCreate handler may have closed the editor or moved it to another cell, so
    // editor is not used after this point without the test.
    if (!FEdit.Editing(cell)) // a handler closed it again
        return;
    PlaceEditor();
    FEdit.Show(initialText || FInplaceEditDeselect);
    viewport()->update();
}

// Ends editing in a fixed order: focus back to the grid, handlers told, editor released, then the
// text stored. The commit comes last because its handlers may reshape the grid or open an editor
// of their own; cell and text are read from closed, which no longer depends on the editor.
void TDrawGridEx::CloseEditor(bool commit)
{
    const std::optional<TGridEditorHost::TClosed> closed = FEdit.BeginClose(this);
    if (!closed)
        return;
    // Done before hiding, because Qt hands the focus of a widget being hidden to the next one in
    // the tab order, and the keyboard would leave the grid.
    if (closed->HadFocus)
        setFocus(Qt::OtherFocusReason); // the grid keeps the keyboard
    closed->Editor->hide();
    if (closed->HadFocus && OnInplaceEditorExit)
        OnInplaceEditorExit(this);
    if (OnInplaceEditorDestroy)
        OnInplaceEditorDestroy(this, closed->Editor);
    FEdit.EndClose(closed->Editor);
    viewport()->update();
    UpdateInputMethod();
    if (commit)
        CommitText(closed->Cell, closed->Text);
}

void TDrawGridEx::PlaceEditor()
{
    if (!FEdit.IsOpen())
        return;
    const TCell cell = FEdit.Cell();
    // Dropped without a commit, since the cell it belonged to no longer exists.
    if (!ContainsCell(cell)) {
        CloseEditor(false);
        return;
    }
    // The editor covers the whole block of its cell. Whether that block is in view is passed
    // along, so the editor need not stay visible over other cells.
    const TCellRect block = BlockAt(cell).value_or(TCellRect{cell.Col, cell.Row, cell.Col, cell.Row});
    const TPixelRect rect = FGeometry.BlockRect(block);
    FEdit.Place(QRect(rect.X, rect.Y, rect.Width, rect.Height), FGeometry.IsInView(block));
}

// Handles a key pressed in the editor; true means it is used up and the line edit does not see it.
// The OnInplaceEditorKeyDown handler comes first and swallows the key by setting it to 0. If it
// closed the editor, the code has to stop there as well, because the position tests below need an
// open one.
bool TDrawGridEx::EditorKey(QKeyEvent *event)
{
    int key = event->key();
    if (OnInplaceEditorKeyDown) {
        OnInplaceEditorKeyDown(this, FEdit.Editor(), key, event->modifiers());
        if (key == 0 || !FEdit.IsOpen())
            return true;
    }
    switch (EditorKeyAction(key, event->modifiers(), FEdit.AtStart(), FEdit.AtEnd(),
                            FOptions.Contains(TGridOption::goTabs))) {
    case TEditorKeyAction::Commit:
        CloseEditor(true);
        return true;
    case TEditorKeyAction::Cancel:
        CloseEditor(false);
        return true;
    // Cursor keys at the edge of the text and other moves go to the grid's own key handling, where
    // OnKeyDown hears them too and TryMoveTo commits the text.
    case TEditorKeyAction::ToGrid:
        keyPressEvent(event); // moving commits on the way
        return true;
    case TEditorKeyAction::Keep:
        return false;
    }
    return false;
}

// Watches the open editor alone; events of other objects, and those not used up here, go to the
// base class. Focus changes are reported but passed on, because the line edit needs them for its
// cursor.
bool TDrawGridEx::eventFilter(QObject *watched, QEvent *event)
{
    if (FEdit.IsOpen() && watched == FEdit.Editor()) {
        switch (event->type()) {
        case QEvent::KeyPress:
            return EditorKey(static_cast<QKeyEvent *>(event));
        case QEvent::ShortcutOverride: {
            // Enter and Esc belong to the editor, not to a dialog's default or cancel button.
            auto *keyEvent = static_cast<QKeyEvent *>(event);
            if (keyEvent->key() == Qt::Key_Escape || keyEvent->key() == Qt::Key_Return ||
                keyEvent->key() == Qt::Key_Enter) {
                // Accepting the override makes Qt send the key as an ordinary key press, which
                // then arrives in EditorKey.
                event->accept();
                return true;
            }
            break;
        }
        case QEvent::ContextMenu:
            // Never the line edit's own menu; a window's popup when there is one.
            if (FPopupMenu)
                FPopupMenu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        case QEvent::FocusIn:
            if (OnInpalceEditorEnter)
                OnInpalceEditorEnter(this);
            viewport()->update();
            break;
        case QEvent::FocusOut: {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            // A popup or another window taking the keyboard is not leaving the editor.
            if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
                break;
            if (OnInplaceEditorExit)
                OnInplaceEditorExit(this);
            // Without this option the editor stays open after losing the focus, and its text is
            // stored later, for example when the current cell moves.
            if (FOptionsEx.Contains(TOptionEx::goeOnExitChangeText))
                CloseEditor(true);
            viewport()->update();
            break;
        }
        default:
            break;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// painting

void TDrawGridEx::paintEvent(QPaintEvent *)
{
    // Pending sizes are applied first, because the visible rows and columns read below depend on
    // them.
    ApplyAutoSizes();
    QPainter painter(viewport());
    const QRect all = viewport()->rect();
    painter.fillRect(all, FColor);
    if (ColCountEx() == 0 || RowCountEx() == 0)
        return;
    const int frozenW = FGeometry.FrozenWidth();
    const int frozenH = FGeometry.FrozenHeight();
    const int frozenCols = FGeometry.FrozenCols();
    const int frozenRows = FGeometry.FrozenRows();
    const int lastCol = FGeometry.LastVisibleCol();
    const int lastRow = FGeometry.LastVisibleRow();
    const int left = FGeometry.LeftCol();
    const int top = FGeometry.TopRow();
    // Holds the anchors already painted, so that a block is drawn once and not again for each of
    // its visible cells.
    std::vector<TCell> drawn;
    // Four regions, each clipped on its own so that scrolled cells never paint over the
    // fixed ones and a block started above the scroll edge shows only its visible part.
    PaintRegion(painter, QRect(0, 0, frozenW, frozenH), 0, frozenCols - 1, 0, frozenRows - 1, drawn);
    PaintRegion(painter, QRect(frozenW, 0, all.width() - frozenW, frozenH), left, lastCol, 0, frozenRows - 1, drawn);
    PaintRegion(painter, QRect(0, frozenH, frozenW, all.height() - frozenH), 0, frozenCols - 1, top, lastRow, drawn);
    PaintRegion(painter, QRect(frozenW, frozenH, all.width() - frozenW, all.height() - frozenH), left, lastCol, top,
                lastRow, drawn);
}

// Paints one rectangle of cells. The limits are cut to the grid, and a region without frozen cells
// has an empty clip or an empty range and draws nothing. Blocks are found through whichever
// covered cell is visible, so one whose anchor has scrolled away is still painted.
void TDrawGridEx::PaintRegion(QPainter &painter, const QRect &clip, int colFirst, int colLast, int rowFirst,
                              int rowLast, std::vector<TCell> &drawn)
{
    if (clip.isEmpty())
        return;
    colLast = std::min(colLast, ColCountEx() - 1);
    rowLast = std::min(rowLast, RowCountEx() - 1);
    for (int row = rowFirst; row <= rowLast; ++row) {
        for (int col = colFirst; col <= colLast; ++col) {
            const TCell cell{col, row};
            if (const auto block = BlockAt(cell)) {
                const TCell anchor = block->Anchor();
                if (std::find(drawn.begin(), drawn.end(), anchor) != drawn.end())
                    continue;
                drawn.push_back(anchor);
                const TPixelRect r = FGeometry.BlockRect(*block);
                PaintCell(painter, anchor, QRect(r.X, r.Y, r.Width, r.Height), clip);
            } else {
                const TPixelRect r = FGeometry.CellRect(cell);
                PaintCell(painter, cell, QRect(r.X, r.Y, r.Width, r.Height), clip);
            }
        }
    }
}

// Tells the painting code and the handlers how a cell stands. A fixed cell reports gdFixed and
// nothing else. The grid counts as focused while its editor has the keyboard, so the selection
// keeps its colour during editing.
TGridDrawState TDrawGridEx::DrawState(TCell anchor) const
{
    TGridDrawState state;
    if (IsFixedCell(anchor.Col, anchor.Row)) {
        state.Include(TGridDrawStateItem::gdFixed);
        return state;
    }
    const bool focused = hasFocus() || (FEdit.IsOpen() && FEdit.Editor()->hasFocus());
    if (anchor == FNav.Current() && focused)
        state.Include(TGridDrawStateItem::gdFocused);
    if (InSelection(anchor) && !FOptionsEx.Contains(TOptionEx::goeInvisibleHighlight)) {
        // A selection that is exactly one merged block counts as a single cell. The current cell
        // of a single selection shows a focus frame and no highlight unless goDrawFocusSelected or
        // goRowSelect is set; in a selection of rows 2 to 4 the current cell is highlighted like
        // the others.
        const bool single = Selection().IsSingleCell() || (BlockAt(anchor) && BlockAt(anchor) == Selection());
        const bool focusShowsSelected = FOptions.Contains(TGridOption::goDrawFocusSelected) ||
                                        FOptions.Contains(TGridOption::goRowSelect) || !single;
        if (!(anchor == FNav.Current()) || focusShowsSelected)
            state.Include(TGridDrawStateItem::gdSelected);
    }
    return state;
}

// Paints one cell or block in layers: background, bevel, text, frame, focus mark. OnDrawCellPrer
// may switch off background and text beforehand, and OnDrawFontColorQuery has the last word on the
// text colour. The outer save and restore keep one cell's clip and pen from reaching the next.
void TDrawGridEx::PaintCell(QPainter &painter, TCell anchor, const QRect &rect, const QRect &clip)
{
    const TCellInfo &cell = *FCells[anchor.Row][anchor.Col];
    const int lineWidth = FGeometry.LineWidth();
    const QRect withLines = rect.adjusted(0, 0, lineWidth, lineWidth);
    // Leaves before any handler is called, so handlers do not hear of cells lying outside the
    // region.
    if (!withLines.intersects(clip))
        return;
    painter.save();
    painter.setClipRect(clip);
    const TGridDrawState state = DrawState(anchor);
    const bool fixed = state.Contains(TGridDrawStateItem::gdFixed);
    const bool selected = state.Contains(TGridDrawStateItem::gdSelected);
    const bool focused = hasFocus() || (FEdit.IsOpen() && FEdit.Editor()->hasFocus());
    // Header cells of the current column and row stand out with this option.
    const bool strong = fixed && FOptionsEx.Contains(TOptionEx::goeStrongSelectedColRow) &&
                        ((anchor.Col == FNav.Current().Col && anchor.Row < FFixedRows) ||
                         (anchor.Row == FNav.Current().Row && anchor.Col < FFixedCols));

    TNoDrawItems skip;
    if (OnDrawCellPrer)
        OnDrawCellPrer(this, anchor.Col, anchor.Row, skip);

    QColor background = BackgroundOf(cell);
    if (selected)
        background = focused ? FSelectColor : FUnFocusSelectColor;
    else if (strong)
        background = background.darker(120);
    if (!skip.Contains(TNoDrawItem::ndiBackColor))
        painter.fillRect(withLines, background);

    const bool bevel = (fixed && FFixedDispStyle == TFixedDispStyle::dsButton) ||
                       cell.FCellFrameStyle == TCellFrameStyle::cfsButton;
    if (bevel && rect.width() > 1 && rect.height() > 1) {
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(rect.topLeft(), rect.topRight());
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        painter.drawLine(rect.topRight(), rect.bottomRight());
    }

    QColor fontColor = cell.FontColor();
    if (selected)
        fontColor = focused ? FSelectTextColor : FUnFocusSelectTextColor;
    if (OnDrawFontColorQuery)
        OnDrawFontColorQuery(this, anchor.Col, anchor.Row, rect, state, fontColor);
    // While the editor is visible over the cell its text is not drawn, or the old text could show
    // around the edges of the editor.
    const bool editing = FEdit.Editing(anchor) && FEdit.Editor()->isVisible();
    if (!skip.Contains(TNoDrawItem::ndiText) && !editing) {
        painter.save();
        // Narrows the clip to the cell so that a long text does not run into its neighbours, while
        // still respecting the region's edge.
        painter.setClipRect(rect.intersected(clip));
        if (strong) {
            QFont bold = cell.Font();
            bold.setBold(true);
            painter.setFont(bold);
        } else {
            painter.setFont(cell.Font());
        }
        PaintCellText(painter, cell, rect, FMargins, FGridDTFormat, fontColor);
        painter.restore();
    }
    if (cell.FCellFrameStyle != TCellFrameStyle::cfsNoFrame)
        PaintCellBorders(painter, cell, rect, FGeometry.LineWidth());
    if (state.Contains(TGridDrawStateItem::gdFocused) && !editing && !FOptions.Contains(TGridOption::goRowSelect)) {
        QPen pen(selected ? FSelectTextColor : fontColor, 1, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(1, 1, -2, -2));
    }
    painter.restore();
}

// ---------------------------------------------------------------------------------------------
// events

void TDrawGridEx::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The new size has to reach FGeometry before columns are fitted and bars are set, since both
    // read it from there.
    FGeometry.SetClientSize(viewport()->width(), viewport()->height());
    // Just a filling column depends on the window's width. Cell widths are remembered, so
    // measuring again during a resize is cheap; no new size hint is requested here, because the
    // resize came from the layout.
    if (std::any_of(FColFits.begin(), FColFits.end(), [](const auto &fit) { return fit.second.FillClient; }))
        FitColumns();
    UpdateScrollBars();
    LayoutChildren();
    if (OnResize)
        OnResize(this);
}

void TDrawGridEx::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    // Fitted widths wait for the texts of a fill to end; the window that opens needs them now.
    ApplyAutoSizes();
}

bool TDrawGridEx::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        // Outside the cells Col is -1, and CutText would raise an error for that, hence the test
        // below.
        const TCell cell = MouseCoord(help->pos().x(), help->pos().y());
        const QString text = cell.Col >= 0 ? CutText(cell.Col, cell.Row) : QString();
        if (!text.isEmpty()) {
            // As rich text the tooltip wraps a long comment instead of running off the screen.
            QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal), viewport(),
                               CellRect(cell.Col, cell.Row));
            return true;
        }
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void TDrawGridEx::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Remembered widths belong to the old font. Marking them as unmeasured forces the next fit
        // to measure again, although the texts themselves are the same.
        for (auto &row : FCells)
            for (auto &cell : row)
                cell->FMeasuredWidth = -1;
        UpdateAll();
    }
}

void TDrawGridEx::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    UpdateInputMethod();
    viewport()->update();
}

void TDrawGridEx::UpdateInputMethod()
{
    // The input method is on just where typing would open the editor: on an editable current cell
    // while no editor is open. It has to be called after moves, edits and option changes, or a
    // header or read-only cell would keep accepting composed text.
    const bool editable = !FEdit.IsOpen() && CanEditCell(FNav.Current().Col, FNav.Current().Row);
    ApplyImeMode(this, editable ? CellInfo(FNav.Current().Col, FNav.Current().Row).ImeMode() : TImeMode::imDisable);
}

void TDrawGridEx::inputMethodEvent(QInputMethodEvent *event)
{
    const QString text = event->commitString();
    // Finished composed text opens the editor in the same way as a typed character. While an
    // editor is open, or for an event without finished text, the base class gets the event.
    if (!text.isEmpty() && !FEdit.IsOpen() && CanEditCell(FNav.Current().Col, FNav.Current().Row)) {
        OpenEditor(&text);
        event->accept();
        return;
    }
    QAbstractScrollArea::inputMethodEvent(event);
}

QVariant TDrawGridEx::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // The input method places its candidate window by the current cell.
    if (query == Qt::ImCursorRectangle && FNav.Current().Col < ColCountEx() && FNav.Current().Row < RowCountEx())
        return CellRect(FNav.Current().Col, FNav.Current().Row).translated(viewport()->pos());
    return QAbstractScrollArea::inputMethodQuery(query);
}

void TDrawGridEx::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// Finds the column whose right edge can be dragged at a point in the header rows. With an edge at
// x = 100 and a slack of 3, positions 97 to 103 match. Nothing is returned without goColSizing,
// without fixed rows or below the header.
std::optional<int> TDrawGridEx::ColBorderAt(QPoint pos) const
{
    if (!FOptions.Contains(TGridOption::goColSizing) || FFixedRows == 0 || pos.y() >= FGeometry.FrozenHeight())
        return std::nullopt;
    const int last = FGeometry.LastVisibleCol();
    for (int col = 0; col <= last; ++col) {
        // Columns between the frozen ones and LeftCol are scrolled out of view and have no edge on
        // screen: with 1 frozen column and LeftCol 4, columns 1 to 3 are passed over.
        if (col >= FGeometry.FrozenCols() && col < FGeometry.LeftCol())
            continue;
        const int edge = FGeometry.ColX(col) + FGeometry.ColWidth(col);
        if (std::abs(pos.x() - edge) <= KSizingSlack)
            return col;
    }
    return std::nullopt;
}

// The counterpart of ColBorderAt for rows: it needs goRowSizing and at least one fixed column, and
// looks for bottom edges within the frozen columns at the left.
std::optional<int> TDrawGridEx::RowBorderAt(QPoint pos) const
{
    if (!FOptions.Contains(TGridOption::goRowSizing) || FFixedCols == 0 || pos.x() >= FGeometry.FrozenWidth())
        return std::nullopt;
    const int last = FGeometry.LastVisibleRow();
    for (int row = 0; row <= last; ++row) {
        if (row >= FGeometry.FrozenRows() && row < FGeometry.TopRow())
            continue;
        const int edge = FGeometry.RowY(row) + FGeometry.RowHeight(row);
        if (std::abs(pos.y() - edge) <= KSizingSlack)
            return row;
    }
    return std::nullopt;
}

void TDrawGridEx::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Focus is left alone when the editor has it; taking it would count as leaving the editor and
    // raise its exit event.
    if (!hasFocus() && !(FEdit.IsOpen() && FEdit.Editor()->hasFocus()))
        setFocus(Qt::MouseFocusReason);
    const Qt::MouseButton button = event->button();
    // Clears what an earlier press left behind, in case its release did not arrive here.
    FPressCell.reset();
    FClickedCurrent = false;
    FSelecting = false;
    FFixedSelecting = false;
    if (button == Qt::LeftButton) {
        FLeftDown = true;
        FPressPos = pos;
        // Borders are tested before cells, because the slack reaches into the neighbouring cells.
        // A press on a border ends here, so it neither selects nor sorts and raises no
        // OnMouseDown.
        if (const auto col = ColBorderAt(pos)) {
            FSizingCol = *col;
            // Keeps the distance that does not change during the drag. Pressing at x = 205 on a
            // column 80 wide gives 125; moving to 225 then gives a width of 100, without a jump at
            // the start.
            FSizingOrigin = pos.x() - FGeometry.ColWidth(*col);
            return;
        }
        if (const auto row = RowBorderAt(pos)) {
            FSizingRow = *row;
            FSizingOrigin = pos.y() - FGeometry.RowHeight(*row);
            return;
        }
    }
    const auto hit = FGeometry.CellAt(pos.x(), pos.y());
    if (hit) {
        const TCell cell = BlockAnchor(*hit);
        const bool fixed = IsFixedCell(cell.Col, cell.Row);
        if (button == Qt::LeftButton) {
            FPressCell = cell;
            if (fixed) {
                // A column header is a cell in the fixed rows whose column also has body cells to
                // select; the test at row FFixedRows excludes the corner above the row headers.
                const bool header = cell.Row < FFixedRows && !IsFixedCell(cell.Col, FFixedRows);
                const bool rowHeader = cell.Row >= FFixedRows && IsFixedCell(cell.Col, cell.Row);
                // In a grid that sorts by header click the press must not select the column,
                // because the release will sort by it.
                if (header && FOptionsEx.Contains(TOptionEx::goeFixedColsRangeSel) && !FSorted) {
                    // Makes the first body cell current and puts the anchor in the last row, so
                    // the whole column is selected. When OnSelectCell refuses, the old selection
                    // stays.
                    if (TryMoveTo({cell.Col, FFixedRows}, false, true))
                        SetSelectionAnchor({cell.Col, RowCountEx() - 1}, FNav.Current());
                    FFixedSelecting = true;
                } else if (rowHeader && FOptionsEx.Contains(TOptionEx::goeFixedRowsRangeSel)) {
                    int firstCol = 0;
                    // Looks for the first cell of the row that can be current, past the row
                    // headers; the limit keeps the search inside the grid.
                    while (firstCol < ColCountEx() - 1 && IsFixedCell(firstCol, cell.Row))
                        ++firstCol;
                    if (TryMoveTo({firstCol, cell.Row}, false, true))
                        SetSelectionAnchor({ColCountEx() - 1, cell.Row}, FNav.Current());
                    FFixedSelecting = true;
                }
            } else {
                // Has to be read before TryMoveTo, which makes the pressed cell current;
                // afterwards a first click could not be told from a second one. mouseReleaseEvent
                // uses it to start editing.
                FClickedCurrent = cell == FNav.Current() && !FEdit.IsOpen();
                const bool extend = event->modifiers().testFlag(Qt::ShiftModifier) &&
                                    FOptions.Contains(TGridOption::goRangeSelect);
                if (TryMoveTo(cell, extend, true))
                    FSelecting = FOptions.Contains(TGridOption::goRangeSelect) &&
                                 !FOptions.Contains(TGridOption::goRowSelect);
            }
            if (FDragMode == TDragMode::dmAutomatic && !fixed)
                BeginDrag(false);
        } else if (button == Qt::RightButton && !fixed && FNav.IsSelectable(cell) && !(FEdit.Editing(cell))) {
            TryMoveTo(cell, false, true);
        }
    }
    if (OnMouseDown)
        OnMouseDown(this, button, event->modifiers(), pos);
}

void TDrawGridEx::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (FSizingCol) {
        // Otherwise the next fit would set the column back to the width of its texts.
        FColFits.erase(*FSizingCol);   // the user's width stands
        FGeometry.SetColWidth(*FSizingCol, pos.x() - FSizingOrigin);
        UpdateScrollBars();
        LayoutChildren();
        viewport()->update();
        return;
    }
    if (FSizingRow) {
        FGeometry.SetRowHeight(*FSizingRow, pos.y() - FSizingOrigin);
        UpdateScrollBars();
        LayoutChildren();
        viewport()->update();
        return;
    }
    // With no button down, the move just updates the cursor; the borders tested are the ones
    // mousePressEvent accepts.
    if (!event->buttons()) {
        if (ColBorderAt(pos))
            viewport()->setCursor(Qt::SplitHCursor);
        else if (RowBorderAt(pos))
            viewport()->setCursor(Qt::SplitVCursor);
        else
            viewport()->unsetCursor();
        return;
    }
    // An armed drag takes over the mouse: until the threshold is passed nothing happens, and no
    // range is selected meanwhile. Distance is counted as the sum of both axes, so 6 right and 5
    // down make 11.
    if (FDragArmed && event->buttons().testFlag(Qt::LeftButton)) {
        if ((pos - FPressPos).manhattanLength() >= FDragThreshold)
            StartDrag();
        return;
    }
    if (!event->buttons().testFlag(Qt::LeftButton))
        return;
    // Past the edges the nearest cell of the grid is meant.
    const int x = std::clamp(pos.x(), 0, std::max(0, ClientWidth() - 1));
    const int y = std::clamp(pos.y(), 0, std::max(0, ClientHeight() - 1));
    const auto hit = FGeometry.CellAt(x, y);
    if (!hit)
        return;
    // The current cell stays where the press was and the anchor follows the mouse. Within one cell
    // or block the target does not change, so small movements cost nothing.
    if (FSelecting && !IsFixedCell(hit->Col, hit->Row)) {
        const TCell target = BlockAnchor(*hit);
        if (!(target == FNav.Anchor()))
            SetSelectionAnchor(target, FNav.Current());
    } else if (FFixedSelecting) {
        // Extends the selection by whole columns or rows from the one pressed; which of the two is
        // decided by the option. Corner cells and header rows are skipped.
        if (FOptionsEx.Contains(TOptionEx::goeFixedColsRangeSel) && !IsFixedCell(hit->Col, FFixedRows))
            SetSelectionAnchor({hit->Col, RowCountEx() - 1}, FNav.Current());
        else if (FOptionsEx.Contains(TOptionEx::goeFixedRowsRangeSel) && hit->Row >= FFixedRows)
            SetSelectionAnchor({ColCountEx() - 1, hit->Row}, FNav.Current());
    }
}

void TDrawGridEx::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        FLeftDown = false;
    // The release that ends a border drag is no click, so it neither sorts nor raises OnCellDown.
    if (FSizingCol || FSizingRow) {
        FSizingCol.reset();
        FSizingRow.reset();
        return;
    }
    FDragArmed = false;
    const auto press = FPressCell;
    FPressCell.reset();
    FSelecting = false;
    FFixedSelecting = false;
    if (event->button() != Qt::LeftButton || !press)
        return;
    // A click needs press and release on the same cell or block; leaving it with the button held
    // cancels the click.
    const auto hit = FGeometry.CellAt(pos.x(), pos.y());
    if (!hit || !(BlockAnchor(*hit) == *press))
        return;
    const TCell cell = *press;
    if (IsFixedCell(cell.Col, cell.Row)) {
        const bool header = cell.Row < FFixedRows && !IsFixedCell(cell.Col, FFixedRows);
        if (FSorted && header) {
            // A second click on the same header turns the order round and another column starts
            // ascending: clicking columns 2, 2, 3 gives ascending, descending, ascending.
            FSortAscending = FSortCol == cell.Col ? !FSortAscending : true;
            FSortCol = cell.Col;
            int first = FFixedRows;
            int last = RowCountEx() - 1;
            if (OnSortedGrid)
                OnSortedGrid(this, first, last);
            // The range needs no check here, since SortRows cuts it to the body rows.
            SortRows(cell.Col, FSortAscending, first, last);
        }
        return;
    }
    const bool wasCurrent = FClickedCurrent;
    FClickedCurrent = false;
    if (!FOptionsEx.Contains(TOptionEx::goeCellDownNeedDblClk) && OnCellDown)
        OnCellDown(this, cell.Col, cell.Row);
    // A click on the cell that was already current starts editing, as in the usual grid.
    if (wasCurrent && cell == FNav.Current() && !FEdit.IsOpen() && !event->modifiers().testFlag(Qt::ShiftModifier))
        OpenEditor(nullptr);
}

void TDrawGridEx::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Qt sends another release after the double click. Without a pressed cell that release is
    // ignored, so OnCellDown and sorting do not run once more.
    FPressCell.reset();
    if (event->button() != Qt::LeftButton)
        return;
    const auto hit = FGeometry.CellAt(pos.x(), pos.y());
    if (hit) {
        const TCell cell = BlockAnchor(*hit);
        if (!IsFixedCell(cell.Col, cell.Row)) {
            if (FOptionsEx.Contains(TOptionEx::goeCellDownNeedDblClk) && OnCellDown)
                OnCellDown(this, cell.Col, cell.Row);
        }
    }
    if (OnDblClick)
        OnDblClick(this);
    // The handlers above may have moved the current cell or opened an editor, so both are tested
    // again.
    if (hit && BlockAnchor(*hit) == FNav.Current() && !FEdit.IsOpen())
        OpenEditor(nullptr);
}

// Handles keys of the grid and those passed on by EditorKey. OnKeyDown goes first and may replace
// the key or swallow it with 0. What no case uses is tried as typed text that opens the editor,
// and then left to the base class.
void TDrawGridEx::keyPressEvent(QKeyEvent *event)
{
    int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (OnKeyDown) {
        OnKeyDown(this, key, mods);
        if (key == 0) {
            event->accept();
            return;
        }
    }
    switch (key) {
    case Qt::Key_F2:
        OpenEditor(nullptr);
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter edits if the cell can be edited; otherwise it acts like a click for OnCellDown,
        // and without a handler it goes to the parent widget.
        if (CanEditCell(FNav.Current().Col, FNav.Current().Row) && !FEdit.IsOpen()) {
            OpenEditor(nullptr);
            event->accept();
            return;
        }
        if (OnCellDown) {
            OnCellDown(this, FNav.Current().Col, FNav.Current().Row);
            event->accept();
            return;
        }
        event->ignore(); // a dialog's default button may want it
        return;
    case Qt::Key_Space:
        // A plain space acts as a click and is used up even without a handler, so it does not
        // start editing. With Shift it falls through to the typing code below.
        if (mods == Qt::NoModifier || mods == Qt::KeypadModifier) {
            if (OnCellDown)
                OnCellDown(this, FNav.Current().Col, FNav.Current().Row);
            event->accept();
            return;
        }
        break;
    case Qt::Key_Delete:
        if (FSelectDelete && !FEdit.IsOpen()) {
            const TCellRect sel = Selection();
            // The cells are collected before the first one is cleared, because change handlers may
            // alter the selection or the grid. A merged area is entered once by its anchor, and
            // CommitText checks that each cell still exists.
            std::vector<TCell> targets;
            for (int row = sel.RowFr; row <= sel.RowTo; ++row)
                for (int col = sel.ColFr; col <= sel.ColTo; ++col)
                    if (CanEditCell(col, row)) {
                        const TCell anchor = Resolve(col, row);
                        if (std::find(targets.begin(), targets.end(), anchor) == targets.end())
                            targets.push_back(anchor);
                    }
            for (const TCell &cell : targets)
                CommitText(cell, QString());
            event->accept();
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
        // Without goTabs the key goes to the base class, so Tab moves the focus to the next
        // widget.
        if (tab && !FOptions.Contains(TGridOption::goTabs)) {
            QAbstractScrollArea::keyPressEvent(event);
            return;
        }
        const TNavKey navKey = NavKeyOf(key);
        TCell target = FNav.KeyTarget(navKey, mods.testFlag(Qt::ShiftModifier), mods.testFlag(Qt::ControlModifier),
                                      FOptions.Contains(TGridOption::goRangeSelect), VisibleRowCount() - 1);
        const TSendKey sendKey = SendKeyOf(navKey);
        // OnSelectMove is told of the proposed target before the move. TryMoveTo afterwards checks
        // the target like any other, including its bounds and FCanSelect.
        if (FOptionsEx.Contains(TOptionEx::goeCanSelectMove) && sendKey != TSendKey::skNone && OnSelectMove)
            OnSelectMove(this, sendKey, target.Col, target.Row);
        // Shift with Tab means backwards and not extending, so Tab is excluded.
        const bool extend = !tab && mods.testFlag(Qt::ShiftModifier) && FOptions.Contains(TGridOption::goRangeSelect);
        TryMoveTo(target, extend, true);
        event->accept();
        return;
    }
    default:
        break;
    }
    const QString text = event->text();
    // Control characters and shortcuts must not open the editor. The typed text is handed over as
    // its start, which replaces the cell's text as soon as it is committed.
    if (!text.isEmpty() && text.at(0).isPrint() && !mods.testFlag(Qt::ControlModifier) &&
        !mods.testFlag(Qt::AltModifier) && CanEditCell(FNav.Current().Col, FNav.Current().Row)) {
        OpenEditor(&text);
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

QMenu *TDrawGridEx::PopupMenu() const
{
    return FPopupMenu;
}

void TDrawGridEx::SetPopupMenu(QMenu *menu)
{
    FPopupMenu = menu;
}

void TDrawGridEx::contextMenuEvent(QContextMenuEvent *event)
{
    if (FPopupMenu) {
        FPopupMenu->popup(event->globalPos());
        event->accept();
        return;
    }
    // Without a menu the event is passed on, so a parent widget can show its own.
    event->ignore();
}

// ---------------------------------------------------------------------------------------------
// dragging

void TDrawGridEx::BeginDrag(bool immediate, int threshold)
{
    FDragArmed = true;
    // A negative threshold means the platform's usual distance; 0 starts the drag at the next
    // mouse move.
    FDragThreshold = threshold < 0 ? QApplication::startDragDistance() : threshold;
    if (immediate)
        StartDrag();
}

void TDrawGridEx::StartDrag()
{
    // The release that ends a drag goes to the drag and not to mouseReleaseEvent, so the states of
    // the press are cleared beforehand.
    FDragArmed = false;
    FSelecting = false;
    FLeftDown = false;
    if (!OnStartDrag || FInDrag)
        return;
    // The handler supplies the data, and returning null calls the drag off with no OnEndDrag.
    // Ownership of the data passes to the QDrag, which Qt deletes after the drag.
    QMimeData *data = OnStartDrag(this);
    if (!data)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    if (!FDragCursor.isNull())
        drag->setDragCursor(FDragCursor, Qt::MoveAction);
    // exec runs its own event loop until the drop, so other events reach the grid meanwhile; the
    // flag keeps them from starting a second drag.
    FInDrag = true;
    const Qt::DropAction result = drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    FInDrag = false;
    if (OnEndDrag)
        OnEndDrag(this, result != Qt::IgnoreAction);
}

void TDrawGridEx::dragEnterEvent(QDragEnterEvent *event)
{
    // Entering is judged like moving, so OnDragOver is also asked at the first contact.
    dragMoveEvent(event);
}

void TDrawGridEx::dragMoveEvent(QDragMoveEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const TCell cell = MouseCoord(pos.x(), pos.y());
    bool accept = true;
    // Without a handler no one can judge the data, so it is refused. With one, accept starts as
    // true and the handler has to say no. Away from the cells, column and row are -1.
    if (!OnDragOver) {
        event->ignore();
        return;
    }
    OnDragOver(this, event->mimeData(), pos, cell.Col, cell.Row, accept);
    if (accept)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TDrawGridEx::dropEvent(QDropEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const TCell cell = MouseCoord(pos.x(), pos.y());
    if (OnDragDrop)
        OnDragDrop(this, event->mimeData(), pos, cell.Col, cell.Row);
    event->acceptProposedAction();
}

} // namespace mirume
