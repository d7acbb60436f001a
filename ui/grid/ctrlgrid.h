// ui/grid/ctrlgrid.h — the grid that also lays real input controls (combo boxes, check boxes,
// date fields, ...) or merged areas over rectangles of cells, and offers a cut/copy/paste
// popup of its own.
#pragma once

// own
#include "ui/grid/drawgridex.h"
#include "ui/grid/mergedcells.h"

// Qt
#include <QMetaObject>
#include <QPointer>

// std
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QMenu;

namespace mirume {

// Kinds of cell control, by the numbers windows pass to CreateControl.
enum TCellCtrlKind : int
{
    cckComboBox = 0,           // drop-down combo box with an edit field
    cckMultiLineComboBox = 1,  // key;text combo box
    cckColorBox = 2,
    cckCheckBox = 3,           // no caption, on the anchor cell's colour
    cckDateEdit = 4,           // Japanese date field
    cckMerged = 5,             // no control: the rectangle is one cell, the anchor's
    cckCenterCheckBox = 6,     // on the anchor cell's colour
    cckRadioButton = 7,        // of a group, no caption, on the anchor cell's colour
};

// One block laid over the grid: the control (none for merged cells), the rectangle it covers
// and its kind.
struct TCellCtrl
{
    QPointer<QWidget> Control;
    TCellRect Rect;
    int Kind = cckMerged;
    std::vector<QMetaObject::Connection> Relays;
};

class TCtrlGrid : public TDrawGridEx
{
    Q_OBJECT

public:
    explicit TCtrlGrid(QWidget *parent = nullptr);
    ~TCtrlGrid() override;

    using TControlEvent = std::function<void(TCtrlGrid *sender, QWidget *control)>;
    using TControlKeyEvent =
        std::function<void(TCtrlGrid *sender, QWidget *control, int &key, Qt::KeyboardModifiers shift)>;
    using TControlKeyPressEvent = std::function<void(TCtrlGrid *sender, QWidget *control, QChar &key)>;

public: // events relayed from the cell controls
    TControlEvent OnControlChange;
    TControlEvent OnControlEnter;
    TControlEvent OnControlExit;
    TControlEvent OnControlClick;
    TControlKeyEvent OnControlKeyDown;       // key 0 swallows
    TControlKeyEvent OnControlKeyUp;
    TControlKeyPressEvent OnControlKeyPress; // a null character swallows, another replaces

public: // cell controls
    // Lays a control of `kind` over the rectangle and returns it (none for kind 5). Fails with
    // ERangeError for a rectangle outside the grid or reversed, one over another control or
    // merged area, or one across the border of the fixed (or non-scrolling) cells; each message
    // ends with the rectangle as given. The current cell and the editor stay as they were.
    QWidget *CreateControl(int colFr, int rowFr, int colTo, int rowTo, int kind);
    // Removes the block a cell belongs to; false when there is none.
    bool RemoveControl(int col, int row);
    void RemoveAllControls();
    // Every block, in position order (row by row, left to right).
    std::vector<const TCellCtrl *> Controls() const;
    const TCellCtrl *ControlAt(int col, int row) const;
    const TMergedCells &CoveredCells() const { return FCovered; }
    // The built-in cut/copy/paste/delete popup (on by default; a popup menu of the window's
    // own always takes precedence).
    bool EnabledPopupMenu() const { return FEnabledPopupMenu; }
    void SetEnabledPopupMenu(bool on) { FEnabledPopupMenu = on; }
    // The built-in popup while it is open (tests and keyboard users reach its items).
    QMenu *BuiltInPopup() const;

public: // base operations with this grid's checks
    void SetColCountEx(int count) override;
    void SetRowCountEx(int count) override;
    // The message names the cell: "範囲外アクセスはできません (col, row)".
    void SetText(int col, int row, const QString &text) override;

protected:
    std::optional<TCellRect> BlockAt(TCell cell) const override;
    bool HasControlAt(TCell cell) const override;
    void LayoutChildren() override;
    void CellChanged(TCell cell) override;
    bool CanSortRows(int firstRow, int lastRow) const override;
    void RowsShifted(int index, bool inserted) override;
    void StructureChanged() override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *MakeControl(int kind);
    void AttachRelays(TCellCtrl &ctrl);
    void WatchTree(QWidget *widget);
    void PlaceControl(TCellCtrl &ctrl);
    void PaintControlBackground(TCellCtrl &ctrl);
    void DestroyControl(std::unique_ptr<TCellCtrl> ctrl);
    void RemoveOutside(int colCount, int rowCount);
    TCellCtrl *OwnerOf(QObject *object) const;
    bool RelayEvent(TCellCtrl &ctrl, QObject *watched, QEvent *event);
    void ShowBuiltInPopup(const QPoint &globalPos, TCell cell, bool onEditor);

    TMergedCells FCovered;
    std::map<TCell, std::unique_ptr<TCellCtrl>> FControls; // by anchor, in position order
    bool FEnabledPopupMenu = true;
    QPointer<QMenu> FBuiltInPopup;
    QPointer<QWidget> FFocusedControl;
    bool FForwardingKey = false;
};

} // namespace mirume
