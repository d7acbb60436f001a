// own
#include "ui/grid/ctrlgrid.h"
#include "ui/grid/cellcontrols.h"
#include "ui/controls/emrmultilinecombobox.h"
#include "ui/dateedit/jpdateedit.h"

// lower layers
#include "core/exceptions.h"

// Qt
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

namespace mirume {

namespace {

// Places widgets over blocks of grid cells and passes their signals and events on as grid events.
// FControls holds one record per block, keyed by its anchor cell, and FCovered maps each covered
// cell to that anchor; whatever adds, moves or removes a block must change both. Creation checks
// the block, registers it, makes the widget, connects it and then places it. Layout passes move
// the widgets again, and an event filter on them and their inner parts feeds RelayEvent. Removal
// takes the record out of the maps before the widget is torn down, since moving the focus can run
// handlers that look at the grid.
bool PaintsAnchorColor(int kind)
{
    return kind == cckCheckBox || kind == cckCenterCheckBox || kind == cckRadioButton;
}

} // namespace

TCtrlGrid::TCtrlGrid(QWidget *parent) : TDrawGridEx(parent)
{
    // The cover map takes the size the base constructor left; StructureChanged keeps it in step
    // afterwards.
    FCovered.SetSize(ColCountEx(), RowCountEx());
}

TCtrlGrid::~TCtrlGrid()
{
    // The controls are children of the viewport and go with it; only stop listening to them.
    for (auto &[anchor, ctrl] : FControls) {
        // The base destructors delete the controls only after this class's members are gone, so a
        // signal sent then would run a relay that reads destroyed members.
        for (const auto &relay : ctrl->Relays)
            QObject::disconnect(relay);
        ctrl->Relays.clear();
    }
}

// ---------------------------------------------------------------------------------------------
// counts and cells

void TCtrlGrid::SetColCountEx(int count)
{
    if (count < 1)
        throw ERangeError("グリッドインデックス が範囲を超えています");
    // Blocks go while the old counts still hold, because RemoveControl looks them up in the grid
    // at its present size.
    RemoveOutside(count, RowCountEx());
    TDrawGridEx::SetColCountEx(count);
}

void TCtrlGrid::SetRowCountEx(int count)
{
    if (count < 1)
        throw ERangeError("グリッドインデックス が範囲を超えています");
    // As with columns, blocks are removed before the base class shrinks the grid.
    RemoveOutside(ColCountEx(), count);
    TDrawGridEx::SetRowCountEx(count);
}

void TCtrlGrid::SetText(int col, int row, const QString &text)
{
    if (!ContainsCell({col, row}))
        throw ERangeError("範囲外アクセスはできません (" + std::to_string(col) + ", " + std::to_string(row) + ")");
    TDrawGridEx::SetText(col, row, text);
}

void TCtrlGrid::RemoveOutside(int colCount, int rowCount)
{
    // Anchors are collected first, as RemoveControl erases from the map being walked.
    std::vector<TCell> outside;
    for (const auto &[anchor, ctrl] : FControls)
        if (ctrl->Rect.ColTo >= colCount || ctrl->Rect.RowTo >= rowCount)
            outside.push_back(anchor);
    for (const TCell &anchor : outside)
        RemoveControl(anchor.Col, anchor.Row);
}

void TCtrlGrid::StructureChanged()
{
    // Blocks that no longer fit were removed before the counts changed; this only keeps the
    // map's size in step (and drops anything a shrinking fixed area left behind).
    for (const TCell &anchor : FCovered.SetSize(ColCountEx(), RowCountEx())) {
        const auto it = FControls.find(anchor);
        if (it != FControls.end()) {
            auto ctrl = std::move(it->second);
            // The record leaves the map before the widget is torn down, so a handler run by the
            // focus change no longer finds it.
            FControls.erase(it);
            DestroyControl(std::move(ctrl));
        }
    }
}

// Moves the blocks after a row came or went. The anchor is the map's key, so a shifted block needs
// a new entry, and both maps are rebuilt. Inserting at row 2 turns a block on rows 3 to 4 into 4
// to 5 and stretches one on rows 1 to 3 to 1 to 4. The widgets themselves are kept and are not
// repositioned here.
void TCtrlGrid::RowsShifted(int index, bool inserted)
{
    std::map<TCell, std::unique_ptr<TCellCtrl>> moved;
    std::vector<std::unique_ptr<TCellCtrl>> gone;
    for (auto &[anchor, ctrl] : FControls) {
        const std::optional<TCellRect> rect =
            inserted ? std::optional<TCellRect>(RectAfterRowInsert(ctrl->Rect, index)) : RectAfterRowDelete(ctrl->Rect, index);
        // The block consisted of the deleted row alone.
        if (!rect) {
            gone.push_back(std::move(ctrl));
            continue;
        }
        ctrl->Rect = *rect;
        moved.emplace(rect->Anchor(), std::move(ctrl));
    }
    FControls = std::move(moved);
    // Old and new places can overlap, so the cover map is emptied before the blocks are merged
    // again at their new rows.
    FCovered.Clear();
    FCovered.SetSize(ColCountEx(), RowCountEx());
    for (const auto &[anchor, ctrl] : FControls)
        FCovered.Merge(ctrl->Rect);
    // Lost controls are torn down last, when both maps agree again.
    for (auto &ctrl : gone)
        DestroyControl(std::move(ctrl));
}

// ---------------------------------------------------------------------------------------------
// cell controls

QWidget *TCtrlGrid::CreateControl(int colFr, int rowFr, int colTo, int rowTo, int kind)
{
    const TCellRect rect{colFr, rowFr, colTo, rowTo};
    // The checks stand ahead of Merge and of making the widget, so a refused block leaves no trace
    // in the grid.
    FCovered.CheckMergeable(rect);
    // A block must lie wholly on one side of the fixed cells and of the columns that do not
    // scroll; across either border it could not be drawn or placed as one piece.
    const int frozenCols = Geometry().FrozenCols();
    // With one fixed row, a block on rows 0 to 1 has its first row inside and its last outside,
    // and is refused.
    bool crosses = (rowFr < FixedRowsEx()) != (rowTo < FixedRowsEx()) ||
                   (colFr < frozenCols) != (colTo < frozenCols);
    // Each column is asked, not just the two ends, so a fixed column in the middle of the block is
    // found too. One row is enough, as the rows were compared above.
    for (int col = colFr + 1; col <= colTo && !crosses; ++col)
        crosses = IsFixedCell(col, rowFr) != IsFixedCell(colFr, rowFr);
    if (crosses)
        throw ERangeError("Fixedをまたがってコントロールを配置することはできません" + RangeText(rect));
    if (kind < cckComboBox || kind > cckRadioButton)
        throw ERangeError("コントロールの種類が正しくありません (" + std::to_string(kind) + ")" + RangeText(rect));

    // Keep the editor's selection: laying out children must not disturb typing in progress.
    QLineEdit *editor = InplaceEditor();
    // selectionStart() is -1 when nothing is selected; the restoring code below uses that to
    // choose between selection and cursor.
    const int selStart = editor ? editor->selectionStart() : -1;
    const int selLength = editor ? editor->selectionLength() : 0;
    const int cursor = editor ? editor->cursorPosition() : 0;

    auto ctrl = std::make_unique<TCellCtrl>();
    ctrl->Rect = rect;
    ctrl->Kind = kind;
    FCovered.Merge(rect);
    // A merged block gets a record but no widget, so its Control stays null and the caller
    // receives null.
    if (kind != cckMerged) {
        ctrl->Control = MakeControl(kind);
        AttachRelays(*ctrl);
    }
    TCellCtrl &placed = *FControls.emplace(rect.Anchor(), std::move(ctrl)).first->second;
    // The colour is set before PlaceControl makes the widget visible, so it first appears with the
    // right background.
    PaintControlBackground(placed);
    PlaceControl(placed);
    viewport()->update();

    // The editor is asked for again, because the old pointer may be used only if the grid still
    // has that same editor.
    if (editor && editor == InplaceEditor()) {
        if (selStart >= 0)
            editor->setSelection(selStart, selLength);
        else
            editor->setCursorPosition(cursor);
    }
    return placed.Control;
}

// The viewport becomes the parent and therefore the owner. A widget made under a visible parent
// stays hidden until PlaceControl shows it. A kind not listed gives null.
QWidget *TCtrlGrid::MakeControl(int kind)
{
    QWidget *parent = viewport();
    switch (kind) {
    case cckComboBox: {
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
        return combo;
    }
    case cckMultiLineComboBox:
        return new TEMRMultiLineComboBox(parent);
    case cckColorBox:
        return new TColorBox(parent);
    case cckCheckBox:
        return new QCheckBox(parent);
    case cckDateEdit:
        return new TJpDateEdit(parent);
    case cckCenterCheckBox:
        return new TCenterCheckBox(parent);
    case cckRadioButton:
        return new TGroupRadioButton(parent);
    default:
        return nullptr;
    }
}

// Connects the widget's signals to the grid's handlers and keeps the connections in Relays, so
// that DestroyControl can cut them. The handlers are looked up when a signal arrives, so a window
// may assign them after creating the control.
void TCtrlGrid::AttachRelays(TCellCtrl &ctrl)
{
    QWidget *control = ctrl.Control;
    if (!control)
        return;
    auto change = [this, control] {
        if (OnControlChange)
            OnControlChange(this, control);
    };
    auto click = [this, control] {
        if (OnControlClick)
            OnControlClick(this, control);
    };
    if (auto *combo = qobject_cast<QComboBox *>(control)) {
        // The text signal also covers typing in an editable box, whereas activated comes only from
        // a choice by the user, even of the item already current.
        ctrl.Relays.push_back(connect(combo, &QComboBox::currentTextChanged, this, change));
        ctrl.Relays.push_back(connect(combo, &QComboBox::activated, this, click));
    } else if (auto *radio = qobject_cast<TGroupRadioButton *>(control)) {
        // This branch must come before the general button branch, which would accept a radio
        // button too and leave its group unmanaged.
        ctrl.Relays.push_back(connect(radio, &QAbstractButton::toggled, this, [this, radio, change](bool on) {
            // Switch off the other buttons of the group first, so handlers see one checked.
            if (on) {
                for (const auto &[anchor, other] : FControls) {
                    auto *peer = qobject_cast<TGroupRadioButton *>(other->Control.data());
                    // With A checked and B clicked, A is switched off here and reports its own
                    // change first, then B reports. A's relay runs with on = false and skips this
                    // loop, so the calls do not chase each other.
                    if (peer && peer != radio && peer->GroupIndex() == radio->GroupIndex() && peer->isChecked())
                        peer->setChecked(false);
                }
            }
            change();
        }));
        ctrl.Relays.push_back(connect(radio, &QAbstractButton::clicked, this, click));
    } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        ctrl.Relays.push_back(connect(button, &QAbstractButton::toggled, this, change));
        ctrl.Relays.push_back(connect(button, &QAbstractButton::clicked, this, click));
    } else if (auto *date = qobject_cast<TJpDateEdit *>(control)) {
        // A date field reports changes only; no click is relayed for it.
        ctrl.Relays.push_back(connect(date, &TJpDateEdit::OnChangeDate, this, change));
    }
    WatchTree(control);
}

void TCtrlGrid::WatchTree(QWidget *widget)
{
    // Focus and keys often go to an inner part, such as a combo box's edit field, so the
    // descendants are watched along with the control. Qt does not install the same filter twice,
    // so repeating this does no harm.
    widget->installEventFilter(this);
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->installEventFilter(this);
}

void TCtrlGrid::PlaceControl(TCellCtrl &ctrl)
{
    if (!ctrl.Control)
        return;
    const TPixelRect r = Geometry().BlockRect(ctrl.Rect);
    // One pixel stays free on each side: a block at X 10 with width 50 gives a control at 11 with
    // width 48. Blocks narrower than that get 0, not a negative size.
    ctrl.Control->setGeometry(r.X + 1, r.Y + 1, std::max(0, r.Width - 2), std::max(0, r.Height - 2));
    // A block scrolled out of view hides its control and shows it again at a later placing.
    ctrl.Control->setVisible(Geometry().IsInView(ctrl.Rect));
}

void TCtrlGrid::PaintControlBackground(TCellCtrl &ctrl)
{
    if (!ctrl.Control || !PaintsAnchorColor(ctrl.Kind))
        return;
    // The anchor cell's colour stands for the whole block; the other covered cells are not asked.
    const QColor color = CellInfo(ctrl.Rect.ColFr, ctrl.Rect.RowFr).Color();
    QPalette pal = ctrl.Control->palette();
    pal.setColor(QPalette::Window, color);
    pal.setColor(QPalette::Button, color);
    ctrl.Control->setPalette(pal);
    ctrl.Control->setAutoFillBackground(true);
}

// Takes a record that its caller has already removed from FControls, and frees it on return.
void TCtrlGrid::DestroyControl(std::unique_ptr<TCellCtrl> ctrl)
{
    for (const auto &relay : ctrl->Relays)
        QObject::disconnect(relay);
    if (QWidget *control = ctrl->Control) {
        // Cleared without OnControlExit, so removing a focused control sends no exit event.
        if (FFocusedControl == control)
            FFocusedControl = nullptr;
        // The focus must be read before hide(), which moves it elsewhere.
        const bool hadFocus = control->isAncestorOf(QApplication::focusWidget()) ||
                              control == QApplication::focusWidget();
        // The filter comes off before hiding, so the loss of focus this causes is not relayed for
        // a control that is going away.
        control->removeEventFilter(this);
        for (QWidget *child : control->findChildren<QWidget *>())
            child->removeEventFilter(this);
        control->hide();
        if (hadFocus)
            setFocus(Qt::OtherFocusReason);
        // A handler of this very control may be running; delete it once it has returned.
        control->deleteLater();
    }
}

bool TCtrlGrid::RemoveControl(int col, int row)
{
    CheckCell(col, row);
    // Any cell of a block will do; it is traced back to the anchor.
    const TCell anchor = FCovered.AnchorOf({col, row});
    const auto it = FControls.find(anchor);
    if (it == FControls.end())
        return false;
    auto ctrl = std::move(it->second);
    FControls.erase(it);
    FCovered.Unmerge(anchor);
    DestroyControl(std::move(ctrl));
    viewport()->update();
    return true;
}

void TCtrlGrid::RemoveAllControls()
{
    // Both maps are empty before the first control is torn down, so a handler run meanwhile sees a
    // grid without controls.
    auto controls = std::move(FControls);
    FControls.clear();
    FCovered.Clear();
    for (auto &[anchor, ctrl] : controls)
        DestroyControl(std::move(ctrl));
    viewport()->update();
}

// Lists the blocks row by row, left to right, merged ones included. The records stay owned by the
// grid, and a pointer is good until its block is removed; moving rows keeps the record.
std::vector<const TCellCtrl *> TCtrlGrid::Controls() const
{
    std::vector<const TCellCtrl *> list;
    for (const auto &[anchor, ctrl] : FControls)
        list.push_back(ctrl.get());
    return list;
}

const TCellCtrl *TCtrlGrid::ControlAt(int col, int row) const
{
    CheckCell(col, row);
    const auto it = FControls.find(FCovered.AnchorOf({col, row}));
    return it == FControls.end() ? nullptr : it->second.get();
}

TCellCtrl *TCtrlGrid::OwnerOf(QObject *object) const
{
    for (const auto &[anchor, ctrl] : FControls) {
        QWidget *control = ctrl->Control;
        if (!control)
            continue;
        // Climbs from the object through its parents, so an event in a combo box's edit field
        // leads to the combo box's record. Merged blocks have no widget to compare with and are
        // passed over.
        for (QObject *o = object; o; o = o->parent())
            if (o == control)
                return ctrl.get();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// hooks

std::optional<TCellRect> TCtrlGrid::BlockAt(TCell cell) const
{
    return FCovered.BlockAt(cell);
}

bool TCtrlGrid::HasControlAt(TCell cell) const
{
    const auto it = FControls.find(FCovered.AnchorOf(cell));
    // A block that is only merged does not count, so its cell can still offer the built-in popup.
    return it != FControls.end() && it->second->Kind != cckMerged;
}

void TCtrlGrid::LayoutChildren()
{
    TDrawGridEx::LayoutChildren();
    // Placing again also decides anew which controls are in view.
    for (auto &[anchor, ctrl] : FControls)
        PlaceControl(*ctrl);
}

void TCtrlGrid::CellChanged(TCell cell)
{
    TDrawGridEx::CellChanged(cell);
    // Looked up by the cell itself, not by its anchor, because only a change of the anchor cell
    // can alter the control's background.
    const auto it = FControls.find(cell);
    if (it != FControls.end())
        PaintControlBackground(*it->second);
}

bool TCtrlGrid::CanSortRows(int firstRow, int lastRow) const
{
    for (const auto &[anchor, ctrl] : FControls)
        if (ctrl->Rect.RowTo >= firstRow && ctrl->Rect.RowFr <= lastRow)
            return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// events

bool TCtrlGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (QLineEdit *editor = InplaceEditor(); editor && watched == editor && event->type() == QEvent::ContextMenu) {
        auto *menuEvent = static_cast<QContextMenuEvent *>(event);
        // The window's own menu takes precedence over the built-in one.
        if (PopupMenu())
            PopupMenu()->popup(menuEvent->globalPos());
        else if (FEnabledPopupMenu)
            ShowBuiltInPopup(menuEvent->globalPos(), EditorCell(), true);
        return true; // never the line edit's own menu
    }
    // True from RelayEvent keeps the event from the control; otherwise the base class has its say
    // as well.
    if (TCellCtrl *ctrl = OwnerOf(watched)) {
        if (RelayEvent(*ctrl, watched, event))
            return true;
    }
    return TDrawGridEx::eventFilter(watched, event);
}

bool TCtrlGrid::RelayEvent(TCellCtrl &ctrl, QObject *watched, QEvent *event)
{
    QWidget *control = ctrl.Control;
    switch (event->type()) {
    case QEvent::KeyPress: {
        // A replaced character sent further down passes this filter again; without the flag it
        // would reach the handlers a second time and could loop.
        if (FForwardingKey)
            return false;
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        int key = keyEvent->key();
        if (OnControlKeyDown) {
            OnControlKeyDown(this, control, key, keyEvent->modifiers());
            // The handler swallows the key by setting it to 0. Another value has no effect, as the
            // original event goes on unchanged.
            if (key == 0)
                return true;
        }
        const QString text = keyEvent->text();
        // Only printable characters count as a key press, so Enter and Backspace reach just the
        // key-down handler.
        if (OnControlKeyPress && !text.isEmpty() && text.at(0).isPrint()) {
            QChar ch = text.at(0);
            OnControlKeyPress(this, control, ch);
            // Setting the character to null swallows it.
            if (ch.isNull())
                return true;
            if (ch != text.at(0)) {
                // The control must see the replaced character as if it had been typed.
                QKeyEvent replaced(QEvent::KeyPress, keyEvent->key(), keyEvent->modifiers(), QString(ch),
                                   keyEvent->isAutoRepeat(), static_cast<ushort>(keyEvent->count()));
                FForwardingKey = true;
                QApplication::sendEvent(watched, &replaced);
                FForwardingKey = false;
                // The original press stops here, or the control would receive both characters.
                return true;
            }
        }
        return false;
    }
    case QEvent::KeyRelease: {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        int key = keyEvent->key();
        if (OnControlKeyUp) {
            OnControlKeyUp(this, control, key, keyEvent->modifiers());
            if (key == 0)
                return true;
        }
        return false;
    }
    case QEvent::FocusIn: {
        // Focus moving to another part of the same control is not a second entry.
        if (FFocusedControl == control)
            return false;
        // Noted before the current cell moves, so that focus events caused by the move do not
        // announce the entry twice.
        FFocusedControl = control;
        const TCell anchor = ctrl.Rect.Anchor();
        if (!IsFixedCell(anchor.Col, anchor.Row) && !(TCell{Col(), Row()} == anchor))
            MoveCurrent(anchor);
        // Fired after the move, so the handler finds Col and Row on the control's cell unless that
        // cell is fixed.
        if (OnControlEnter)
            OnControlEnter(this, control);
        return false;
    }
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // An opened drop-down list or a switch to another window only borrows the focus.
        // FFocusedControl stays set, so its return fires no new OnControlEnter.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return false;
        // Focus moving between the parts of one control is not leaving it.
        QWidget *next = QApplication::focusWidget();
        if (next && (next == control || control->isAncestorOf(next)))
            return false;
        if (FFocusedControl == control) {
            FFocusedControl = nullptr;
            if (OnControlExit)
                OnControlExit(this, control);
        }
        return false;
    }
    case QEvent::ChildAdded: {
        // Parts a control makes later (a combo box's edit field) are watched as well.
        auto *child = static_cast<QChildEvent *>(event)->child();
        // The child may still be under construction at this point, so nothing beyond its QObject
        // part is used. Its own later children are caught through this same event.
        if (child->isWidgetType())
            child->installEventFilter(this);
        return false;
    }
    default:
        return false;
    }
}

void TCtrlGrid::keyPressEvent(QKeyEvent *event)
{
    // F2 or Enter on a cell under a control hands the keyboard to that control.
    if ((event->key() == Qt::Key_F2 || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        const auto it = FControls.find(FCovered.AnchorOf({Col(), Row()}));
        // A merged block has no control, and one scrolled out of view cannot take the focus; both
        // fall through to the grid's own key handling.
        if (it != FControls.end() && it->second->Control && it->second->Control->isVisible()) {
            it->second->Control->setFocus(Qt::TabFocusReason);
            event->accept();
            return;
        }
    }
    TDrawGridEx::keyPressEvent(event);
}

void TCtrlGrid::contextMenuEvent(QContextMenuEvent *event)
{
    if (PopupMenu()) {
        TDrawGridEx::contextMenuEvent(event);
        return;
    }
    const TCell hit = MouseCoord(event->pos().x(), event->pos().y());
    // Outside the cells, or with the built-in menu switched off, the event is left for the parent
    // widget.
    if (hit.Col < 0 || !FEnabledPopupMenu) {
        event->ignore();
        return;
    }
    const TCell cell = BlockAnchor(hit);
    // The commands act on the editor's selection if the editor stands on this cell, otherwise on
    // the cell's whole text.
    ShowBuiltInPopup(event->globalPos(), cell, InplaceEditor() && EditorCell() == cell);
    event->accept();
}

QMenu *TCtrlGrid::BuiltInPopup() const
{
    return FBuiltInPopup;
}

void TCtrlGrid::ShowBuiltInPopup(const QPoint &globalPos, TCell cell, bool onEditor)
{
    // The menu changes text, so it silently stays away where typing would not be possible: editing
    // off, or a fixed, covered, unselectable or read-only cell.
    if (!Options().Contains(TGridOption::goEditing) || !ContainsCell(cell))
        return;
    if (IsFixedCell(cell.Col, cell.Row) || HasControlAt(cell) || !CellInfo(cell.Col, cell.Row).CanSelect() ||
        ReadOnly(cell.Col, cell.Row))
        return;
    if (!FBuiltInPopup) {
        FBuiltInPopup = new QMenu(this);
        FBuiltInPopup->setObjectName(QStringLiteral("ctgBuiltInPopup"));
    }
    QMenu *menu = FBuiltInPopup;
    // The menu is reused. Clearing it deletes the earlier actions and with them their connections,
    // which still hold the previous cell.
    menu->clear();
    QAction *cut = menu->addAction(QStringLiteral("切り取り(&T)"));
    QAction *copy = menu->addAction(QStringLiteral("コピー(&C)"));
    QAction *paste = menu->addAction(QStringLiteral("貼り付け(&P)"));
    QAction *del = menu->addAction(QStringLiteral("削除(&D)"));
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    paste->setEnabled(clip && clip->hasText());

    if (onEditor) {
        // popup() returns at once, so the editor may be gone by the time a command is chosen; the
        // guarded pointer is then null and the command does nothing.
        QPointer<QLineEdit> editor = InplaceEditor();
        const bool selected = editor && editor->hasSelectedText();
        cut->setEnabled(selected);
        copy->setEnabled(selected);
        del->setEnabled(selected);
        connect(cut, &QAction::triggered, this, [editor] { if (editor) editor->cut(); });
        connect(copy, &QAction::triggered, this, [editor] { if (editor) editor->copy(); });
        connect(paste, &QAction::triggered, this, [editor] { if (editor) editor->paste(); });
        connect(del, &QAction::triggered, this, [editor] { if (editor) editor->del(); });
    } else {
        const bool hasText = !Text(cell.Col, cell.Row).isEmpty();
        cut->setEnabled(hasText);
        copy->setEnabled(hasText);
        del->setEnabled(hasText);
        // The whole cell text, stored the way a typed edit is, so windows see OnSetEditText.
        connect(cut, &QAction::triggered, this, [this, cell] {
            QApplication::clipboard()->setText(Text(cell.Col, cell.Row));
            CommitText(cell, QString());
        });
        connect(copy, &QAction::triggered, this,
                [this, cell] { QApplication::clipboard()->setText(Text(cell.Col, cell.Row)); });
        connect(paste, &QAction::triggered, this, [this, cell] {
            // The clipboard is read when the command runs, not when the menu opens. For a
            // single-line cell, "a", CR LF, "b" becomes "a".
            QString text = QApplication::clipboard()->text();
            // A single-line cell takes the first line of what was copied.
            if (!CellInfo(cell.Col, cell.Row).DTFormatSet().Contains(TDTFormat::dtMultiLine))
                text = text.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
            CommitText(cell, text);
        });
        connect(del, &QAction::triggered, this, [this, cell] { CommitText(cell, QString()); });
    }
    menu->popup(globalPos);
}

} // namespace mirume
