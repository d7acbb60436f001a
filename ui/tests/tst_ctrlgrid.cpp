// own
#include "ui/dialogs/errormessageform.h"
#include "ui/grid/cellcontrols.h"
#include "ui/grid/ctrlgrid.h"
#include "ui/windowfit.h"

// lower layers
#include "core/exceptions.h"

// Qt
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>

// std
#include <functional>

using namespace mirume;

namespace {

// The message an action fails with, or an empty text when it does not fail.
QString ErrorOf(const std::function<void()> &action)
{
    // Only the project's Exception is turned into text; another type passes through and fails the
    // test. An Exception with an empty message would look the same as success, so the cases
    // compare against full messages.
    try {
        action();
    } catch (const Exception &e) {
        return QString::fromStdString(e.Message());
    }
    return {};
}

// Reads the literals as UTF-8, so Japanese texts compare correctly. Lines({}) gives an empty list,
// while Lines({""}) gives a list holding one empty text.
QStringList Lines(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list << QString::fromUtf8(item);
    return list;
}

// Takes the suffix from RangeText itself, so the expected messages follow its format instead of
// repeating it.
QString RangeSuffix(int colFr, int rowFr, int colTo, int rowTo)
{
    return QString::fromStdString(RangeText({colFr, rowFr, colTo, rowTo}));
}

// Shows a widget in an active window: keys and focus then behave as they do for a user.
bool ShowActive(QWidget &widget)
{
    widget.show();
    QApplication::setActiveWindow(&widget);
    return QTest::qWaitForWindowActive(&widget);
}

// The point is in viewport coordinates, so mouse and drag events built from it must go to
// grid.viewport() and not to the grid.
QPoint Center(const TDrawGridEx &grid, int col, int row)
{
    return grid.CellRect(col, row).center();
}

// A cell control sits one pixel inside its rectangle.
QRect Inside(const QRect &cellRect)
{
    return cellRect.adjusted(1, 1, -1, -1);
}

} // namespace

// Has no fields, so the slots share nothing through the object; what a test needs it builds
// itself. Many cases rely on the fresh grid's defaults: five columns and five rows, one of each
// fixed, with (1, 1) as the current cell. Changing those defaults would shift the coordinates in
// much of this class.
class TstCtrlGrid : public QObject
{
    Q_OBJECT

private slots:
    void rowCountChangeReportsTheOldCountThenEachNewRow();
    void misuseFailsWithItsMessageAndChangesNothing();
    void mergedRectangleReadsAndWritesThroughItsAnchor();
    void changeHandlersMayRewriteTheText();
    void createControlRefusesBadRectangles();
    void editorCommitsOnEnterAndOnLeavingTheCellAndCancelsOnEscape();
    void readOnlyCellIgnoresACommit();
    void losingFocusCommitsOnlyWithOnExitChangeText();
    void editorInputMethodFollowsTheCell();
    void cellControlFollowsScrollingAndColumnWidths();
    void controlEventsAreRelayedWithTheControl();
    void rowsInsertedAndRemovedMoveOrDropBlocks();
    void keysMoveOverBlocksAndUnselectableCells();
    void cellDownFiresOnReleaseDoubleClickOrSpace();
    void headerClickSortsAndASecondClickReverses();
    void builtInPopupWorksOnTheWholeCellText();
    void dragStartsAfterTheThresholdAndDropsReportTheCell();
    void clearCellsResetsLookButKeepsSelectionInputAndFrame();
    void optionsExKeepExclusivePairs();
    void mergedBlockPaintsAsOneCell();
    void autoRowHeightHoldsTheWrappedText_data();
    void autoRowHeightHoldsTheWrappedText();
    void aSingleLineTooWideForItsCellEndsInAnEllipsis();
    void fittedColumnTakesItsWidestTextWithinItsLimits_data();
    void fittedColumnTakesItsWidestTextWithinItsLimits();
    void fittedColumnsFollowEditsTheClientAndTheUsersDrag();
    void aCutCellShowsItsWholeTextAsTooltip();
    void windowOpensWideEnoughForItsFittedGridWithinTheScreen();
    void errorFormListsOneRowPerLine();
};

void TstCtrlGrid::rowCountChangeReportsTheOldCountThenEachNewRow()
{
    TCtrlGrid grid;
    grid.SetRowCountEx(3);
    grid.SetText(1, 2, QStringLiteral("残る"));
    QStringList log;
    // The handler gets the count from before the change, so growing from 3 to 5 logs "count 3",
    // and then one insert each for the new rows 3 and 4.
    grid.OnRowCountChange = [&log](TDrawGridEx *, int old) { log << QStringLiteral("count %1").arg(old); };
    // Windows give every new row its settings here, so the new cells must already exist.
    grid.OnInsertRow = [&log](TDrawGridEx *g, int index) {
        log << QStringLiteral("insert %1").arg(index);
        g->SetReadOnly(1, index, true);
    };

    grid.SetRowCountEx(5);
    QCOMPARE(log, (Lines({"count 3", "insert 3", "insert 4"})));
    // Row 4 is the last new row. Its flag still being set shows that nothing resets a new row
    // after OnInsertRow has run.
    QVERIFY(grid.ReadOnly(1, 4));
    QCOMPARE(grid.Text(1, 2), QStringLiteral("残る"));

    log.clear();
    grid.SetRowCountEx(2);
    // Shrinking reports the old count only; there is no insert call because no row was added.
    QCOMPARE(log, (Lines({"count 5"})));
    grid.SetRowCountEx(2);
    QCOMPARE(log, (Lines({"count 5"}))); // the same count fires nothing

    // Fixed rows must stay fewer than rows. With a single row left, the one fixed row has to give
    // way, so the count drops from 1 to 0.
    grid.SetRowCountEx(1);
    QCOMPARE(grid.FixedRowsEx(), 0);
}

void TstCtrlGrid::misuseFailsWithItsMessageAndChangesNothing()
{
    struct Case { const char *why; std::function<void(TCtrlGrid &)> action; QString message; };
    const QString outside = QStringLiteral("範囲外アクセスはできません");
    // The messages are compared to the letter: this grid's wording for row count 0 has no full
    // stop, while the base class's has one. The qualified call in the second case picks the base
    // version on the same object. Two thousand million still fits an int, so the last case meets
    // the grid's own limit and not an overflowing argument.
    const Case cases[] = {
        {"row count 0 (this grid's wording)", [](TCtrlGrid &g) { g.SetRowCountEx(0); },
         QStringLiteral("グリッドインデックス が範囲を超えています")},
        {"row count 0 in the plain grid", [](TCtrlGrid &g) { static_cast<TDrawGridEx &>(g).TDrawGridEx::SetRowCountEx(0); },
         QStringLiteral("グリッドインデックス が範囲を超えています.")},
        {"fixed columns as many as columns", [](TCtrlGrid &g) { g.SetFixedColsEx(5); },
         QStringLiteral("固定列の数は列数より小さくなければなりません.")},
        {"negative fixed columns", [](TCtrlGrid &g) { g.SetFixedColsEx(-1); },
         QStringLiteral("グリッドインデックス が範囲を超えています.")},
        {"fixed rows as many as rows", [](TCtrlGrid &g) { g.SetFixedRowsEx(5); },
         QStringLiteral("固定行の数は行数より小さくなければなりません.")},
        {"editable fixed columns as many as columns", [](TCtrlGrid &g) { g.SetEditFixedCols(5); },
         QStringLiteral("ColCountEx より小さい値を設定してください")},
        {"negative editable fixed columns", [](TCtrlGrid &g) { g.SetEditFixedCols(-1); },
         QStringLiteral("0 より小さい値は設定できません")},
        {"text setter names the cell", [](TCtrlGrid &g) { g.SetText(5, 9, QStringLiteral("x")); },
         QStringLiteral("範囲外アクセスはできません (5, 9)")},
        {"text getter", [](TCtrlGrid &g) { (void)g.Text(0, 5); }, outside},
        {"read-only flag", [](TCtrlGrid &g) { g.SetReadOnly(-1, 0, true); }, outside},
        {"column-wide colour", [](TCtrlGrid &g) { g.SetColColor(5, Qt::red); }, outside},
        {"row-wide input method", [](TCtrlGrid &g) { g.SetRowImeMode(-1, TImeMode::imHira); }, outside},
        {"a fixed cell cannot be current", [](TCtrlGrid &g) { g.SetCurrentCell(0, 2); }, outside},
        {"a count beyond what a grid can hold", [](TCtrlGrid &g) { g.SetRowCountEx(2'000'000'000); },
         QStringLiteral("グリッドインデックス が範囲を超えています.")},
    };
    for (const Case &c : cases) {
        // A new grid for each case keeps the damage of one failed call from hiding or causing
        // another.
        TCtrlGrid grid;
        grid.SetText(1, 1, QStringLiteral("元"));
        QCOMPARE(ErrorOf([&] { c.action(grid); }), c.message);
        // The refused call must leave the counts at their defaults. Checking them together catches
        // a setter that stores its value first and tests it afterwards.
        QVERIFY2(grid.ColCountEx() == 5 && grid.RowCountEx() == 5 && grid.FixedColsEx() == 1 &&
                     grid.FixedRowsEx() == 1 && grid.EditFixedCols() == 0, c.why);
        QVERIFY2(grid.Text(1, 1) == QStringLiteral("元"), c.why);
    }
}

void TstCtrlGrid::mergedRectangleReadsAndWritesThroughItsAnchor()
{
    TCtrlGrid grid;
    // A merged block has no widget, so null is the normal result here and not a failure; the block
    // itself is found through ControlAt().
    QVERIFY(grid.CreateControl(1, 1, 2, 3, cckMerged) == nullptr);
    QList<QPoint> changed;
    grid.OnChanged = [&changed](TDrawGridEx *, int col, int row, QString &) { changed << QPoint(col, row); };

    // The write goes to a cell inside the block that is not its anchor. It has to land on (1, 1),
    // be readable from any corner, and be reported once with the anchor's coordinates.
    grid.SetText(2, 2, QStringLiteral("朝食"));
    QCOMPARE(grid.Text(1, 1), QStringLiteral("朝食"));
    QCOMPARE(grid.Text(2, 3), QStringLiteral("朝食"));
    QCOMPARE(changed, (QList<QPoint>{QPoint(1, 1)}));
    // Colour and read-only flag are set through two different covered cells and then read at other
    // places, which shows that they are redirected like the text.
    grid.SetColor(2, 3, QColor(0xDD, 0xFF, 0xFF));
    grid.SetReadOnly(1, 3, true);
    QCOMPARE(grid.CellInfo(1, 1).Color(), QColor(0xDD, 0xFF, 0xFF));
    QVERIFY(grid.ReadOnly(2, 1));
    QCOMPARE(grid.CellRect(2, 3), grid.CellRect(1, 1)); // one rectangle for the whole block

    // Removing the block gives every cell its own data again.
    grid.RemoveAllControls();
    // The text was kept by the anchor alone, so the cell that was covered is empty again once the
    // block is gone.
    QCOMPARE(grid.Text(2, 3), QString());
    QVERIFY(grid.ControlAt(2, 3) == nullptr);
    QVERIFY(grid.CoveredCells().CheckInvariants());
}

void TstCtrlGrid::changeHandlersMayRewriteTheText()
{
    TDrawGridEx grid;
    QStringList log;
    // The cell's own OnChanging runs first, then the grid's, both with a text they may alter. The
    // result is stored, and only then does OnChanged run, which may alter it once more.
    grid.CellInfo(1, 1).OnChanging = [&log](TCellInfo *, int, int, QString &text) {
        log << QStringLiteral("cell changing ") + text;
    };
    grid.OnChanging = [&log](TDrawGridEx *, int, int, QString &text) {
        log << QStringLiteral("changing ") + text;
        text = text.trimmed();
    };
    grid.OnChanged = [&log](TDrawGridEx *g, int col, int row, QString &text) {
        log << QStringLiteral("changed ") + text + QStringLiteral(" stored ") + g->Text(col, row);
        text = text.toUpper();
    };

    // Traced: both OnChanging handlers see " abc ", the grid's trims it to "abc", and that is
    // stored. OnChanged then finds "abc" in the cell and changes its argument to "ABC", which
    // becomes the final text without a second round of events.
    grid.SetText(1, 1, QStringLiteral(" abc "));
    QCOMPARE(grid.Text(1, 1), QStringLiteral("ABC"));
    // The double blanks are real: one belongs to the log prefix and one to the text before
    // trimming.
    QCOMPARE(log, (Lines({"cell changing  abc ", "changing  abc ", "changed abc stored abc"})));

    log.clear();
    grid.SetText(1, 1, QStringLiteral("ABC"));
    QVERIFY(log.isEmpty()); // the same text fires nothing

    // A rewrite back to the old text is a refusal: nothing is stored and OnChanged stays quiet.
    grid.SetText(1, 1, QStringLiteral("  ABC  "));
    QCOMPARE(log, (Lines({"cell changing   ABC  ", "changing   ABC  "})));
    QCOMPARE(grid.Text(1, 1), QStringLiteral("ABC"));
}

void TstCtrlGrid::createControlRefusesBadRectangles()
{
    struct Case { const char *why; int colFr, rowFr, colTo, rowTo; QString message; };
    const QString badRange = QStringLiteral("範囲指定が正しくありません");
    const QString overlap = QStringLiteral("他のコントロールの上にコントロールを作成することはできません");
    const QString fixed = QStringLiteral("Fixedをまたがってコントロールを配置することはできません");
    // The grid has columns and rows 0 to 5, with a merged block over (2, 2) to (3, 3). Column 6 is
    // one too many, and the corner case shares just the cell (3, 3) with the block. In the last
    // two cases a rectangle starts in the fixed part and ends in the body.
    const Case cases[] = {
        {"past the last column", 4, 4, 6, 4, badRange},
        {"reversed rows", 1, 3, 1, 2, badRange},
        {"touching the merged block at its corner", 3, 3, 4, 4, overlap},
        {"a control over the merged block", 2, 2, 2, 2, overlap},
        {"from the header row into the body", 2, 0, 2, 1, fixed},
        {"from the fixed column into the body", 0, 1, 1, 1, fixed},
    };
    for (const Case &c : cases) {
        TCtrlGrid grid;
        grid.SetColCountEx(6);
        grid.SetRowCountEx(6);
        grid.CreateControl(2, 2, 3, 3, cckMerged);
        // A check box is asked for because it would leave a widget behind. The search below can
        // then tell whether a refused call created one before it failed.
        const QString error = ErrorOf([&] { grid.CreateControl(c.colFr, c.rowFr, c.colTo, c.rowTo, cckCheckBox); });
        QCOMPARE(error, c.message + RangeSuffix(c.colFr, c.rowFr, c.colTo, c.rowTo));
        // The single control left is the merged block made above; the refused rectangle must add
        // neither an entry nor covered cells.
        QVERIFY2(grid.Controls().size() == 1 && grid.CoveredCells().CheckInvariants(), c.why);
        QVERIFY2(grid.viewport()->findChildren<QCheckBox *>().isEmpty(), c.why);
    }
    TCtrlGrid grid;
    // Being fixed is no obstacle in itself; only a rectangle that crosses from fixed to body is
    // refused.
    grid.CreateControl(1, 0, 2, 0, cckMerged); // a header spread over two columns is fine
    QCOMPARE(grid.Text(2, 0), grid.Text(1, 0));
}

void TstCtrlGrid::editorCommitsOnEnterAndOnLeavingTheCellAndCancelsOnEscape()
{
    TCtrlGrid grid;
    grid.SetOptions({TGridOption::goEditing});
    QStringList committed;
    // Logs each reported commit, so an edit ended with Esc can be recognised by the missing entry.
    grid.OnSetEditText = [&committed](TDrawGridEx *, int col, int row, const QString &text) {
        committed << QStringLiteral("%1,%2=%3").arg(col).arg(row).arg(text);
    };
    QVERIFY(ShowActive(grid));

    // No cell was chosen, so F2 opens the editor on the default current cell, which is why the log
    // reads "1,1=abc".
    QTest::keyClick(&grid, Qt::Key_F2);
    QVERIFY(grid.InplaceEditor());
    // Once the editor is open, keys are sent to it directly. Calling InplaceEditor() anew each
    // time avoids holding a pointer to an editor that has been closed.
    QTest::keyClicks(grid.InplaceEditor(), QStringLiteral("abc"));
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Return);
    QVERIFY(!grid.EditorMode());
    QCOMPARE(grid.Text(1, 1), QStringLiteral("abc"));
    QCOMPARE(committed, (Lines({"1,1=abc"})));

    // Typing on the grid opens the editor with that character; Esc leaves the cell alone.
    QTest::keyClick(&grid, Qt::Key_X);
    QVERIFY(grid.InplaceEditor());
    // The first key must not be lost: it opens the editor and is also its first text, in place of
    // the old "abc".
    QCOMPARE(grid.InplaceEditor()->text(), QStringLiteral("x"));
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Escape);
    QVERIFY(!grid.EditorMode());
    QCOMPARE(grid.Text(1, 1), QStringLiteral("abc"));
    QCOMPARE(committed.size(), 1);

    // Japanese typed on the grid arrives composed from the input method and starts an edit.
    QVERIFY(grid.testAttribute(Qt::WA_InputMethodEnabled));
    // Only a commit string is set and no preedit, as when an input method delivers finished text.
    // It goes to the grid, because no editor is open yet to receive it.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("あ"));
    QApplication::sendEvent(&grid, &composed);
    QVERIFY(grid.InplaceEditor());
    QCOMPARE(grid.InplaceEditor()->text(), QStringLiteral("あ"));
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Escape);

    // Moving to another cell commits on the way.
    QTest::keyClick(&grid, Qt::Key_D);
    // Down is pressed inside the editor. The grid has to store "d" in (1, 1) before the current
    // cell moves to row 2, or the text would end up in the wrong cell or be dropped.
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Down);
    QCOMPARE(grid.Text(1, 1), QStringLiteral("d"));
    QCOMPARE(grid.Row(), 2);
    QCOMPARE(committed.last(), QStringLiteral("1,1=d"));

    // A click on the cell that is already current opens the editor on its text.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, Center(grid, 1, 2));
    QVERIFY(grid.InplaceEditor());
    // The editor fills the cell rectangle exactly, unlike a cell control, which Inside() places
    // one pixel in from each edge.
    QCOMPARE(grid.InplaceEditor()->geometry(), grid.CellRect(1, 2));
}

void TstCtrlGrid::readOnlyCellIgnoresACommit()
{
    TCtrlGrid grid;
    grid.SetOptions({TGridOption::goEditing});
    grid.SetText(1, 1, QStringLiteral("元の値"));
    int reports = 0;
    grid.OnSetEditText = [&reports](TDrawGridEx *, int, int, const QString &) { ++reports; };
    QVERIFY(ShowActive(grid));

    QTest::keyClick(&grid, Qt::Key_F2);
    QVERIFY(grid.InplaceEditor());
    QTest::keyClicks(grid.InplaceEditor(), QStringLiteral("new"));
    // The flag has to be set after typing: F2 would refuse to open an editor on a cell that was
    // read-only from the start, and the commit path would go untested.
    grid.SetReadOnly(1, 1, true); // becomes read-only while the edit is open
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Return);
    QCOMPARE(grid.Text(1, 1), QStringLiteral("元の値"));
    // The refused commit must be silent as well, or a window listening to OnSetEditText would save
    // a text the cell does not hold.
    QCOMPARE(reports, 0);

    QTest::keyClick(&grid, Qt::Key_F2);
    QVERIFY(!grid.EditorMode()); // no editor opens on it any more
}

void TstCtrlGrid::losingFocusCommitsOnlyWithOnExitChangeText()
{
    for (const bool option : {true, false}) {
        // A second widget is needed to take the focus. Focus moves within one window, so the
        // window stays active and only the focus change can cause the commit.
        QWidget window;
        auto *grid = new TCtrlGrid(&window);
        auto *other = new QLineEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        layout->addWidget(other);
        grid->SetOptions({TGridOption::goEditing});
        if (option)
            grid->SetOptionsEx({TOptionEx::goeOnExitChangeText});
        int exits = 0;
        // Counts the exit report, which is expected once in both passes: the option decides what
        // happens to the text, not whether the window is told.
        grid->OnInplaceEditorExit = [&exits](TDrawGridEx *) { ++exits; };
        QVERIFY(ShowActive(window));
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_A);
        QVERIFY(grid->InplaceEditor());
        other->setFocus(Qt::TabFocusReason);
        QCOMPARE(exits, 1);
        // With the option, the typed "a" is stored and the edit ends. Without it, the cell stays
        // empty and the editor remains open with its text uncommitted.
        QCOMPARE(grid->Text(1, 1), option ? QStringLiteral("a") : QString());
        QCOMPARE(grid->EditorMode(), !option);
    }
}

void TstCtrlGrid::editorInputMethodFollowsTheCell()
{
    TCtrlGrid grid;
    grid.SetOptions({TGridOption::goEditing});
    // Column 1 gets a mode that composes and column 2 one that does not, so moving between them
    // must switch the input method on or off.
    grid.SetColImeMode(1, TImeMode::imHira);
    grid.SetColImeMode(2, TImeMode::imClose);
    QVERIFY(ShowActive(grid));
    QTest::keyClick(&grid, Qt::Key_F2);
    QVERIFY(grid.InplaceEditor()->testAttribute(Qt::WA_InputMethodEnabled));
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Escape);
    // Set after Esc has closed the editor, so the next line tests the grid's own attribute for the
    // new current cell. It matters because typing on the grid can start an edit.
    grid.SetCurrentCell(2, 1);
    QVERIFY(!grid.testAttribute(Qt::WA_InputMethodEnabled)); // nor composes on the grid
    QTest::keyClick(&grid, Qt::Key_F2);
    QVERIFY(!grid.InplaceEditor()->testAttribute(Qt::WA_InputMethodEnabled));
}

void TstCtrlGrid::cellControlFollowsScrollingAndColumnWidths()
{
    TCtrlGrid grid;
    grid.SetRowCountEx(40);
    // With rows 24 pixels high and one-pixel lines, row 12 would start at 12 * 25 = 300, well
    // below a grid 200 pixels high.
    grid.resize(300, 200);
    QVERIFY(ShowActive(grid));
    // Moves away from the default cell first, so the check after CreateControl would notice a jump
    // to the new control as well as a reset.
    grid.SetCurrentCell(3, 3);
    QWidget *combo = grid.CreateControl(1, 12, 2, 12, cckComboBox);
    QVERIFY(qobject_cast<QComboBox *>(combo));
    QCOMPARE(grid.Col(), 3); // creating a control keeps the current cell
    QVERIFY(!combo->isVisible()); // row 12 lies below the client area

    grid.SetTopRow(10);
    QVERIFY(combo->isVisible());
    QCOMPARE(combo->geometry(), Inside(grid.CellRect(1, 12)));
    // Above row 12 lie the header and the scrolled rows 10 and 11, each with its line: with rows
    // 24 pixels high that is 25 + 2 * 25 = 75.
    QCOMPARE(grid.CellRect(1, 12).top(), grid.RowHeight(0) + 1 + 2 * (grid.DefaultRowHeight() + 1));

    grid.SetColWidth(0, 100);
    QCOMPARE(combo->geometry(), Inside(grid.CellRect(1, 12)));
    QCOMPARE(combo->x(), 102);

    grid.SetTopRow(13); // its row scrolled away above the header
    QVERIFY(!combo->isVisible());

    // The scroll bar is the user's way of scrolling; it moves the control the same way.
    grid.verticalScrollBar()->setValue(11 - grid.FixedRowsEx());
    QCOMPARE(grid.TopRow(), 11);
    QVERIFY(combo->isVisible());
    QCOMPARE(combo->geometry(), Inside(grid.CellRect(1, 12)));
}

void TstCtrlGrid::controlEventsAreRelayedWithTheControl()
{
    TCtrlGrid grid;
    QStringList log;
    // The class name in the log proves which widget was passed to the handler, not merely that
    // some event arrived.
    auto name = [](QWidget *w) { return QString::fromLatin1(w->metaObject()->className()); };
    grid.OnControlChange = [&](TCtrlGrid *, QWidget *w) { log << QStringLiteral("change ") + name(w); };
    grid.OnControlClick = [&](TCtrlGrid *, QWidget *w) { log << QStringLiteral("click ") + name(w); };
    // The colour is set before the control exists, so the new check box has to take it over from
    // its cell on creation.
    grid.SetColor(1, 1, QColor(0xFF, 0xDD, 0xBB));
    auto *check = qobject_cast<QCheckBox *>(grid.CreateControl(1, 1, 1, 1, cckCheckBox));
    auto *first = qobject_cast<TGroupRadioButton *>(grid.CreateControl(2, 1, 2, 1, cckRadioButton));
    auto *second = qobject_cast<TGroupRadioButton *>(grid.CreateControl(3, 1, 3, 1, cckRadioButton));
    auto *colors = qobject_cast<TColorBox *>(grid.CreateControl(4, 1, 4, 1, cckColorBox));
    QVERIFY(check && first && second && colors);
    QVERIFY(grid.CreateControl(1, 2, 1, 2, cckDateEdit));
    QVERIFY(grid.CreateControl(2, 2, 2, 2, cckMultiLineComboBox));
    QCOMPARE(check->palette().color(QPalette::Window), QColor(0xFF, 0xDD, 0xBB));
    QVERIFY(check->text().isEmpty());

    QVERIFY(ShowActive(grid));
    // A check box without a caption reacts only around its indicator, so a click in the middle of
    // the widget could miss it. The state change is expected in the log before the click.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2)); // on the box
    QCOMPARE(log, (Lines({"change QCheckBox", "click QCheckBox"})));

    // Buttons of one group exclude each other; the grid does it, not Qt's sibling rule.
    log.clear();
    // Both radio buttons start in the same group, so checking the second clears the first. After
    // the second moves to group 1, checking the first leaves it alone and both stay checked.
    first->setChecked(true);
    second->setChecked(true);
    QVERIFY(!first->isChecked());
    second->SetGroupIndex(1);
    first->setChecked(true);
    QVERIFY(second->isChecked());

    log.clear();
    colors->SetSelected(QColor(0x12, 0x34, 0x56));
    QCOMPARE(colors->Selected(), QColor(0x12, 0x34, 0x56));
    // moc reports the class with its namespace, hence the prefix. The single entry also shows that
    // one colour change is relayed once.
    QCOMPARE(log, (Lines({"change mirume::TColorBox"})));

    // A key a handler swallows never reaches the control.
    grid.OnControlKeyDown = [](TCtrlGrid *, QWidget *, int &key, Qt::KeyboardModifiers) {
        // The key comes by reference, and setting it to 0 marks it as used up. Space would
        // otherwise toggle the check box, which the comparison below would reveal.
        if (key == Qt::Key_Space)
            key = 0;
    };
    check->setFocus();
    const bool before = check->isChecked();
    QTest::keyClick(check, Qt::Key_Space);
    QCOMPARE(check->isChecked(), before);
}

void TstCtrlGrid::rowsInsertedAndRemovedMoveOrDropBlocks()
{
    TCtrlGrid grid;
    grid.SetRowCountEx(8);
    // The merged block covers rows 1 to 3 and the check box sits in row 5, so one insertion can
    // show a block that grows and another that only moves.
    grid.CreateControl(0, 1, 0, 3, cckMerged);
    QWidget *check = grid.CreateControl(2, 5, 2, 5, cckCheckBox);
    QPointer<QWidget> watch(check);
    grid.SetText(0, 2, QStringLiteral("朝食"));

    // Row 2 lies inside the merged block, which therefore stretches from rows 1-3 to 1-4. The
    // check box below shifts from row 5 to 6 and stays the same widget.
    grid.InsertRow(2);
    QCOMPARE(grid.ControlAt(0, 4)->Rect, (TCellRect{0, 1, 0, 4}));
    QCOMPARE(grid.ControlAt(2, 6)->Control.data(), check);
    QCOMPARE(grid.Text(0, 4), QStringLiteral("朝食"));

    // Row 6 is where the check box now lives, so deleting it must drop the control instead of
    // letting it slide onto a neighbouring row.
    grid.DeleteRow(6);
    QVERIFY(grid.ControlAt(2, 5) == nullptr);
    // Only rows 0 to 2 remain while the block reaches row 4. It is removed as a whole and not
    // trimmed to the rows that are left.
    grid.SetRowCountEx(3); // cuts through the merged block: it goes first
    QVERIFY(grid.Controls().empty());
    QVERIFY(grid.CoveredCells().CheckInvariants());
    // The widget may be destroyed later from the event loop, so this waits with events running.
    // The QPointer turns null by itself once the object is gone.
    QTRY_VERIFY(watch.isNull()); // the check box is destroyed, not merely hidden
}

void TstCtrlGrid::keysMoveOverBlocksAndUnselectableCells()
{
    struct Case { const char *why; TCell from; int key; Qt::KeyboardModifiers mods; TCell to; };
    // In each case a merged block covers (2, 2) to (3, 3) and (2, 1) cannot be selected. Right
    // from (1, 1) passes column 2 and stops at (3, 1). Up from (3, 4) enters the block at (3, 3)
    // and must end on its anchor (2, 2). Tab from the last column wraps past the fixed column to
    // column 1.
    const Case cases[] = {
        {"right skips a cell that cannot be selected", {1, 1}, Qt::Key_Right, {}, {3, 1}},
        {"right onto a merged block lands on its anchor", {1, 2}, Qt::Key_Right, {}, {2, 2}},
        {"right leaves the block from its far edge", {2, 2}, Qt::Key_Right, {}, {4, 2}},
        {"down leaves the block from its bottom", {2, 2}, Qt::Key_Down, {}, {2, 4}},
        {"up into the block from below", {3, 4}, Qt::Key_Up, {}, {2, 2}},
        {"left stops at the fixed column", {1, 3}, Qt::Key_Left, {}, {1, 3}},
        {"home goes to the first selectable column", {4, 4}, Qt::Key_Home, {}, {1, 4}},
        {"ctrl+end goes to the last cell", {1, 1}, Qt::Key_End, Qt::ControlModifier, {4, 4}},
        {"tab wraps to the next row", {4, 1}, Qt::Key_Tab, {}, {1, 2}},
    };
    for (const Case &c : cases) {
        TCtrlGrid grid;
        grid.SetOptions({TGridOption::goTabs});
        grid.CreateControl(2, 2, 3, 3, cckMerged);
        grid.SetCanSelect(2, 1, false);
        QVERIFY(ShowActive(grid));
        grid.SetCurrentCell(c.from.Col, c.from.Row);
        QTest::keyClick(&grid, static_cast<Qt::Key>(c.key), c.mods);
        QVERIFY2(grid.Col() == c.to.Col && grid.Row() == c.to.Row,
                 qPrintable(QStringLiteral("%1: at %2,%3").arg(QString::fromUtf8(c.why)).arg(grid.Col()).arg(grid.Row())));
    }

    // With goeCanSelectMove a window may send the move elsewhere.
    TCtrlGrid grid;
    grid.SetOptionsEx({TOptionEx::goeCanSelectMove});
    // Without the handler, Down from row 1 would lead to row 2. The handler gets the target by
    // reference and sends it to row 4, where the grid must then go.
    grid.OnSelectMove = [](TDrawGridEx *, TSendKey key, int &, int &row) {
        if (key == TSendKey::skDown)
            row = 4;
    };
    QVERIFY(ShowActive(grid));
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(grid.Row(), 4);
}

void TstCtrlGrid::cellDownFiresOnReleaseDoubleClickOrSpace()
{
    // Both modes run the same gestures. Without the option, a completed click reports the cell;
    // with it, single clicks must stay silent.
    for (const bool needDoubleClick : {false, true}) {
        TCtrlGrid grid;
        if (needDoubleClick)
            grid.SetOptionsEx({TOptionEx::goeCellDownNeedDblClk});
        QStringList downs;
        grid.OnCellDown = [&downs](TDrawGridEx *, int col, int row) { downs << QStringLiteral("%1,%2").arg(col).arg(row); };
        grid.resize(400, 300);
        QVERIFY(ShowActive(grid));

        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, Center(grid, 0, 2)); // fixed: never
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, Center(grid, 2, 3));
        // Pressed on one cell and released on another is no press on a cell.
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, Center(grid, 3, 3));
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, Center(grid, 4, 3));
        // Three gestures were made. Only the full click on the body cell (2, 3) counts, and only
        // in single-click mode; the fixed cell and the press that ended elsewhere add nothing.
        QCOMPARE(downs, needDoubleClick ? Lines({}) : Lines({"2,3"}));
        downs.clear();
        // A user's double click is a click followed by the double-click event.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, Center(grid, 1, 4));
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, Center(grid, 1, 4));
        // One entry in either mode: the first click reports it in single-click mode and the double
        // click must not repeat it, while in the other mode only the double click reports.
        QCOMPARE(downs, Lines({"1,4"}));
        downs.clear();
        QTest::keyClick(&grid, Qt::Key_Space);
        // Space needs no double click in either mode and reports the current cell.
        QCOMPARE(downs, (QStringList{QStringLiteral("%1,%2").arg(grid.Col()).arg(grid.Row())}));
    }
}

void TstCtrlGrid::headerClickSortsAndASecondClickReverses()
{
    TCtrlGrid grid;
    grid.SetSorted(true);
    const QStringList texts = Lines({"10", "b", "2", "A"});
    // Column 2 records each row's starting position, 0 to 3, so a sort that moved only the cells
    // of column 1 would be noticed.
    for (int i = 0; i < texts.size(); ++i) {
        grid.SetText(1, i + 1, texts[i]);
        grid.SetText(2, i + 1, QString::number(i)); // rows move as a whole
    }
    int first = -1;
    int last = -1;
    // The handler is given the range to be sorted by reference. Here it only records it: rows 1 to
    // 4, so the header is already left out.
    grid.OnSortedGrid = [&](TDrawGridEx *, int &firstRow, int &lastRow) {
        first = firstRow;
        last = lastRow;
    };
    QVERIFY(ShowActive(grid));
    auto column = [&grid](int col) {
        QStringList list;
        for (int row = 1; row < grid.RowCountEx(); ++row)
            list << grid.Text(col, row);
        return list;
    };

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, Center(grid, 1, 0));
    // 2 comes before 10 because they compare as numbers; as text, "10" would come first. Numbers
    // precede texts, and "A" precedes "b" whatever their case. The original positions therefore
    // become 2, 0, 3, 1.
    QCOMPARE(column(1), (Lines({"2", "10", "A", "b"}))); // numbers by value, texts ignoring case
    QCOMPARE(column(2), (Lines({"2", "0", "3", "1"})));
    QCOMPARE(first, 1);
    QCOMPARE(last, 4);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, Center(grid, 1, 0));
    QCOMPARE(column(1), (Lines({"b", "A", "10", "2"})));

    // A window may keep its entry row out of the sort.
    grid.OnSortedGrid = [](TDrawGridEx *, int &, int &lastRow) { --lastRow; };
    // Column 2 now holds 1, 3, 0, 2 from the top. Sorting all four rows by it in either direction
    // would move the last one, so "0" staying at the bottom proves that the shortened range was
    // respected.
    grid.SetText(1, 4, QStringLiteral("0"));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, Center(grid, 2, 0));
    QCOMPARE(column(1).last(), QStringLiteral("0"));
}

void TstCtrlGrid::builtInPopupWorksOnTheWholeCellText()
{
    TCtrlGrid grid;
    grid.SetOptions({TGridOption::goEditing});
    grid.SetText(1, 1, QStringLiteral("献立"));
    grid.SetReadOnly(2, 1, true);
    QStringList committed;
    grid.OnSetEditText = [&committed](TDrawGridEx *, int, int, const QString &text) { committed << text; };
    QVERIFY(ShowActive(grid));
    auto rightClick = [&grid](int col, int row) {
        // The event carries the same point twice, in viewport and in screen coordinates: the cell
        // is found from one and the menu is placed by the other.
        QContextMenuEvent event(QContextMenuEvent::Mouse, Center(grid, col, row),
                                grid.viewport()->mapToGlobal(Center(grid, col, row)));
        QApplication::sendEvent(grid.viewport(), &event);
        // The null test comes first because the grid may not have created its menu yet when a
        // click is refused.
        return grid.BuiltInPopup() && grid.BuiltInPopup()->isVisible();
    };

    // The clipboard is shared beyond this test, so it is emptied first; leftover text would enable
    // the paste entry.
    QApplication::clipboard()->clear();
    QVERIFY(rightClick(1, 1));
    // The steps below pick actions by position: 0 cut, 1 copy, 2 paste, 3 delete. The caption
    // check guards that order.
    const QList<QAction *> actions = grid.BuiltInPopup()->actions();
    QStringList captions;
    for (QAction *a : actions)
        captions << a->text();
    QCOMPARE(captions, (Lines({"切り取り(&T)", "コピー(&C)", "貼り付け(&P)", "削除(&D)"})));
    QVERIFY(!actions[2]->isEnabled()); // nothing to paste
    actions[0]->trigger();
    // The menu must be hidden after each use. rightClick() judges by visibility, so one left open
    // would make a refused click look accepted.
    grid.BuiltInPopup()->hide();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("献立"));
    QCOMPARE(grid.Text(1, 1), QString());
    // Cutting counts as an edit: the window hears of it through OnSetEditText, with the empty text
    // that is now in the cell.
    QCOMPARE(committed, (Lines({""})));

    QVERIFY(rightClick(3, 3));
    QVERIFY(grid.BuiltInPopup()->actions()[2]->isEnabled());
    grid.BuiltInPopup()->actions()[2]->trigger();
    grid.BuiltInPopup()->hide();
    QCOMPARE(grid.Text(3, 3), QStringLiteral("献立"));

    QVERIFY(!rightClick(2, 1)); // read-only
    QVERIFY(!rightClick(0, 2)); // fixed
    grid.CreateControl(4, 4, 4, 4, cckCheckBox);
    QVERIFY(!rightClick(4, 4)); // under a control
    grid.SetEnabledPopupMenu(false);
    QVERIFY(!rightClick(1, 1));

    // A popup of the window's own replaces the built-in one.
    QMenu own;
    own.addAction(QStringLiteral("料理削除(&D)"));
    grid.SetPopupMenu(&own);
    // The built-in menu is still switched off at this point, which must not stop the window's own
    // menu. rightClick() cannot be used here because it looks at the built-in menu alone.
    QContextMenuEvent event(QContextMenuEvent::Mouse, Center(grid, 1, 1), grid.viewport()->mapToGlobal(Center(grid, 1, 1)));
    QApplication::sendEvent(grid.viewport(), &event);
    QVERIFY(own.isVisible());
    own.hide();
}

void TstCtrlGrid::dragStartsAfterTheThresholdAndDropsReportTheCell()
{
    TCtrlGrid grid;
    int starts = 0;
    // As the menu grid does: every left press may become a drag once the mouse moves 4 pixels.
    grid.OnMouseDown = [](TDrawGridEx *g, Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
        if (button == Qt::LeftButton)
            g->BeginDrag(false, 4);
    };
    grid.OnStartDrag = [&starts](TDrawGridEx *) -> QMimeData * {
        ++starts;
        return nullptr; // refuse: the test checks when the drag would begin, not the desktop's drag
    };
    QVERIFY(ShowActive(grid));
    const QPoint press = Center(grid, 2, 2);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, press);
    QTest::mouseMove(grid.viewport(), press + QPoint(3, 0));
    QCOMPARE(starts, 0);
    // The distance adds both axes: 3 + 0 = 3 stays below the threshold, 3 + 1 = 4 reaches it.
    // Measured in a straight line, the second point would be only about 3.2 pixels away.
    QTest::mouseMove(grid.viewport(), press + QPoint(3, 1));
    QCOMPARE(starts, 1);
    // The drag was refused with null, yet moving on must not ask again: one press gives at most
    // one start.
    QTest::mouseMove(grid.viewport(), press + QPoint(10, 1));
    QCOMPARE(starts, 1);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, press + QPoint(10, 1));

    QStringList seen;
    // Acceptance depends on the data: text is welcome and anything else is not. The position is
    // logged in both cases, so the log also shows refused visits.
    grid.OnDragOver = [&seen](TDrawGridEx *, const QMimeData *data, QPoint, int col, int row, bool &accept) {
        accept = data->hasText();
        seen << QStringLiteral("over %1,%2").arg(col).arg(row);
    };
    grid.OnDragDrop = [&seen](TDrawGridEx *, const QMimeData *data, QPoint, int col, int row) {
        seen << QStringLiteral("drop %1,%2 %3").arg(col).arg(row).arg(data->text());
    };
    QMimeData dish;
    dish.setText(QStringLiteral("ごはん"));
    // Qt delivers moves only after an enter, as a real drag does.
    QDragEnterEvent enter(Center(grid, 2, 2), Qt::CopyAction | Qt::MoveAction, &dish, Qt::LeftButton, {});
    QApplication::sendEvent(grid.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    const QPoint target = Center(grid, 1, 3);
    QDragMoveEvent move(target, Qt::CopyAction | Qt::MoveAction, &dish, Qt::LeftButton, {});
    QApplication::sendEvent(grid.viewport(), &move);
    QVERIFY(move.isAccepted());
    QDropEvent drop(QPointF(target), Qt::CopyAction | Qt::MoveAction, &dish, Qt::LeftButton, {});
    QApplication::sendEvent(grid.viewport(), &drop);
    QDragLeaveEvent leave;
    QApplication::sendEvent(grid.viewport(), &leave);
    QMimeData empty;
    QDragEnterEvent refused(target, Qt::CopyAction, &empty, Qt::LeftButton, {});
    QApplication::sendEvent(grid.viewport(), &refused);
    QVERIFY(!refused.isAccepted());
    // The enter event already asks OnDragOver, which gives "over 2,2"; the move and the drop
    // follow at (1, 3). The final "over 1,3" comes from the data without text: the handler was
    // asked and said no.
    QCOMPARE(seen, (Lines({"over 2,2", "over 1,3", "drop 1,3 ごはん", "over 1,3"})));
}

void TstCtrlGrid::clearCellsResetsLookButKeepsSelectionInputAndFrame()
{
    for (const bool includeFixed : {false, true}) {
        TCtrlGrid grid;
        // One body cell and one fixed cell get the same settings, so each difference afterwards
        // comes from how the clear treats them.
        for (const TCell cell : {TCell{1, 1}, TCell{0, 0}}) {
            grid.SetText(cell.Col, cell.Row, QStringLiteral("x"));
            grid.SetColor(cell.Col, cell.Row, Qt::red);
            grid.SetReadOnly(cell.Col, cell.Row, true);
            grid.SetCanSelect(cell.Col, cell.Row, false);
            grid.SetImeMode(cell.Col, cell.Row, TImeMode::imHira);
            grid.SetCellFrameStyle(cell.Col, cell.Row, TCellFrameStyle::cfsButton);
            grid.SetDTFormatSet(cell.Col, cell.Row, {TDTFormat::dtRight});
            TCellInfo &info = grid.CellInfo(cell.Col, cell.Row);
            QFont bold = grid.font();
            bold.setBold(true);
            info.SetFont(bold);
            info.SetFontColor(Qt::green);
            info.SetRightLineWidth(3);
            info.SetRightLineColor(Qt::blue);
            info.SetRightLineStyle(Qt::DashLine);
            info.SetDisplayFormat(QStringLiteral("0.0"));
        }
        grid.ClearCells(includeFixed);
        const TCellInfo &body = grid.CellInfo(1, 1);
        QCOMPARE(body.Text(), QString());
        QCOMPARE(body.Color(), grid.Color());
        // What goes is the cell's content and look: text, colour, read-only flag and text format.
        // What stays is how the cell behaves and is framed: selectability, input mode and frame
        // style.
        QVERIFY(!body.ReadOnly());
        QVERIFY(body.DTFormatSet().IsEmpty());
        QVERIFY(!body.CanSelect());
        QCOMPARE(body.ImeMode(), TImeMode::imHira);
        QCOMPARE(body.CellFrameStyle(), TCellFrameStyle::cfsButton);
        // Font, text colour and lines go back to the grid's; the display format stays.
        QCOMPARE(body.Font(), grid.font());
        QCOMPARE(body.FontColor(), grid.FontColor());
        QCOMPARE(body.RightLineWidth(), grid.GridLineWidthEx());
        QCOMPARE(body.RightLineColor(), grid.GridLineColor());
        QCOMPARE(body.RightLineStyle(), grid.GridLineStyle());
        QCOMPARE(body.DisplayFormat(), QStringLiteral("0.0"));
        const TCellInfo &header = grid.CellInfo(0, 0);
        QCOMPARE(header.Text(), includeFixed ? QString() : QStringLiteral("x"));
        // A cleared fixed cell falls back to the grid's fixed colour and not to the colour of body
        // cells. Without includeFixed, the red and the text must survive.
        QCOMPARE(header.Color(), includeFixed ? grid.FixedColor() : QColor(Qt::red));
        // A fixed cell keeps its line colour and style through a clear.
        QCOMPARE(header.RightLineWidth(), includeFixed ? grid.GridLineWidthEx() : 3);
        QCOMPARE(header.RightLineColor(), QColor(Qt::blue));
        QCOMPARE(header.RightLineStyle(), Qt::DashLine);
        QCOMPARE(header.Font().bold(), !includeFixed);
    }
}

void TstCtrlGrid::optionsExKeepExclusivePairs()
{
    struct Case { const char *why; TOptionsEx before, asked, result; };
    using O = TOptionEx;
    // Each case sets `before`, then `asked`, and compares the outcome. When both range selections
    // are asked for, the one that was not set before wins: columns followed by columns and rows
    // leaves rows. The header and fixed-column options instead drop the selection that conflicts
    // with them.
    const Case cases[] = {
        {"column selection from the header drops whole rows", {}, {O::goeFixedColsRangeSel, O::goeRowsRangeSel},
         {O::goeFixedColsRangeSel}},
        {"row selection from the fixed column drops whole columns", {}, {O::goeFixedRowsRangeSel, O::goeColsRangeSel},
         {O::goeFixedRowsRangeSel}},
        {"rows asked after columns replace them", {O::goeColsRangeSel}, {O::goeColsRangeSel, O::goeRowsRangeSel},
         {O::goeRowsRangeSel}},
        {"columns asked after rows replace them", {O::goeRowsRangeSel}, {O::goeColsRangeSel, O::goeRowsRangeSel},
         {O::goeColsRangeSel}},
        {"other options pass untouched", {}, {O::goeOnExitChangeText, O::goeColsRangeSel},
         {O::goeOnExitChangeText, O::goeColsRangeSel}},
    };
    for (const Case &c : cases) {
        TDrawGridEx grid;
        // The earlier set matters because the grid decides between rows and columns by what is
        // new, so one call alone could not show the rule.
        grid.SetOptionsEx(c.before);
        grid.SetOptionsEx(c.asked);
        QVERIFY2(grid.OptionsEx() == c.result, c.why);
    }
}

void TstCtrlGrid::mergedBlockPaintsAsOneCell()
{
    TCtrlGrid grid;
    grid.SetFixedRowsEx(0);
    grid.SetColCountEx(3);
    grid.SetRowCountEx(6);
    grid.SetColWidth(0, 48);
    grid.SetColWidth(1, 120);
    grid.resize(260, 200);
    const QColor breakfast(0xDD, 0xFF, 0xFF);
    grid.CreateControl(0, 0, 0, 2, cckMerged);
    grid.SetText(0, 0, QStringLiteral("朝食"));
    grid.SetColor(0, 1, breakfast); // through the block to its anchor
    // Puts the current cell in the far corner, so its highlight does not colour the pixels probed
    // below.
    grid.SetCurrentCell(2, 5);
    QVERIFY(ShowActive(grid));
    const QImage image = grid.viewport()->grab().toImage();

    // The grid line under row 0 runs at y = 24: inside the block it is not drawn, in the
    // column beside it (a normal cell) it is.
    const int lineY = grid.RowHeight(0);
    // x = 24 is the middle of the 48-pixel column, clear of the borders at its sides.
    QCOMPARE(image.pixel(24, lineY), breakfast.rgb());
    QCOMPARE(image.pixel(grid.CellRect(1, 0).center().x(), lineY), grid.GridLineColor().rgb());
    // The block ends with a line of its own below row 2.
    const int blockBottom = grid.CellRect(0, 0).bottom() + 1;
    // Three rows and the two lines between them: 3 * 24 + 2 = 74. QRect::bottom() is the last row
    // of pixels inside, so the line below needs the extra 1.
    QCOMPARE(blockBottom, 3 * grid.RowHeight(0) + 2);
    QCOMPARE(image.pixel(24, blockBottom), grid.CellInfo(0, 0).BottomLineColor().rgb());
    // The label is drawn once, near the top of the block (text pixels differ from the fill;
    // the block's button edge lies outside the probed area).
    bool textAtTop = false;
    for (int y = 2; y < grid.RowHeight(0) && !textAtTop; ++y)
        for (int x = 2; x < 46 && !textAtTop; ++x)
            textAtTop = image.pixel(x, y) != breakfast.rgb();
    QVERIFY(textAtTop);
    bool textBelow = false;
    // Scans the block from just below the first row to just above its end. A label painted once
    // per covered row would leave text pixels here.
    for (int y = grid.RowHeight(0) + 2; y < blockBottom - 2 && !textBelow; ++y)
        for (int x = 2; x < 46 && !textBelow; ++x)
            textBelow = image.pixel(x, y) != breakfast.rgb();
    QVERIFY(!textBelow);
}

void TstCtrlGrid::autoRowHeightHoldsTheWrappedText_data()
{
    // minLines is a lower bound, since the exact number of lines depends on the font in use.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<int>("minLines");
    // At 60 px a run without blanks has no word to break at: it must break anywhere, and the
    // row must grow to every line it is painted with.
    QTest::newRow("36 letters without a blank") << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") << true << 4;
    QTest::newRow("Japanese text") << QStringLiteral("ほうれん草のお浸しと卵焼きと味噌汁") << true << 3;
    QTest::newRow("a single-line cell keeps one line") << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") << false << 1;
}

void TstCtrlGrid::autoRowHeightHoldsTheWrappedText()
{
    QFETCH(QString, text);
    QFETCH(bool, multiLine);
    QFETCH(int, minLines);
    TCtrlGrid grid;
    grid.SetFixedRowsEx(0);
    grid.SetFixedColsEx(0);
    grid.SetColCountEx(1);
    grid.SetRowCountEx(2);
    grid.SetColWidth(0, 60);
    grid.resize(120, 400);
    grid.SetText(0, 0, text);
    // The format comes from the grid: the row must be measured with the same formats it is painted with.
    grid.SetGridDTFormat(multiLine ? TDTFormatSet{TDTFormat::dtLeft, TDTFormat::dtVTop, TDTFormat::dtMultiLine}
                                   : TDTFormatSet{TDTFormat::dtLeft, TDTFormat::dtVTop});
    // Switched on after the text, width and format are set, so the height is tested against the
    // final settings.
    grid.SetAutoRowSize(true);
    // Moves the selection to row 1; a dark highlight over row 0 would be taken for text by the
    // pixel scan.
    grid.SetCurrentCell(0, 1);
    QVERIFY(ShowActive(grid));
    const int lineHeight = grid.fontMetrics().lineSpacing();
    const int rowHeight = grid.RowHeight(0);
    QVERIFY2(rowHeight >= minLines * lineHeight, qPrintable(QStringLiteral("row %1 px").arg(rowHeight)));
    // Only for the single-line case: the row may be taller than a line, but must stay clearly
    // below what two lines need.
    QVERIFY2(multiLine || rowHeight < 2 * lineHeight + 8, qPrintable(QStringLiteral("row %1 px").arg(rowHeight)));

    // The painting clips to the row: its last line of text is there only when the row holds it.
    const QImage image = grid.viewport()->grab().toImage();
    int lowestText = -1;
    // Walks from top to bottom and overwrites the result, so it ends as the lowest y with a dark
    // pixel. The outer columns are skipped to keep grid lines from counting as text.
    for (int y = 0; y < rowHeight - 1; ++y)
        for (int x = 2; x < 56; ++x)
            if (qGray(image.pixel(x, y)) < 128)
                lowestText = y;
    // The ink must reach into the last expected line. For four lines of, say, 16 pixels, it has to
    // go below y = 48; a row that wraps but cuts the last line would fail.
    QVERIFY2(lowestText > (minLines - 1) * lineHeight,
             qPrintable(QStringLiteral("text down to %1, row %2").arg(lowestText).arg(rowHeight)));
}

void TstCtrlGrid::aSingleLineTooWideForItsCellEndsInAnEllipsis()
{
    TCtrlGrid grid;
    grid.SetFixedRowsEx(0);
    grid.SetFixedColsEx(0);
    grid.SetColCountEx(2);
    grid.SetRowCountEx(2);
    grid.SetColWidth(0, 61);
    grid.resize(200, 100);
    grid.SetText(0, 0, QStringLiteral("ほうれん草のお浸しと卵焼き"));
    // Keeps the selection off the tested cell, whose highlight would count as ink.
    grid.SetCurrentCell(1, 1);
    QVERIFY(ShowActive(grid));
    const QImage image = grid.viewport()->grab().toImage();
    // The text stops at the last whole character and an ellipsis: the ink ends before the
    // cell's last pixels instead of running into its edge, where a clipped character would be.
    const QRect cell = grid.CellRect(0, 0);
    // Starts at -1 for a cell without ink. The first check below needs this: an empty cell would
    // otherwise pass the test for a free right edge.
    int rightmostInk = -1;
    for (int y = cell.top() + 1; y < cell.bottom(); ++y)
        for (int x = cell.left(); x < cell.right(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                rightmostInk = std::max(rightmostInk, x);
    // Asks for ink beyond the middle, so text that was cut far too early fails as well.
    QVERIFY2(rightmostInk > cell.left() + cell.width() / 2, "the text is drawn");
    QVERIFY2(rightmostInk < cell.right() - 3, qPrintable(QStringLiteral("ink at %1, cell ends at %2")
                                                             .arg(rightmostInk).arg(cell.right())));
}

namespace {

// What a fitted column needs for a text: the widest line and the margins, as the grid measures.
int NeededWidth(const TDrawGridEx &grid, const QString &text)
{
    // Lines are measured one by one and the widest counts, so a header with lines of 50 and 8
    // pixels needs 50 plus the margins and 2. The sum has to change together with the grid's own
    // measuring.
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, grid.fontMetrics().horizontalAdvance(line));
    return widest + grid.Margins().LeftMargin + grid.Margins().RightMargin + 2;
}

// A grid of one header row over the given body texts in column 0; column 1 stays narrow.
void FillColumn(TCtrlGrid &grid, const QString &header, const QStringList &texts)
{
    grid.SetColCountEx(2);
    // The rows must exist before the texts are set, because SetText() fails outside the grid. The
    // extra row is the header, so texts[0] goes to row 1.
    grid.SetRowCountEx(static_cast<int>(texts.size()) + 1);
    grid.CellInfo(0, 0).SetDTFormatSet({TDTFormat::dtCenter, TDTFormat::dtVMid, TDTFormat::dtMultiLine});
    // Leaves the header room for two lines of text, which the case with a line break needs.
    grid.SetRowHeight(0, 40);
    grid.SetText(0, 0, header);
    for (int row = 1; row <= texts.size(); ++row)
        grid.SetText(0, row, texts[row - 1]);
}

} // namespace

void TstCtrlGrid::fittedColumnTakesItsWidestTextWithinItsLimits_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("maxWidth");
    QTest::addColumn<QString>("decisive");   // the text whose width the column takes; empty: the minimum
    QTest::addColumn<bool>("limited");       // the limit, not a text, decides
    const QString dish = QStringLiteral("スパゲッティ（ミートソース）");
    QTest::newRow("short texts keep the minimum") << QStringLiteral("ID") << QStringList{QStringLiteral("1"), QStringLiteral("22")} << 300 << QString() << false;
    QTest::newRow("the widest body text") << QStringLiteral("料理名") << QStringList{QStringLiteral("おでん"), dish, QStringLiteral("ポトフ")} << 400 << dish << false;
    QTest::newRow("a two-line header counts its wider line")
        << QStringLiteral("食塩相当量\ng") << QStringList{QStringLiteral("1.2")} << 300 << QStringLiteral("食塩相当量") << false;
    QTest::newRow("the limit stops a longer text") << QStringLiteral("料理名") << QStringList{QStringLiteral("おでん"), dish} << 90
                                                   << QString() << true;
}

void TstCtrlGrid::fittedColumnTakesItsWidestTextWithinItsLimits()
{
    QFETCH(QString, header);
    QFETCH(QStringList, texts);
    QFETCH(int, maxWidth);
    QFETCH(QString, decisive);
    QFETCH(bool, limited);
    TCtrlGrid grid;
    // Without fixed columns, column 0 is an ordinary body column with a fixed header cell above
    // it.
    grid.SetFixedColsEx(0);
    FillColumn(grid, header, texts);
    constexpr int MinWidth = 40;
    grid.SetColFitWidth(0, MinWidth, maxWidth);
    // Read from left to right: the limit wins if it was reached, an empty decisive text means the
    // minimum, and otherwise the width is measured from that text.
    const int expected = limited ? maxWidth : decisive.isEmpty() ? MinWidth : NeededWidth(grid, decisive);
    QCOMPARE(grid.ColWidth(0), expected);
    // Fitting is set per column, so the neighbour has to keep its default width.
    QCOMPARE(grid.ColWidth(1), grid.DefaultColWidth());
    // Nothing is cut below the limit; at the limit the cut text is there whole for its tooltip.
    for (int row = 0; row <= texts.size(); ++row) {
        const QString text = row == 0 ? header : texts[row - 1];
        // A text that fits exactly is not cut, hence the strict comparison. Without it, the widest
        // text would count as cut in the very column made for it.
        const bool cut = NeededWidth(grid, text) > grid.ColWidth(0);
        QCOMPARE(grid.CutText(0, row), cut ? text : QString());
        // Cut cells are allowed only in the case where the limit decides the width.
        QVERIFY(limited || !cut);
    }
}

void TstCtrlGrid::fittedColumnsFollowEditsTheClientAndTheUsersDrag()
{
    TCtrlGrid grid;
    grid.SetFixedColsEx(0);
    FillColumn(grid, QStringLiteral("料理名"), {QStringLiteral("おでん"), QStringLiteral("ポトフ")});
    grid.SetColWidth(1, 50);
    grid.SetColFitWidth(0, 30, 500);
    // The last argument makes column 1 the one that takes up spare room. Its own need is fixed at
    // 50, which the hint is compared with below.
    grid.SetColFitWidth(1, 50, 50, true);
    grid.resize(400, 200);
    QVERIFY(ShowActive(grid));
    const int narrow = grid.ColWidth(0);
    QCOMPARE(narrow, NeededWidth(grid, QStringLiteral("料理名")));
    // The fill column takes the rest of the client; the hint asks only for the fitted widths.
    QCOMPARE(grid.Geometry().TotalWidth(), grid.ClientWidth());
    // The hint counts column 1 with 50 pixels, while the total holds its stretched width. If it
    // was stretched to 250, the hint is 200 lower than the total, plus the two frame edges and the
    // room for a scroll bar.
    const int frame = grid.sizeHint().width() - grid.Geometry().TotalWidth();
    QCOMPARE(frame, 2 * grid.frameWidth() + grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid) -
                        (grid.ColWidth(1) - 50));

    // A longer text widens the column once the fill of texts is over, and the hint with it.
    const QSize hintBefore = grid.sizeHint();
    grid.SetText(0, 2, QStringLiteral("きのこの和風スパゲッティ"));
    // The new width is worked out from the event loop and not inside SetText(), so the events have
    // to run before it is checked.
    QCoreApplication::processEvents();
    QCOMPARE(grid.ColWidth(0), NeededWidth(grid, QStringLiteral("きのこの和風スパゲッティ")));
    // Hint and column must grow by the same amount; the fill column's shrinking must not show in
    // the hint.
    QCOMPARE(grid.sizeHint().width() - hintBefore.width(), grid.ColWidth(0) - narrow);
    QCOMPARE(grid.Geometry().TotalWidth(), grid.ClientWidth());
    grid.resize(600, 200);
    QCOMPARE(grid.Geometry().TotalWidth(), grid.ClientWidth());

    // A border the user drags keeps the user's width whatever is typed next.
    grid.SetOptions({TGridOption::goColSizing});
    const QRect header = grid.CellRect(0, 0);
    // QRect::right() is the last pixel inside the cell, so one more lands on the grid line, where
    // the drag has to begin.
    const QPoint border(header.right() + 1, header.center().y());
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, border);
    QTest::mouseMove(grid.viewport(), border + QPoint(30, 0));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, border + QPoint(30, 0));
    const int dragged = grid.ColWidth(0);
    // Dragging ends the fitting for this column. If it stayed on, the long text set next would
    // widen the column again.
    QVERIFY(!grid.ColFitsWidth(0));
    grid.SetText(0, 1, QStringLiteral("ほうれん草のお浸しと卵焼きと味噌汁と焼き鮭"));
    QCoreApplication::processEvents();
    QCOMPARE(grid.ColWidth(0), dragged);
}

void TstCtrlGrid::aCutCellShowsItsWholeTextAsTooltip()
{
    TCtrlGrid grid;
    grid.SetFixedColsEx(0);
    const QString whole = QStringLiteral("エネルギーの摂取量は目標に近く、よく整っています。");
    FillColumn(grid, QStringLiteral("コメント"), {whole, QStringLiteral("短い")});
    // The limit of 120 pixels is far too narrow for the long comment but enough for the short one,
    // which gives one cut and one whole cell.
    grid.SetColFitWidth(0, 40, 120);
    grid.resize(300, 200);
    QVERIFY(ShowActive(grid));
    // The help event is what the desktop sends once the mouse rests over the viewport.
    const auto restOn = [&grid](int row) {
        const QPoint pos = grid.CellRect(0, row).center();
        QHelpEvent help(QEvent::ToolTip, pos, grid.viewport()->mapToGlobal(pos));
        QCoreApplication::sendEvent(grid.viewport(), &help);
    };
    restOn(1);
    QVERIFY(QToolTip::isVisible());
    // Only asks that the whole text is contained, so the tooltip may add something around it.
    QVERIFY2(QToolTip::text().contains(whole), qPrintable(QToolTip::text()));
    QToolTip::hideText();
    // A tooltip can take a moment to vanish. Waiting here keeps the first one from being mistaken
    // for a tooltip on the short text.
    QTRY_VERIFY(!QToolTip::isVisible());
    restOn(2);
    QVERIFY(!QToolTip::isVisible());
}

void TstCtrlGrid::windowOpensWideEnoughForItsFittedGridWithinTheScreen()
{
    const int available = QGuiApplication::primaryScreen()->availableGeometry().width();
    // The first width gives a grid of about 3 * 150 = 450 pixels, which fits an ordinary screen.
    // The second makes each column as wide as the screen, so the need is about three times what is
    // available.
    for (const int columnWidth : {150, available}) {
        QDialog window;
        auto *grid = new TCtrlGrid(&window);
        grid->SetColCountEx(3);
        for (int col = 0; col < 3; ++col)
            grid->SetColFitWidth(col, columnWidth, columnWidth);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        // Deliberately too narrow for either grid, so the window has to grow. The height of 150
        // must come through unchanged.
        window.resize(200, 150);
        // Called before the first show(), so the window opens at its final width.
        OpenWideEnough(window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Exactly what the grid lacked, or the whole screen when it lacks more.
        if (3 * columnWidth + 100 < available)
            QCOMPARE(grid->width(), grid->sizeHint().width());
        else
            QCOMPARE(window.width(), available);
        QCOMPARE(window.height(), 150);
        // Shown again it keeps a width the user chose beyond the need.
        window.hide();
        // Adds 100 pixels only in the narrow case; in the other the window already fills the
        // screen and keeps its width.
        window.resize(window.width() + (columnWidth < 200 ? 100 : 0), 150);
        const int chosen = window.width();
        window.show();
        QCOMPARE(window.width(), chosen);
    }
}

void TstCtrlGrid::errorFormListsOneRowPerLine()
{
    TErrorMessageForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("エラーメッセージ"));
    QCOMPARE(form.Label1()->text(), QStringLiteral("以下の不具合がありますが、処理を継続しますか？"));
    QCOMPARE(form.btnOK()->text(), QStringLiteral("OK"));
    QCOMPARE(form.btnCancel()->text(), QStringLiteral("ｷｬﾝｾﾙ"));
    QVERIFY(form.btnOK()->isDefault());
    // The list is there to be read, so the grid's cut, copy, paste and delete menu is switched
    // off.
    QVERIFY(!form.ctgErrors()->EnabledPopupMenu());

    form.SetErrors(QStringList{QStringLiteral("開始時間が00:00でありません。"),
                               QStringLiteral("07:00と、07:30との間に時間差があります。"),
                               QStringLiteral("終了時間が24:00でありません。")});
    TCtrlGrid *grid = form.ctgErrors();
    QCOMPARE(grid->RowCountEx(), 3);
    // Row 1 holds the second message, so this grid has no header row and the messages start at row
    // 0.
    QCOMPARE(grid->Text(0, 1), QStringLiteral("07:00と、07:30との間に時間差があります。"));
    // A grid cannot have 0 rows, so an empty list leaves one row with an empty text. That also
    // shows that the earlier messages are wiped.
    form.SetErrors(Lines({}));
    QCOMPARE(grid->RowCountEx(), 1);
    QCOMPARE(grid->Text(0, 0), QString());

    // open() returns at once, while exec() would block the test until someone pressed a button.
    form.open();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The column fills the client area apart from one pixel, which is left for the line at its
    // right edge.
    QCOMPARE(grid->ColWidth(0), grid->ClientWidth() - 1);
    QVERIFY(!grid->verticalScrollBar()->isVisible()); // one row fits: no scroll bar
    QVERIFY(!grid->horizontalScrollBar()->isVisible());
    QTest::mouseClick(form.btnCancel(), Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QVERIFY(!form.isVisible());
    // The same form is opened a second time, so the earlier rejection must not stick to it.
    form.open();
    QTest::mouseClick(form.btnOK(), Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Accepted));

    // With nothing to report, no window is created, so callers have to expect null.
    QVERIFY(TErrorMessageForm::ShowProblems(nullptr, {}) == nullptr);
    // Held in a QPointer because the form deletes itself; a plain pointer would dangle after
    // close() and could not be tested.
    QPointer<TErrorMessageForm> shown = TErrorMessageForm::ShowProblems(nullptr, {QStringLiteral("Sv1の値")});
    QVERIFY(shown && shown->isVisible());
    shown->close();
    QTRY_VERIFY(shown.isNull()); // frees itself once closed
}

// Supplies main() with a QApplication and runs the private slots in the order they are declared.
// The .moc include below is needed because the class with Q_OBJECT lives in this .cpp file.
QTEST_MAIN(TstCtrlGrid)
#include "tst_ctrlgrid.moc"
