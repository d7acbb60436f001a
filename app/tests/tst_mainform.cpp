// The main window on the offscreen platform: the menu grid's rows, merged labels and colours,
// adding by button, drops from the tree and within the grid, cell edits, day tabs, popups,
// the file menu's questions and messages.

// own
#include "app/cooktree.h"
#include "app/dragcookdata.h"
#include "app/mainform.h"

// lower layers
#include "core/fileutils.h"
#include "model/masterbackup.h"
#include "model/commentmaster.h"
#include "masters/masterwindows.h"
#include "ui/controls/emrdbllinebutton.h"
#include "ui/controls/emrescfuncbuttons.h"
#include "masters/mstcommentclassesform.h"
#include "masters/mstcookform.h"
#include "model/servcookbean.h"
#include "testsupport/dishes.h"
#include "testsupport/scripteddialogs.h"
#include "ui/controls/messagedisplay.h"
#include "ui/grid/ctrlgrid.h"

// Qt
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// std
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <utility>

using namespace mirume;

namespace {

// Shared by the tests as the default data folder, so nothing may be written into it. A test that
// changes a master file copies this folder, or builds its own data folder, inside a QTemporaryDir
// first.
const std::string FixtureFolder = std::string(TEST_DATA_DIR) + "/masters";

// One message as the handler set in init() received it. The parent widget is dropped, since the
// checks look at the kind and the text.
struct TShown
{
    TMessageDisplay::TKind Kind;
    QString Text;
};

// Reads the tab texts left to right. For the day tabs the list ends with the (新規) tab, so a record
// of n days gives n + 1 captions.
QStringList Captions(const QTabBar *tabs)
{
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    return captions;
}

// Reads one column from top to bottom over all rows, so comparing the result with a full list also
// checks the row count.
QStringList Column(const TCtrlGrid *grid, int col)
{
    QStringList texts;
    for (int row = 0; row < grid->RowCountEx(); ++row)
        texts << grid->Text(col, row);
    return texts;
}

// Test texts are UTF-8 literals; the strict casts want the conversion spelled out.
QStringList Texts(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromUtf8(text);
    return list;
}

// Drops the way a finished drag arrives: enter, then drop, on the grid's viewport, where the
// scroll area receives its mouse and drag events. Returns whether the grid took the enter.
bool DropAt(TCtrlGrid *grid, QMimeData *data, QPoint pos)
{
    // Both actions are offered, so the receiver is free to pick copy or move. The enter event has
    // to be sent first and be accepted, because Qt delivers a drop only to a widget that took the
    // enter; a refused enter therefore ends the helper here with false. The true at the end speaks
    // of the enter alone: what the drop did is for the caller to check.
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(pos), actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &drop);
    return true;
}

// The point is in viewport coordinates, which is what DropAt, the simulated mouse presses and
// GridDragData are given.
QPoint CellCenter(const TCtrlGrid *grid, int col, int row)
{
    return grid->CellRect(col, row).center();
}

} // namespace

// Each test calls Open() for a window over a data folder, then drives it through its widgets, its
// actions or its model, and compares grid, tabs, model and files with what is expected. Dialog
// questions are answered and recorded by FDialogs, messages are collected in FShown. QtTest runs
// init() before and cleanup() after each test function, and again for each row of a data-driven
// one, so these two lists start empty every time. The slots ending in _data supply those rows.
class TstMainForm : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TMainModel> FModel;   // outlives the window, as at start-up
    // Holds references to *FModel and to FDialogs, so it has to be destroyed before either is
    // replaced or destroyed. Open() and cleanup() reset it first for that reason.
    std::unique_ptr<TMainForm> FForm;
    // Messages in the order they came. Tests that count them either clear the list before the step
    // of interest or remember its size.
    std::vector<TShown> FShown;
    // Plays the user for questions and file choices and keeps a record of what was asked. The
    // record grows during a whole test, also across several Open() calls, so counts are compared
    // with earlier counts or with the running total.
    test::TScriptedDialogs FDialogs;
    bool FLoaded = false;   // what the last Open's RecoverMasters answered
    using TKind = test::TScriptedDialogs::TKind;
    using A = TDialogs::TAnswer;

    // The yes/no and OK/cancel questions asked, oldest first.
    QStringList Asked() const
    {
        // Picks the two kinds out of the full record and keeps their order. The save question is a
        // YesNoCancel and is left out, which lets a test prove that one question was asked in
        // place of the other.
        QStringList texts;
        for (const test::TScriptedDialogs::TAsked &asked : FDialogs.Asked())
            if (asked.Kind == TKind::YesNo || asked.Kind == TKind::OkCancel)
                texts << asked.Text;
        return texts;
    }
    // Has the texts of the YesNoCancel kind. The question about an unreadable master at start-up
    // is of the same kind, so this list means the save question only where the masters loaded.
    QStringList SaveAsked() const { return FDialogs.Texts(TKind::YesNoCancel); }
    // The title as the desktop gets it, the modified mark in place of [*]; the desktop then
    // adds the application's name, so the window must not.
    static QString ShownTitle(QWidget &window) { return window.windowHandle()->title(); }
    // Sets standing answers for both two-way kinds at once; for an OK/cancel question Yes stands
    // for OK and No for cancel. Tests call it again midway to turn a refusal into consent.
    void AnswerQuestions(bool yes)
    {
        FDialogs.AnswerAlways(TKind::YesNo, yes ? A::Yes : A::No).AnswerAlways(TKind::OkCancel, yes ? A::Yes : A::No);
    }

    // A window over the fixture masters whose questions and messages are answered here.
    TMainForm &Open(const std::string &dataFolder = FixtureFolder, const std::string &resourceFolder = {})
    {
        // The old window refers to the old model, which the assignment to FModel below destroys.
        // Destroying the window first keeps it from ever holding a dangling reference.
        FForm.reset();
        // The steps of start-up after the data folder, which a fixture folder must not get.
        auto session = std::make_unique<TRecordSession>();
        // Loading happens before there is a window, so its notes are collected here and shown once
        // the form exists.
        TStartupNotes notes;
        // With no resource folder given, the data folder serves as both. Tests that need shipped
        // defaults to fall back on pass a separate one.
        session->Load(dataFolder, resourceFolder.empty() ? dataFolder : resourceFolder, notes);
        FModel = std::make_unique<TMainModel>(std::move(session));
        FForm = std::make_unique<TMainForm>(*FModel, FDialogs);
        FForm->ShowStartupNotes(notes);
        // May ask about a master that could not be read, so a test expecting that question must
        // script the answer before it calls Open(). The result is kept because Open() itself
        // returns the form in either case.
        FLoaded = FForm->RecoverMasters();
        FForm->show();
        // A window that is not exposed in time gives a warning and the test goes on. Showing it
        // also creates the native window that ShownTitle() reads through windowHandle().
        if (!QTest::qWaitForWindowExposed(FForm.get()))
            qWarning("the main window was not exposed");
        return *FForm;
    }

    // The tree node of dish `dish` under division `division`, as the model indexes it.
    QModelIndex TreeIndex(int division, int dish = -1)
    {
        // Positions are those of the tree as it stands for the current meal tab. With the second
        // tab chosen, (0, 0) is 野菜サラダ and (1, 0) is 味噌汁; leaving out the dish gives the division
        // node itself.
        QAbstractItemModel *model = FForm->trvCooks()->model();
        const QModelIndex top = model->index(division, 0);
        return dish < 0 ? top : model->index(dish, 0, top);
    }

    // What the tree hands a drag of that node: QTreeWidget asks the view's own mimeData().
    std::unique_ptr<QMimeData> TreeDrag(int division, int dish)
    {
        // QAbstractItemModel::mimeData() hands over a new object that the caller owns, hence the
        // unique_ptr. It is null for a division node, which is how the drop test proves that such
        // a node cannot be dragged.
        return std::unique_ptr<QMimeData>(FForm->trvCooks()->model()->mimeData({TreeIndex(division, dish)}));
    }

    // Reads the names from the model, not from the grid, so a test can tell a wrong model from a
    // wrong display. Days count from 0, but meals count from 1: 1 is breakfast, 2 lunch, 3 dinner.
    // Meal(1, 3) is therefore the dinner of the second day.
    std::vector<std::string> Meal(int day, int meal)
    {
        std::vector<std::string> names;
        for (const auto &d : FForm->Model().Menu().Day(day).GetMeal(meal))
            names.push_back(d->FCookName);
        return names;
    }

private slots:
    // Gives the next test a blank record and default answers: Yes or OK to two-way questions,
    // 保存しない to the save question. A test changes just the answers it is about.
    void init()
    {
        FShown.clear();
        // Replacing the whole object drops the recorded questions and the scripted answers of the
        // previous test. No window refers to it at this point, since cleanup() has destroyed the
        // last one.
        FDialogs = test::TScriptedDialogs();
        AnswerQuestions(true);
        FDialogs.AnswerAlways(TKind::YesNoCancel, A::No);   // 保存しない
        // The handler captures this and writes into FShown, so it must be taken out again in
        // cleanup() before the test object goes away.
        TMessageDisplay::SetHandler([this](QWidget *, TMessageDisplay::TKind kind, const QString &text) {
            FShown.push_back({kind, text});
        });
    }

    void cleanup()
    {
        // The window goes while the handler is still set, so a message raised during its
        // destruction would land in FShown. The model stays until the next Open() replaces it.
        FForm.reset();
        TMessageDisplay::SetHandler({});
    }

    // The base case of the row rule: a meal has one row for each dish plus one empty row to add
    // to. With no dishes that is 3 × (0 + 1) = 3 rows.
    void AnEmptyDayShowsOneBlankReadOnlyRowPerMeal()
    {
        TMainForm &form = Open();
        // No message at start-up means the fixture masters loaded without a note; a broken fixture
        // shows up here first.
        QVERIFY(FShown.empty());
        TCtrlGrid *grid = form.ctgMenu();
        QCOMPARE(ShownTitle(form), QStringLiteral("無題"));
        QCOMPARE(Captions(form.tbcMeals()), (QStringList{QStringLiteral("主食"), QStringLiteral("副菜")}));
        QCOMPARE(Captions(form.tbcDays()), (QStringList{QStringLiteral("1日目"), QStringLiteral("(新規)")}));
        QCOMPARE(grid->RowCountEx(), 3);
        QCOMPARE(Column(grid, 0), (QStringList{QStringLiteral("朝食"), QStringLiteral("昼食"), QStringLiteral("夕食")}));
        // Column 0 holds the meal label, column 1 the dish name, column 2 the ratio. An empty row
        // has no dish behind it, so neither of the two editable columns may take input there.
        for (int row = 0; row < 3; ++row) {
            QVERIFY(grid->Text(1, row).isEmpty());
            QVERIFY(grid->ReadOnly(1, row));
            QVERIFY(grid->ReadOnly(2, row));
        }
    }

    // Checks the row layout with dishes in it: breakfast takes 2 + 1 rows, lunch 0 + 1, dinner 1 +
    // 1, in all 6. Rows 0 and 1 are A and B, row 2 is breakfast's empty row, row 3 is lunch, row 4
    // is C and row 5 dinner's empty row.
    void TwoBreakfastsAndOneDinnerMakeSixRowsInThreeBlocks()
    {
        TMainForm &form = Open();
        TMenuModel &menu = form.Model().Menu();
        // The dishes go straight into the menu model. The grid must follow by itself, since
        // nothing here asks it to refresh.
        menu.AddDish(0, 1, test::Dish("A"));
        menu.AddDish(0, 1, test::Dish("B"));
        menu.AddDish(0, 3, test::Dish("C"));
        TCtrlGrid *grid = form.ctgMenu();
        QCOMPARE(grid->RowCountEx(), 6);
        QCOMPARE(Column(grid, 1), Texts({"A", "B", "", "", "C", ""}));
        QCOMPARE(Column(grid, 2), Texts({"1", "1", "", "", "1", ""}));
        struct Block { int first, last; QString label; QColor color; };
        const Block blocks[] = {
            {0, 2, QStringLiteral("朝食"), QColor(0xDD, 0xFF, 0xFF)},
            {3, 3, QStringLiteral("昼食"), QColor(0xFF, 0xFF, 0xDD)},
            {4, 5, QStringLiteral("夕食"), QColor(0xFF, 0xDD, 0xBB)},
        };
        // Puts the current cell at column 1 of row 0, away from the cells sampled below, which are
        // in column 2 of rows 2, 3 and 5.
        grid->SetCurrentCell(1, 0);
        const QImage picture = grid->viewport()->grab().toImage();
        for (const Block &b : blocks) {
            // The merged label is looked up from the last row of its block, and its text is read
            // there as well. The rectangle must span the block exactly: breakfast from 0 to 2,
            // dinner from 4 to 5.
            const TCellCtrl *merged = grid->ControlAt(0, b.last);
            QVERIFY(merged);
            QCOMPARE(merged->Rect.RowFr, b.first);
            QCOMPARE(merged->Rect.RowTo, b.last);
            QCOMPARE(grid->Text(0, b.last), b.label);
            // A pixel inside the ratio cell of the block's last (empty) row, clear of text and lines.
            const QRect cell = grid->CellRect(2, b.last);
            QCOMPARE(picture.pixelColor(cell.right() - 3, cell.bottom() - 3), b.color);
        }
        // Rows 1 and 4 carry the dishes B and C and can be edited. Rows 2, 3 and 5 are the empty
        // rows of the three meals.
        QVERIFY(!grid->ReadOnly(1, 1) && !grid->ReadOnly(2, 4));
        QVERIFY(grid->ReadOnly(1, 2) && grid->ReadOnly(1, 3) && grid->ReadOnly(2, 5));
    }

    // The button puts the tree's current dish into the meal of the grid's current row, behind the
    // dishes already there. The test also covers how the tree looks and when the button is
    // enabled.
    void AddingWhileOnALunchRowAppendsToLunch()
    {
        TMainForm &form = Open();
        // Gives lunch a dish of its own, so that appending can be told from replacing or inserting
        // in front. The rows are then: 0 breakfast's empty row, 1 L1, 2 lunch's empty row, 3
        // dinner's empty row.
        form.Model().Menu().AddDish(0, 2, test::Dish("L1"));
        form.tbcMeals()->setCurrentIndex(1);   // 副菜: サラダ (野菜サラダ, ポテトサラダ), 汁物 (味噌汁)
        TCookTree *tree = form.trvCooks();
        QCOMPARE(tree->topLevelItemCount(), 2);
        // Division nodes stand out in bold blue. A dish node shows its name followed by what it
        // counts for, and repeats the same text as its tooltip.
        QCOMPARE(tree->topLevelItem(0)->font(0).bold(), true);
        QCOMPARE(tree->topLevelItem(0)->foreground(0).color(), QColor(Qt::blue));
        QCOMPARE(tree->topLevelItem(0)->child(1)->text(0), QStringLiteral("ポテトサラダ   【副菜 1 - 主菜 0.5】"));
        QCOMPARE(tree->topLevelItem(0)->child(1)->toolTip(0), QStringLiteral("ポテトサラダ   【副菜 1 - 主菜 0.5】"));

        // A division is no dish, so there is nothing to add while one is current; moving on to a
        // dish underneath it enables the button.
        tree->setCurrentItem(tree->topLevelItem(0));
        QVERIFY(!form.btnAdd()->isEnabled());
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        QVERIFY(form.btnAdd()->isEnabled());
        form.ctgMenu()->SetCurrentCell(1, 1);   // breakfast's empty row is 0, lunch's dish row 1
        QTest::mouseClick(form.btnAdd(), Qt::LeftButton);
        QCOMPARE(Meal(0, 2), (std::vector<std::string>{"L1", "野菜サラダ"}));
        // The new dish takes row 2, which was lunch's empty row before, and breakfast stays empty.
        QCOMPARE(form.ctgMenu()->Text(1, 2), QStringLiteral("野菜サラダ"));
        QVERIFY(Meal(0, 1).empty());
    }

    // The (新規) tab stands for a day that is not in the record yet. Dropping a dish on its blank
    // grid makes the day, and the row under the mouse decides the meal.
    void ADropFromTheTreeOnTheNewTabCreatesDayTwo()
    {
        TMainForm &form = Open();
        form.tbcMeals()->setCurrentIndex(1);
        // With one day in the record, index 1 is the (新規) tab. It shows the same three empty rows
        // as an empty day.
        form.tbcDays()->setCurrentIndex(1);
        TCtrlGrid *grid = form.ctgMenu();
        QCOMPARE(grid->RowCountEx(), 3);

        QVERIFY2(!TreeDrag(0, -1), "a division node starts no drag");
        QMimeData text;
        text.setText(QStringLiteral("野菜サラダ"));
        QVERIFY2(!DropAt(grid, &text, CellCenter(grid, 1, 2)), "plain text is no dish");

        // The first dish of the second division, 味噌汁. TDragCookData::From() finds a dish in this
        // data, which is what sets it apart from the plain text refused above.
        std::unique_ptr<QMimeData> data = TreeDrag(1, 0);
        QVERIFY(TDragCookData::From(data.get()));
        // Row 2 of the blank grid is dinner, so the dish must arrive as meal 3 of day index 1.
        QVERIFY(DropAt(grid, data.get(), CellCenter(grid, 1, 2)));
        QCOMPARE(Captions(form.tbcDays()),
                 (QStringList{QStringLiteral("1日目"), QStringLiteral("2日目"), QStringLiteral("(新規)")}));
        // The index has not moved, but it now means the second day: the (新規) tab has been pushed
        // on to index 2.
        QCOMPARE(form.tbcDays()->currentIndex(), 1);
        QCOMPARE(Meal(1, 3), (std::vector<std::string>{"味噌汁"}));
        QCOMPARE(grid->Text(1, 2), QStringLiteral("味噌汁"));
        QCOMPARE(grid->Text(0, 2), QStringLiteral("夕食"));
    }

    // A tab has no rows to aim at, so the meal of a drop there comes from the grid: breakfast is
    // made current first, and the dish lands in the breakfast of the new day.
    void ADishDraggedOverTheDayTabs()
    {
        TMainForm &form = Open();
        form.tbcMeals()->setCurrentIndex(1);
        QTabBar *tabs = form.tbcDays();
        form.ctgMenu()->SetCurrentCell(1, 0);   // breakfast
        std::unique_ptr<QMimeData> data = TreeDrag(1, 0);
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        const QPointF onNew = tabs->tabRect(1).center();
        QDragEnterEvent enter(onNew.toPoint(), actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        // A tab bar is not a scroll area, so the events go to the widget itself and DropAt(),
        // which sends to a viewport, cannot be used.
        QApplication::sendEvent(tabs, &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(tabs->currentIndex(), 1);   // hovering opened the tab
        QDropEvent drop(onNew, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tabs, &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(Captions(tabs), (QStringList{QStringLiteral("1日目"), QStringLiteral("2日目"), QStringLiteral("(新規)")}));
        QCOMPARE(Meal(1, 1), (std::vector<std::string>{"味噌汁"}));
        // The day that was open before the drag must not receive the dish, even though the current
        // cell was set there.
        QVERIFY(Meal(0, 1).empty());

        QMimeData text;
        text.setText(QStringLiteral("味噌汁"));
        // Aimed at tab 0 while tab 1 is current, so that an unwanted switch of the tab would show
        // in the index check below.
        QDragEnterEvent plain(tabs->tabRect(0).center(), actions, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tabs, &plain);
        QVERIFY2(!plain.isAccepted(), "plain text is no dish");
        QCOMPARE(tabs->currentIndex(), 1);
    }

    // The rows before the drop are 0 A, 1 B, 2 breakfast's empty row, 3 lunch, 4 C, 5 dinner's
    // empty row. The columns after dropRow are the two meals expected afterwards, lunch staying
    // empty.
    void DraggingTheFirstBreakfastDish_data()
    {
        QTest::addColumn<int>("dropRow");
        QTest::addColumn<QStringList>("breakfast");
        QTest::addColumn<QStringList>("dinner");
        // Day: A B _ | _ | C _
        QTest::newRow("onto dinner: to the end of dinner") << 5 << Texts({"B"}) << Texts({"C", "A"});
        // Moving within one meal is a reorder: A is taken from the front and put at the end, so
        // there are still two dishes and not three.
        QTest::newRow("onto breakfast: to the end of breakfast") << 2 << Texts({"B", "A"}) << Texts({"C"});
    }

    // Takes dish A from row 0 to the row given. A drop within the grid moves the dish, leaving no
    // copy at its old place.
    void DraggingTheFirstBreakfastDish()
    {
        QFETCH(int, dropRow);
        QFETCH(QStringList, breakfast);
        QFETCH(QStringList, dinner);
        TMainForm &form = Open();
        TMenuModel &menu = form.Model().Menu();
        menu.AddDish(0, 1, test::Dish("A"));
        menu.AddDish(0, 1, test::Dish("B"));
        menu.AddDish(0, 3, test::Dish("C"));
        // Raw values count ten-thousandths, so 5000 is a ratio of 0.5. It differs from the 1 the
        // other dishes have, which lets the last check prove that the dish moved with its ratio
        // and was not made anew from its name.
        menu.SetRatio(0, 1, 0, Currency::FromRaw(5000));
        TCtrlGrid *grid = form.ctgMenu();

        // A press on an empty meal row arms no drag; one on a dish row does.
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, CellCenter(grid, 1, 3));
        // The button is released again before the next press, so the second check starts from an
        // idle grid.
        QVERIFY(!grid->Dragging());
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, CellCenter(grid, 1, 3));
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, CellCenter(grid, 1, 0));
        QVERIFY(grid->Dragging());
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, CellCenter(grid, 1, 0));

        // Builds the data a drag from this point would carry without starting a drag, because
        // QDrag::exec() would wait for a real mouse. The unique_ptr takes ownership of the result.
        std::unique_ptr<QMimeData> data(form.GridDragData(CellCenter(grid, 1, 0)));
        QVERIFY(data);
        QVERIFY2(!form.GridDragData(CellCenter(grid, 1, 2)), "an empty row has nothing to drag");
        QVERIFY(DropAt(grid, data.get(), CellCenter(grid, 1, dropRow)));
        QCOMPARE(Column(grid, 1).mid(0, breakfast.size()), breakfast);
        // Skips breakfast's dishes, its empty row and lunch's single empty row. Dropped on dinner,
        // breakfast is down to B and dinner starts at 1 + 2 = 3; dropped on breakfast, it still
        // has two dishes and dinner starts at 4.
        const int dinnerFirst = breakfast.size() + 2;
        QCOMPARE(Column(grid, 1).mid(dinnerFirst, dinner.size()), dinner);
        // A is the last dish of the meal it was dropped on: row 3 + 1 = 4 behind C in the first
        // case, row 1 behind B in the second.
        const int movedRow = dropRow == 5 ? dinnerFirst + 1 : 1;
        QCOMPARE(grid->Text(2, movedRow), QStringLiteral("0.5"));
    }

    // Column 1 is the name and column 2 the ratio. The cell is filled beforehand with the name A
    // and the ratio 0.5, so an expected "A" or "0.5" means that the typed text was refused and the
    // old value kept.
    void TypedRatiosAndNames_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a ratio") << 2 << QStringLiteral("0.25") << QStringLiteral("0.25");
        QTest::newRow("a ratio in its shortest decimal") << 2 << QStringLiteral("12.125") << QStringLiteral("12.125");
        QTest::newRow("a negative ratio is stored as 0") << 2 << QStringLiteral("-1") << QStringLiteral("0");
        QTest::newRow("letters keep the old ratio") << 2 << QStringLiteral("abc") << QStringLiteral("0.5");
        QTest::newRow("blanks restore the shown value") << 2 << QStringLiteral("   ") << QStringLiteral("0.5");
        QTest::newRow("a name as typed") << 1 << QStringLiteral("焼き鮭") << QStringLiteral("焼き鮭");
        QTest::newRow("a blank name keeps the old one") << 1 << QStringLiteral(" ") << QStringLiteral("A");
    }

    // Types into the cell editor as a user would and commits with Return, then compares both the
    // grid and the stored dish with the expected text.
    void TypedRatiosAndNames()
    {
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TMainForm &form = Open();
        form.Model().Menu().AddDish(0, 1, test::Dish("A"));
        form.Model().Menu().SetRatio(0, 1, 0, Currency::FromRaw(5000));
        TCtrlGrid *grid = form.ctgMenu();
        grid->setFocus();
        grid->SetCurrentCell(col, 0);
        // The editor widget is available once the grid is in editor mode, so this has to come
        // before InplaceEditor(). The focus and the current cell are set first because the editor
        // opens on the current cell.
        grid->SetEditorMode(true);
        QLineEdit *editor = grid->InplaceEditor();
        QVERIFY(editor);
        editor->setText(typed);
        QTest::keyClick(editor, Qt::Key_Return);
        // Return must close the editor in the refused cases too, so bad input cannot trap the user
        // in the cell.
        QVERIFY(!grid->EditorMode());
        QCOMPARE(grid->Text(col, 0), shown);
        // Asks for the text plus 4 pixels to fit into the cell, so that a longer value such as
        // 12.125 is not cut off.
        QVERIFY2(grid->fontMetrics().horizontalAdvance(shown) + 4 <= grid->CellRect(col, 0).width(), "shown whole");
        const TServCookBean &dish = *form.Model().Menu().Day(0).GetMeal(1).front();
        // Checks the model as well as the display: a refused value could look right in the grid
        // and still have been stored.
        QCOMPARE(QString::fromStdString(col == 1 ? dish.FCookName : TMainModel::RatioText(dish)), shown);
    }

    // Day numbers are positions and not names: after the second of three days goes, the third
    // becomes 2日目.
    void DeletingDayTwoOfThreeRenumbersTheTabs()
    {
        TMainForm &form = Open();
        TMenuModel &menu = form.Model().Menu();
        // A new record has one day; two more make three, and with the (新規) tab the bar has four
        // tabs.
        menu.AddDay();
        menu.AddDay();
        menu.AddDish(1, 1, test::Dish("day2"));
        menu.AddDish(2, 1, test::Dish("day3"));
        QCOMPARE(form.tbcDays()->count(), 4);
        form.tbcDays()->setCurrentIndex(1);

        // The popup's items are enabled or disabled when it is about to open. Emitting the signal
        // by hand runs that update without showing a menu.
        emit form.pumDays()->aboutToShow();
        QVERIFY(form.Action(QStringLiteral("pumDaysDeleteDay"))->isEnabled());
        AnswerQuestions(false);
        form.Action(QStringLiteral("pumDaysDeleteDay"))->trigger();
        // Compares the whole list, so it also proves that just this one question has been asked so
        // far.
        QCOMPARE(Asked(), QStringList{QStringLiteral("2日目の献立を一日分削除しますか？")});
        QCOMPARE(menu.DayCount(), 3); // cancelled

        AnswerQuestions(true);
        form.Action(QStringLiteral("pumDaysDeleteDay"))->trigger();
        QCOMPARE(menu.DayCount(), 2);
        QCOMPARE(Captions(form.tbcDays()),
                 (QStringList{QStringLiteral("1日目"), QStringLiteral("2日目"), QStringLiteral("(新規)")}));
        // The selection stays at index 1, and the grid must now show what had been the third day.
        // A grid that was not refreshed would still show day2.
        QCOMPARE(form.tbcDays()->currentIndex(), 1);
        QCOMPARE(form.ctgMenu()->Text(1, 0), QStringLiteral("day3"));
    }

    // A record keeps at least one day: with one day left, deleting is disabled in both popups,
    // while clearing the day or one of its meals remains possible.
    void TheLastDayCanOnlyBeCleared()
    {
        TMainForm &form = Open();
        form.Model().Menu().AddDish(0, 1, test::Dish("A"));
        form.Model().Menu().AddDish(0, 2, test::Dish("B"));
        form.ctgMenu()->SetCurrentCell(1, 0);
        emit form.pumDays()->aboutToShow();
        // The two popups update their items separately, so both have to be told that they are
        // about to open.
        emit form.pumGrid()->aboutToShow();
        QVERIFY(!form.Action(QStringLiteral("pumDaysDeleteDay"))->isEnabled());
        QVERIFY(!form.Action(QStringLiteral("pumGridDeleteDay"))->isEnabled());
        QVERIFY(form.Action(QStringLiteral("pumGridDelete"))->isEnabled());
        QVERIFY(form.Action(QStringLiteral("pumGridClearLunch"))->isEnabled());

        form.Action(QStringLiteral("pumGridClearLunch"))->trigger();
        // Several questions come up in this test, so the newest one is looked at. The standing
        // answer from init() agrees to it.
        QCOMPARE(Asked().last(), QStringLiteral("1日目献立の昼食をクリアします。\nよろしいですか？"));
        QVERIFY(Meal(0, 2).empty());
        QCOMPARE(Meal(0, 1), (std::vector<std::string>{"A"}));
        form.Action(QStringLiteral("pumDaysClearDay"))->trigger();
        QCOMPARE(Asked().last(), QStringLiteral("1日目の献立をクリアしますか？"));
        // The day is empty again, at one row per meal, and still there: one day tab plus (新規).
        QCOMPARE(form.ctgMenu()->RowCountEx(), 3);
        QCOMPARE(form.tbcDays()->count(), 2);

        // On the (新規) tab there is no day to act upon, so the deleting and clearing items must be
        // disabled.
        form.tbcDays()->setCurrentIndex(1);
        emit form.pumGrid()->aboutToShow();
        for (const char *name : {"pumGridDelete", "pumGridClearDay", "pumGridClearDinner", "pumGridDeleteDay"})
            QVERIFY2(!form.Action(QString::fromLatin1(name))->isEnabled(), name);
    }

    // Writes a record of three days, clears it and reads it back, then tries a file that is no
    // save file.
    void SaveClearAndOpenGoThroughTheSaveFile()
    {
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("work.mls"));
        TMainForm &form = Open();
        // The same path answers the choice made for saving and the later one for opening. It is
        // set again further down once path names another file.
        FDialogs.ChooseFileAlways(path);
        TMenuModel &menu = form.Model().Menu();
        menu.AddDay();
        menu.AddDay();
        menu.AddDish(2, 3, test::Dish("C"));
        form.Action(QStringLiteral("MM_File_Save"))->trigger();
        QVERIFY(FShown.empty());

        // The record was just saved, so there are no changes to lose, and クリア asks its own
        // question here instead of the save question.
        AnswerQuestions(false);
        form.Action(QStringLiteral("MM_File_Clear"))->trigger();
        QCOMPARE(Asked(), QStringList{QStringLiteral("献立、問診、診断結果のすべてをクリアしますがよろしいですか？")});
        QCOMPARE(menu.DayCount(), 3); // answered No
        AnswerQuestions(true);
        form.Action(QStringLiteral("MM_File_Clear"))->trigger();
        QCOMPARE(Captions(form.tbcDays()), (QStringList{QStringLiteral("1日目"), QStringLiteral("(新規)")}));

        form.Action(QStringLiteral("MM_File_Open"))->trigger();
        QVERIFY(FShown.empty());
        // Three days plus the (新規) tab. The dish in the last meal of the last day shows that the
        // file was read to its end.
        QCOMPARE(form.tbcDays()->count(), 4);
        QCOMPARE(form.tbcDays()->tabText(2), QStringLiteral("3日目"));
        QCOMPARE(Meal(2, 3), (std::vector<std::string>{"C"}));

        // A file that is no save file is refused with a message and changes nothing.
        QFile junk(dir.filePath(QStringLiteral("junk.mls")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("\x81");
        junk.close();
        path = junk.fileName();
        FDialogs.ChooseFileAlways(path);
        form.Action(QStringLiteral("MM_File_Open"))->trigger();
        // Nothing was shown in the steps before, so the one message belongs to the refused file.
        // The three days read before it are still there.
        QCOMPARE(FShown.size(), std::size_t{1});
        QCOMPARE(FShown.front().Kind, TMessageDisplay::TKind::Error);
        QCOMPARE(menu.DayCount(), 3);
    }

    // The answer travels as an int and is cast back to the enum in the test. The other columns say
    // whether the record has a file beforehand, whether the window closes, whether the file is
    // written, and whether a file dialog comes up.
    void ClosingWithChangesAsksWhetherToSave_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("hasFile");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("dialogAsked");
        QTest::newRow("キャンセル: the window stays, nothing written") << int(A::Cancel) << true << false << false << false;
        QTest::newRow("保存しない: closes, nothing written") << int(A::No) << true << true << false << false;
        QTest::newRow("保存 with a file: saved there, then closed") << int(A::Yes) << true << true << true << false;
        QTest::newRow("保存 without a file: the dialog chooses one") << int(A::Yes) << false << true << true << true;
    }

    // Covers the save question at closing, with and without a file to save to. Closing hides the
    // window without destroying it, which is why the form can be shown again and still be examined
    // afterwards.
    void ClosingWithChangesAsksWhetherToSave()
    {
        QFETCH(int, answer);
        QFETCH(bool, hasFile);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        QFETCH(bool, dialogAsked);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("yamada.mls"));
        TMainForm &form = Open();
        FDialogs.ChooseFileAlways(path);
        QVERIFY2(form.close(), "an unchanged record closes without a question");
        QVERIFY(SaveAsked().isEmpty());
        form.show();
        // Saving once gives the record a file of its own. That file is then deleted, so its
        // existence at the end proves that the closing wrote it again.
        if (hasFile) {
            form.Action(QStringLiteral("MM_File_Save"))->trigger();
            QCOMPARE(form.statusBar()->currentMessage(), path + QStringLiteral(" に保存しました。"));
            QFile::remove(path);
        }
        // Counted here because the save above may already have used the file dialog; what matters
        // below is whether the closing adds to the number.
        const int dialogs = FDialogs.Count(TKind::ChooseFile);
        // Adding the dish makes the record modified, which the title shows by the star behind the
        // file name, or behind 無題 while there is no file.
        form.Model().AddDish(test::Dish("A"), 0);
        QCOMPARE(ShownTitle(form), hasFile ? QStringLiteral("yamada.mls*") : QStringLiteral("無題*"));

        FDialogs.Answer(static_cast<A>(answer));
        QCOMPARE(form.close(), closed);
        QCOMPARE(SaveAsked(), QStringList{QStringLiteral("変更を保存しますか？")});
        QCOMPARE(form.isVisible(), !closed);
        QCOMPARE(QFile::exists(path), saved);
        QCOMPARE(FDialogs.Count(TKind::ChooseFile) > dialogs, dialogAsked);
        // The mark is taken off by saving alone. After 保存しない the window is closed, but the record
        // still counts as modified and still holds the dish.
        QCOMPARE(form.Model().Session().Modified(), !saved);
        QCOMPARE(Meal(0, 1), (std::vector<std::string>{"A"}));
    }

    // Opening another file and clearing both throw the current record away, so both must first ask
    // about unsaved changes.
    void OpenAndClearAskBeforeChangesAreLost()
    {
        QTemporaryDir dir;
        const QString other = dir.filePath(QStringLiteral("other.mls"));
        TMainForm &form = Open();
        FDialogs.ChooseFileAlways(other);
        form.Action(QStringLiteral("MM_File_Save"))->trigger();   // an empty record to open later
        form.Model().AddDish(test::Dish("A"), 0);

        // Cancel must stop the action altogether; the loop checks after each item that the dish is
        // still there.
        FDialogs.AnswerAlways(TKind::YesNoCancel, A::Cancel);
        for (const char *item : {"MM_File_Open", "MM_File_Clear"}) {
            form.Action(QString::fromLatin1(item))->trigger();
            QVERIFY2(Meal(0, 1) == std::vector<std::string>{"A"}, item);
        }
        QCOMPARE(SaveAsked().size(), 2);
        // One question is enough: with unsaved changes クリア asks about saving, and its own question
        // does not follow.
        QVERIFY2(Asked().isEmpty(), "with changes the save question replaces the clear question");

        // 保存しない lets the action go on: the dish is lost as agreed, and the empty record written
        // earlier is opened, unmodified and with its own name in the title.
        FDialogs.AnswerAlways(TKind::YesNoCancel, A::No);
        form.Action(QStringLiteral("MM_File_Open"))->trigger();
        QVERIFY(Meal(0, 1).empty());
        QVERIFY(!form.Model().Session().Modified());
        QCOMPARE(ShownTitle(form), QStringLiteral("other.mls"));
    }

    // 上書き保存 goes back to the record's own file, 名前を付けて保存 asks with it filled in,
    // and both become the file the next 上書き保存 writes; the desktop's keys reach each item.
    void TheFileMenuSavesWhereTheRecordCameFrom()
    {
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("yamada.mls"));
        const QString second = dir.filePath(QStringLiteral("yamada2.mls"));
        TMainForm &form = Open();
        form.activateWindow();
        // Qt delivers shortcuts through the active window, so the key presses below depend on this
        // wait.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        const auto press = [&form](Qt::Key key, Qt::KeyboardModifiers modifiers) { QTest::keyClick(&form, key, modifiers); };
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;

        // A new record has no file: 上書き保存 asks, with no name.
        FDialogs.ChooseFile(first);
        press(Qt::Key_S, ctrl);
        QCOMPARE(FDialogs.Count(TKind::ChooseFile), 1);
        QCOMPARE(FDialogs.Last().Choice.Mode, TFileChoice::TMode::Save);
        QCOMPARE(FDialogs.Last().Choice.InitialPath, QString());
        QVERIFY(QFile::exists(first));
        QCOMPARE(ShownTitle(form), QStringLiteral("yamada.mls"));

        // Now it has one: written there without a question.
        form.Model().AddDish(test::Dish("A"), 0);
        QCOMPARE(ShownTitle(form), QStringLiteral("yamada.mls*"));
        press(Qt::Key_S, ctrl);
        // The count has not grown since the first save, so this one went to the known file without
        // a dialog.
        QCOMPARE(FDialogs.Count(TKind::ChooseFile), 1);
        QVERIFY(!form.Model().Session().Modified());
        QCOMPARE(ShownTitle(form), QStringLiteral("yamada.mls"));

        // 名前を付けて保存 starts on the current file; the new one takes its place.
        form.Model().AddDish(test::Dish("B"), 0);
        // From here the two files differ: the first holds A, the second holds A and B. Reading the
        // first one back later must therefore give A alone.
        FDialogs.ChooseFile(second);
        press(Qt::Key_S, ctrl | Qt::ShiftModifier);
        QCOMPARE(FDialogs.Count(TKind::ChooseFile), 2);
        QCOMPARE(FDialogs.Last().Choice.InitialPath, first);
        QCOMPARE(ShownTitle(form), QStringLiteral("yamada2.mls"));
        FDialogs.ChooseFile(QString());   // a cancelled 名前を付けて保存 saves nothing
        form.Model().AddDish(test::Dish("C"), 0);
        press(Qt::Key_S, ctrl | Qt::ShiftModifier);
        QVERIFY(form.Model().Session().Modified());

        // 読み込み opens a file that 上書き保存 then writes back to.
        FDialogs.Answer(A::No).ChooseFile(first);
        press(Qt::Key_O, ctrl);
        QCOMPARE(Meal(0, 1), (std::vector<std::string>{"A"}));
        form.Model().AddDish(test::Dish("D"), 0);
        press(Qt::Key_S, ctrl);
        // The four choices are the first save, 名前を付けて保存, its cancelled repeat and the opening. The
        // save just made added none, because the file opened has become the record's own.
        QCOMPARE(FDialogs.Count(TKind::ChooseFile), 4);
        QCOMPARE(form.Model().Session().WorkFileName(), first.toStdString());
        QVERIFY(!form.Model().Session().Modified());

        // 終了 goes through the question about unsaved changes.
        form.Model().AddDish(test::Dish("E"), 0);
        FDialogs.Answer(A::Cancel);
        press(Qt::Key_Q, ctrl);
        QVERIFY(form.isVisible());
        FDialogs.Answer(A::No);
        form.Action(QStringLiteral("MM_File_Exit"))->trigger();
        QVERIFY(!form.isVisible());
        // The save question came up on opening, on Ctrl+Q and on the menu's 終了. The plain saves
        // asked nothing.
        QCOMPARE(SaveAsked().size(), 3);
    }

    // The tree adds with Enter, the grid deletes with Delete and opens its popup with Shift+F10,
    // so the main steps need no mouse.
    void KeyboardPathsOfTheTreeAndTheGrid()
    {
        TMainForm &form = Open();
        form.activateWindow();
        form.tbcMeals()->setCurrentIndex(1);
        TCookTree *tree = form.trvCooks();
        TCtrlGrid *grid = form.ctgMenu();
        // In an empty day the rows are 0 breakfast, 1 lunch, 2 dinner. The tree's Enter key aims
        // at this row just as the button does.
        grid->SetCurrentCell(1, 1);   // lunch
        tree->setFocus();
        tree->setCurrentItem(tree->topLevelItem(0));
        QTest::keyClick(tree, Qt::Key_Return);
        QVERIFY2(Meal(0, 2).empty(), "Enter on a division adds nothing");
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        QTest::keyClick(tree, Qt::Key_Return);
        // Key_Enter is the key of the number pad, Key_Return the main one; both must work. The
        // same dish may be in a meal twice.
        QTest::keyClick(tree, Qt::Key_Enter);
        QCOMPARE(Meal(0, 2), (std::vector<std::string>{"野菜サラダ", "野菜サラダ"}));

        grid->setFocus();
        grid->SetCurrentCell(1, 0);   // breakfast's empty row
        QTest::keyClick(grid, Qt::Key_Delete);
        // Delete on an empty row removes nothing; without this check it might take a dish of the
        // neighbouring meal.
        QCOMPARE(Meal(0, 2).size(), std::size_t{2});
        // Row 1 is now the first of lunch's two dishes. After it is gone, the second one moves up
        // into the same row, which is why the popup below still has a dish to delete.
        grid->SetCurrentCell(1, 1);
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(Meal(0, 2), (std::vector<std::string>{"野菜サラダ"}));

        QTest::keyClick(grid, Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY(form.pumGrid()->isVisible());
        QVERIFY2(form.Action(QStringLiteral("pumGridDelete"))->isEnabled(), "the popup is about the current row");
        // An open popup takes the mouse and keyboard input, so it is closed before the test ends.
        form.pumGrid()->close();
    }

    // Delete asks nothing, so what it removed comes back with 元に戻す, from the keyboard, the
    // 編集 menu or the grid's popup alike.
    void MenuEditsAreTakenBackAndDoneAgain()
    {
        TMainForm &form = Open();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QAction *undo = form.Action(QStringLiteral("MM_Edit_Undo"));
        QAction *redo = form.Action(QStringLiteral("MM_Edit_Redo"));
        QCOMPARE(undo->text(), QStringLiteral("元に戻す (&U)"));
        QCOMPARE(redo->text(), QStringLiteral("やり直し (&R)"));
        // The popup holds the same QAction objects as the menu, so their enabled state cannot
        // differ between the two places.
        QVERIFY(form.pumGrid()->actions().contains(undo) && form.pumGrid()->actions().contains(redo));
        QVERIFY(!undo->isEnabled() && !redo->isEnabled());

        // A and B go into breakfast, and deleting row 0 leaves B. Undo has to put A back in front
        // of B, not behind it.
        form.Model().AddDish(test::Dish("A"), 0);
        form.Model().AddDish(test::Dish("B"), 0);
        TCtrlGrid *grid = form.ctgMenu();
        grid->setFocus();
        grid->SetCurrentCell(1, 0);
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(Meal(0, 1), (std::vector<std::string>{"B"}));
        QVERIFY(undo->isEnabled());

        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Meal(0, 1), (std::vector<std::string>{"A", "B"}));
        QCOMPARE(grid->Text(1, 0), QStringLiteral("A"));
        QVERIFY(redo->isEnabled());
        // Redo repeats the deletion, and the undo after it takes the deletion back once more, so
        // the history works in both directions.
        QTest::keyClick(grid, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(Meal(0, 1), (std::vector<std::string>{"B"}));
        undo->trigger();   // as the popup's item does
        QCOMPARE(Meal(0, 1), (std::vector<std::string>{"A", "B"}));

        // A save starts a new history.
        QTemporaryDir dir;
        FDialogs.ChooseFile(dir.filePath(QStringLiteral("undo.mls")));
        form.Action(QStringLiteral("MM_File_Save"))->trigger();
        // The last step was an undo, so a redo was available until the save. Both items being
        // disabled shows that the save emptied the two directions.
        QVERIFY(!undo->isEnabled() && !redo->isEnabled());
    }

    // The popup has to act on the tab under the mouse and not on the one that was open, or the
    // wrong day would be deleted.
    void TheDayTabPopupActsOnTheTabRightClicked()
    {
        TMainForm &form = Open();
        TMenuModel &menu = form.Model().Menu();
        menu.AddDay();
        menu.AddDish(0, 1, test::Dish("day1"));
        menu.AddDish(1, 1, test::Dish("day2"));
        QTabBar *tabs = form.tbcDays();
        // Starts on the first day, so the right click has to switch the tab itself. The event
        // needs the global position as well, since popups are placed in screen coordinates.
        tabs->setCurrentIndex(0);
        const QPoint onDay2 = tabs->tabRect(1).center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, onDay2, tabs->mapToGlobal(onDay2));
        QApplication::sendEvent(tabs, &click);
        QCOMPARE(tabs->currentIndex(), 1);
        QVERIFY(form.pumDays()->isVisible());
        form.Action(QStringLiteral("pumDaysDeleteDay"))->trigger();
        form.pumDays()->close();
        QCOMPARE(Asked(), QStringList{QStringLiteral("2日目の献立を一日分削除しますか？")});
        QCOMPARE(menu.DayCount(), 1);
        // Day one, which was current before the click, is still there with its dish.
        QCOMPARE(Meal(0, 1), (std::vector<std::string>{"day1"}));
    }

    // Uses a data folder of its own, because backup and restore work on the files of the folder
    // the window was opened with. One archive path serves as the target of the backup and the
    // source of the restore.
    void BackupAndRestoreSayWhenTheyAreDone()
    {
        QTemporaryDir dir;
        const std::string data = dir.filePath(QStringLiteral("data")).toStdString();
        // The shipped default masters become the data folder; the nutrient master is added from
        // the fixtures. Copying a folder without options takes its files and does not descend into
        // subfolders.
        std::filesystem::copy(std::string(MIRUME_RESOURCE_DIR) + "/defaults", data);
        std::filesystem::copy_file(FixtureFolder + "/NutsMaster.txt", data + "/NutsMaster.txt");
        TMainForm &form = Open(data);
        // On failure the text of the first message is printed, which names what was wrong with the
        // copied masters.
        QVERIFY2(FShown.empty(), FShown.empty() ? "" : qPrintable(FShown.front().Text));
        const QString archive = dir.filePath(QStringLiteral("masters.mlb"));
        FDialogs.ChooseFileAlways(archive);

        form.Action(QStringLiteral("MM_File_Backup"))->trigger();
        QCOMPARE(FShown.size(), std::size_t{1});
        QCOMPARE(FShown.back().Kind, TMessageDisplay::TKind::Information);
        QCOMPARE(FShown.back().Text, QStringLiteral("バックアップ完了しました。"));

        // With the file gone, its return proves that the restore wrote it; the message alone would
        // not.
        std::filesystem::remove(data + "/CookMaster.txt");
        form.Action(QStringLiteral("MM_File_Restore"))->trigger();
        QCOMPARE(FShown.back().Kind, TMessageDisplay::TKind::Information);
        QCOMPARE(FShown.back().Text, QStringLiteral("リストア完了しました。\n復元したマスタを読み込み直しました。"));
        QVERIFY(std::filesystem::exists(data + "/CookMaster.txt"));

        // A backup handed over from outside (a file manager) is restored only after the question.
        std::filesystem::remove(data + "/CookMaster.txt");
        AnswerQuestions(false);
        form.AskRestoreBackupFile(archive);
        QVERIFY(!std::filesystem::exists(data + "/CookMaster.txt"));
        QVERIFY(Asked().back().contains(archive));
        AnswerQuestions(true);
        form.AskRestoreBackupFile(archive);
        QVERIFY(std::filesystem::exists(data + "/CookMaster.txt"));
        // One message for the backup, one for the first restore and one for the restore agreed to.
        // The refused one showed nothing.
        QCOMPARE(FShown.size(), std::size_t{3});

        // A damaged archive: its error, no completion message, the data folder untouched.
        QFile damaged(archive);
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(QByteArray("\x01\x00\x00\x00\x07\x00\x00\x00", 8));
        damaged.close();
        // Compared after the failed restore, to show that the archive was refused before this
        // master was touched.
        const auto before = std::filesystem::file_size(data + "/CookMaster.txt");
        form.Action(QStringLiteral("MM_File_Restore"))->trigger();
        QCOMPARE(FShown.size(), std::size_t{4});
        QCOMPARE(FShown.back().Kind, TMessageDisplay::TKind::Error);
        QCOMPARE(std::filesystem::file_size(data + "/CookMaster.txt"), before);

        // An empty path is what a cancelled file dialog returns, so neither a message nor a backup
        // may follow.
        FDialogs.ChooseFileAlways({});
        form.Action(QStringLiteral("MM_File_Backup"))->trigger();
        QCOMPARE(FShown.size(), std::size_t{4}); // a cancelled dialog does nothing
    }

    // Save files and master backups are chosen through similar dialogs. Each one picked in the
    // other's place must be named as wrong, and neither the masters nor the menu may change.
    void WrongFilesAreNamedAndACancelledRestoreChangesNothing()
    {
        QTemporaryDir dir;
        const std::string data = dir.filePath(QStringLiteral("data")).toStdString();
        std::filesystem::copy(std::string(MIRUME_RESOURCE_DIR) + "/defaults", data);
        std::filesystem::copy_file(FixtureFolder + "/NutsMaster.txt", data + "/NutsMaster.txt");
        TMainForm &form = Open(data);
        const QString saveFile = dir.filePath(QStringLiteral("work.mls"));
        const QString archive = dir.filePath(QStringLiteral("masters.mlb"));
        // Makes one real file of each kind, so the wrong choices below are valid files that are
        // merely of the other kind.
        FDialogs.ChooseFileAlways(saveFile);
        form.Action(QStringLiteral("MM_File_Save"))->trigger();
        FDialogs.ChooseFileAlways(archive);
        form.Action(QStringLiteral("MM_File_Backup"))->trigger();
        QVERIFY(QFile::exists(archive));
        FShown.clear();
        const std::string cookBefore = ReadFileBytes(data + "/CookMaster.txt");
        WriteFileAtomic(data + "/CookMaster.txt", cookBefore + "\r\n");   // to tell a restore happened

        // The answer is the standing reply to questions. An empty message means that no message is
        // expected and that the question naming the archive is checked instead.
        struct Case { const char *why; const char *item; QString file; bool answer; QString message; };
        const Case cases[] = {
            {"restore cancelled at the question", "MM_File_Restore", archive, false, QString()},
            {"a save file chosen for a restore", "MM_File_Restore", saveFile, true,
             QStringLiteral("マスタバックアップのファイルではありません。")},
            {"a backup chosen for 読み込み", "MM_File_Open", archive, true,
             QStringLiteral("「%1」はミルメの保存ファイルではありません。").arg(archive)},
        };
        for (const Case &c : cases) {
            FShown.clear();
            // Drops what earlier cases recorded, so that Asked() speaks of this case alone. The
            // file choice and the answers are set again right after it.
            FDialogs.Clear();
            FDialogs.ChooseFileAlways(c.file);
            AnswerQuestions(c.answer);
            form.Action(QString::fromLatin1(c.item))->trigger();
            // The extra line end written above is still in the file; a restore would have put the
            // archived bytes back without it.
            QVERIFY2(ReadFileBytes(data + "/CookMaster.txt") == cookBefore + "\r\n", c.why);
            QVERIFY2(form.Model().Menu().DayCount() == 1, c.why);
            if (c.message.isEmpty()) {
                QVERIFY2(FShown.empty(), c.why);
                QVERIFY2(Asked().size() == 1 && Asked().front().contains(archive), c.why);
            } else {
                QVERIFY2(FShown.size() == 1, c.why);
                QCOMPARE(FShown.front().Text, c.message);
            }
        }
    }

    // A master the start cannot use is named with its reason; the three ways on, with the
    // master windows refusing what was not loaded.
    void AMasterThatCannotBeReadIsNamedAndRepairedOrTheRunEnds()
    {
        QTemporaryDir dir;
        const std::string data = dir.path().toStdString() + "/data";
        const std::string resources = dir.path().toStdString() + "/resources";
        std::filesystem::copy(FixtureFolder, data);
        std::filesystem::create_directories(resources + "/defaults");
        // The fixtures also play the shipped defaults, so a file put back from either source must
        // have the bytes in shipped.
        std::filesystem::copy(FixtureFolder, resources + "/defaults");
        std::filesystem::copy_file(FixtureFolder + "/NutsMaster.txt", resources + "/NutsMaster.txt");
        const std::string svs = data + "/YearsOldServ.txt";
        const std::string shipped = ReadFileBytes(svs);
        SaveComments(data + "/Comment.bin", {});   // the backup carries all seven masters
        // Taken while all masters are still good. The damage comes afterwards, so the archive can
        // repair it later.
        mirume::BackupMasters(data, dir.filePath(QStringLiteral("masters.mlb")).toStdString());

        // キャンセル: the run is to end, the damaged file as it was, and no window saves over it.
        WriteFileAtomic(svs, "");
        // Scripted before Open(), because the question comes up inside it.
        FDialogs.Answer(A::Cancel);
        TMainForm &form = Open(data, resources);
        QVERIFY(!FLoaded);
        QCOMPARE(FDialogs.Count(TKind::YesNoCancel), 1);
        const test::TScriptedDialogs::TAsked question = FDialogs.Last();
        QVERIFY2(question.Text.contains(QString::fromStdString(svs)) && question.Text.contains(QStringLiteral("行がありません")),
                 qPrintable(question.Text));
        // The two lines label the ways to repair: Yes restores from a backup and No puts the
        // default master back, as the later steps use them.
        QCOMPARE(question.Lines, (QStringList{QStringLiteral("バックアップから復元"), QStringLiteral("既定のマスタに戻す")}));
        // The window kept open after the refusal must not edit a master that was not loaded, since
        // saving would replace the damaged file with an empty list.
        QVERIFY(!form.MasterWindows().EditYearsOldServs());
        QVERIFY(FShown.back().Text.contains(QStringLiteral("YearsOldServ.txt")));
        QCOMPARE(ReadFileBytes(svs), std::string());

        // 既定のマスタに戻す: the shipped file in place, the damaged one kept with the date in its name.
        FDialogs.Answer(A::No);
        Open(data, resources);
        QVERIFY(FLoaded);
        QCOMPARE(ReadFileBytes(svs), shipped);
        QCOMPARE(FModel->Masters().YearsOldServs().size(), std::size_t{2});
        int kept = 0;
        // An empty file whose name starts with the prefix adds 1 and one with content adds 100. A
        // sum of 1 therefore means exactly one kept file, and that it is the empty one written
        // above.
        for (const auto &entry : std::filesystem::directory_iterator(data))
            if (entry.path().filename().string().rfind("YearsOldServ.txt.damaged-20", 0) == 0)
                kept += entry.file_size() == 0 ? 1 : 100;
        QCOMPARE(kept, 1);

        // バックアップから復元: the backup chosen is restored and read.
        WriteFileAtomic(svs, "0\t1\r\n");
        FDialogs.Answer(A::Yes);
        FDialogs.ChooseFile(dir.filePath(QStringLiteral("masters.mlb")));
        Open(data, resources);
        QVERIFY(FLoaded);
        QCOMPARE(ReadFileBytes(svs), shipped);
        // One question for each of the three starts; the recorder is the same throughout the test.
        QCOMPARE(FDialogs.Count(TKind::YesNoCancel), 3);
    }

    // A run that goes on past a master it could not read (here the start's question was
    // cancelled but the window kept): each master window of the settings menu refuses to open
    // on that master, and F12 pressed on whatever opened writes no file of the data folder.
    void TwelveInAMasterWindowWhoseMasterWasNotReadWritesNoFile()
    {
        // bytes is the content that replaces the file, or the marker folder, which puts a
        // directory where the file should be.
        struct Case { const char *action; const char *file; std::string bytes; };
        const std::string folder = "/";   // a folder in the file's place
        const Case cases[] = {
            {"MM_Setting_Cook", "CookMaster.txt", ""},
            {"MM_Setting_NewDish", "CookMaster.txt", "1\tx\r\n"},
            {"MM_Setting_Cook", "RecipeMaster.txt", "1001\tごはん\t1\r\n\t01088\r\n"},
            {"MM_Setting_Class", "DivisionMaster.txt", ""},
            {"MM_Setting_Sv", "YearsOldServ.txt", ""},
            {"MM_Setting_CommentClass", "CommentClass.txt", ""},
            {"MM_Setting_Comment", "Comment.bin", folder},
        };
        for (const Case &c : cases) {
            const QString why = QStringLiteral("%1 with %2").arg(QLatin1String(c.action), QLatin1String(c.file));
            QTemporaryDir dir;
            const std::string data = dir.path().toStdString() + "/data";
            std::filesystem::copy(FixtureFolder, data);
            SaveComments(data + "/Comment.bin", {});
            const std::string path = data + "/" + c.file;
            // Whatever is there goes first, because a directory cannot be created while a file
            // holds the name.
            std::filesystem::remove_all(path);
            if (c.bytes == folder)
                std::filesystem::create_directory(path);
            else
                WriteFileAtomic(path, c.bytes);
            // Maps each entry's name to its content, a directory to "/". Comparing two such maps
            // finds changed, added and removed files alike.
            const auto files = [&] {
                std::map<std::string, std::string> bytes;
                for (const auto &entry : std::filesystem::directory_iterator(data))
                    bytes[entry.path().filename().string()] = entry.is_regular_file() ? ReadFileBytes(entry.path().string()) : "/";
                return bytes;
            };
            const std::map<std::string, std::string> before = files();

            FDialogs.Answer(A::Cancel);
            TMainForm &form = Open(data);
            QVERIFY2(!FLoaded, qPrintable(why));
            // Whatever window opens gets F12 and is then closed, as a user giving up would.
            QTimer press;
            int opened = 0;
            connect(&press, &QTimer::timeout, &press, [&] {
                if (auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                    ++opened;
                    QTest::keyClick(window, Qt::Key_F12);
                    // Closes the dialog if F12 left it open; otherwise trigger() would never come
                    // back.
                    if (QApplication::activeModalWidget() == window)
                        window->reject();
                }
            });
            press.start(20);
            const std::size_t shown = FShown.size();
            form.Action(QString::fromLatin1(c.action))->trigger();
            // Gives the 20 ms timer time to fire at least once after trigger() has returned, in
            // case a dialog was left open without blocking.
            QTest::qWait(50);
            press.stop();
            QVERIFY2(opened == 0, qPrintable(why + QStringLiteral(": a master window opened")));
            QVERIFY2(files() == before, qPrintable(why + QStringLiteral(": a file of the data folder was written")));
            // Exactly one new message must have come, an error that names the file. The case that
            // damages DivisionMaster.txt is the exception: there the message has to name
            // ClassMaster.txt.
            QVERIFY2(FShown.size() == shown + 1 && FShown.back().Kind == TMessageDisplay::TKind::Error &&
                         FShown.back().Text.contains(QLatin1String(c.file == std::string("DivisionMaster.txt") ? "ClassMaster.txt" : c.file)),
                     qPrintable(why + QStringLiteral(": ") + (FShown.empty() ? QString() : FShown.back().Text)));
        }
    }

    // The list master windows through the settings menu, every row deleted, then F12: the dish
    // and comment class windows ask before an empty master is written (No keeps the file and
    // the window, Yes writes it); the SV window's own check refuses a list without its 0 row.
    // The class window cannot be emptied while dishes use its classes.
    void SavingAMasterWithoutRowsAsksFirst()
    {
        using TDeleteOne = std::function<void(QDialog &)>;
        // Buttons count from 0, so index 6 is F7 and index 11 below is F12. A disabled F7 is
        // passed over, which makes surplus calls harmless once the list is empty.
        const auto clickF7 = [](TEMREscFuncButtons *bar) {
            if (bar->Button(6)->isEnabled())
                QTest::mouseClick(bar->Button(6), Qt::LeftButton);
        };
        // The window's F12 (or 保存) and Esc (or キャンセル) buttons.
        using TButtons = std::function<std::pair<QAbstractButton *, QAbstractButton *>(QDialog &)>;
        const TButtons funcBar = [](QDialog &w) -> std::pair<QAbstractButton *, QAbstractButton *> {
            auto *bar = w.findChild<TEMREscFuncButtons *>();
            return {bar->Button(11), bar->EscButton()};
        };
        // refused: the window's own check refuses a list without rows, before any question.
        struct Case { const char *action; const char *file; TDeleteOne deleteOne; TButtons buttons; bool refused = false; };
        // The casts rely on the action opening exactly that window class, so action and cast must
        // be changed together. The SV window has no function key bar here and is driven by its
        // popup action and named push buttons.
        const Case cases[] = {
            {"MM_Setting_Cook", "CookMaster.txt", [&](QDialog &w) { clickF7(static_cast<TMstCookForm &>(w).efbFuncs()); }, funcBar},
            {"MM_Setting_Sv", "YearsOldServ.txt",
             [](QDialog &w) {
                 if (QAction *del = w.findChild<QAction *>(QStringLiteral("POP_Delete")); del && del->isEnabled())
                     del->trigger();
             },
             [](QDialog &w) -> std::pair<QAbstractButton *, QAbstractButton *> {
                 return {w.findChild<QPushButton *>(QStringLiteral("btnSubmit")), w.findChild<QPushButton *>(QStringLiteral("btnCancel"))};
             },
             true},
            {"MM_Setting_CommentClass", "CommentClass.txt",
             [&](QDialog &w) { clickF7(static_cast<TMstCommentClassesForm &>(w).efbFuncs()); }, funcBar},
        };
        for (const Case &c : cases) {
            // Each answer gets a fresh copy of the masters, since the Yes pass overwrites the
            // file.
            for (const bool yes : {false, true}) {
                const QString why = QStringLiteral("%1, answered %2").arg(QLatin1String(c.action), yes ? QStringLiteral("Yes") : QStringLiteral("No"));
                QTemporaryDir dir;
                const std::string data = dir.path().toStdString() + "/data";
                std::filesystem::copy(FixtureFolder, data);
                SaveComments(data + "/Comment.bin", {});   // no comment holds a comment class
                const std::string path = data + "/" + c.file;
                const std::string before = ReadFileBytes(path);
                TMainForm &form = Open(data);
                QVERIFY2(FLoaded, qPrintable(why));

                // First showing: every row deleted, then F12. Any later showing (the window
                // back after No) is closed with Esc.
                int showings = 0;
                QTimer driver;
                // Works from inside the dialog's event loop, because trigger() below blocks until
                // the dialog is closed. It ticks until a dialog is both modal and active, and then
                // handles one showing.
                connect(&driver, &QTimer::timeout, &driver, [&] {
                    auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                    if (!window || !window->isActiveWindow())
                        return;
                    // Stopped while the steps run: the clicks below can start event loops of their
                    // own, and a tick in there would enter this code a second time.
                    driver.stop();
                    const auto [submit, cancel] = c.buttons(*window);
                    if (++showings == 1) {
                        // Row by row from the first, as a user clearing the list would.
                        TCtrlGrid *grid = window->findChild<TCtrlGrid *>();
                        // Deletes at row 1 each time, since the rows below move up. Twenty rounds
                        // are more than the list needs; the surplus ones find the delete function
                        // disabled.
                        for (int i = 0; i < 20; ++i) {
                            grid->SetRow(1);
                            c.deleteOne(*window);
                        }
                        // The Yes needs no script, as it is the standing answer set in init().
                        if (!yes)
                            FDialogs.Answer(A::No);
                        QTest::mouseClick(submit, Qt::LeftButton);
                        // Started again for the case that the window stays or returns; the next
                        // tick then counts as the second showing and closes it.
                        driver.start(20);
                    } else {
                        QTest::mouseClick(cancel, Qt::LeftButton);
                        // The discard question answered No keeps the window: it goes all the same.
                        if (window->isVisible())
                            window->done(QDialog::Rejected);
                    }
                });
                driver.start(20);
                const auto emptyQuestions = [&] {
                    return FDialogs.Texts(TKind::YesNo).filter(QStringLiteral("一覧に行が1つもありません")).size();
                };
                // FDialogs keeps its record over all cases of the loop, so the checks compare with
                // the counts taken just before the action.
                const qsizetype asked = emptyQuestions();
                const int problems = FDialogs.Count(TKind::ShowProblems);
                form.Action(QString::fromLatin1(c.action))->trigger();
                driver.stop();
                if (c.refused) {
                    // 「先頭行のカロリー指定は「0」…」: the window stays until closed, the file as it was.
                    QVERIFY2(emptyQuestions() == asked && FDialogs.Count(TKind::ShowProblems) > problems, qPrintable(why));
                    // The first showing submitted and was refused, the second closed the window.
                    QCOMPARE(showings, 2);
                    QVERIFY2(ReadFileBytes(path) == before, qPrintable(why + QStringLiteral(": the file changed")));
                    continue;
                }
                QVERIFY2(emptyQuestions() == asked + 1, qPrintable(why + QStringLiteral(": %1 then %2").arg(asked).arg(emptyQuestions())));
                // Yes saves and closes at the first showing. No brings the window back, which
                // takes a second one to close.
                QCOMPARE(showings, yes ? 1 : 2);
                if (yes)
                    QVERIFY2(ReadFileBytes(path) != before && ReadFileBytes(path).find('\t') == std::string::npos,
                             qPrintable(why + QStringLiteral(": the empty master was not written")));
                else
                    QVERIFY2(ReadFileBytes(path) == before, qPrintable(why + QStringLiteral(": the file changed")));
            }
        }
    }

    // Class names become tab captions, so a huge one must not widen the window past the screen. 1
    // << 20 is 1,048,576 letters, given to an extra class with the number 9.
    void AClassNameOfAMegabyteStillFitsTheWindowOnTheScreen()
    {
        QTemporaryDir dir;
        const std::string data = dir.path().toStdString() + "/data";
        std::filesystem::copy(FixtureFolder, data);
        WriteFileAtomic(data + "/ClassMaster.txt", ReadFileBytes(data + "/ClassMaster.txt") + "9\t" + std::string(1 << 20, 'W') + "\r\n");
        TMainForm &form = Open(data);
        // The two classes of the fixture plus the new one: the long name is taken in as a tab, not
        // dropped.
        QCOMPARE(form.tbcMeals()->count(), 3);
        QVERIFY(form.width() <= form.screen()->availableGeometry().width());
    }

    // Fixes name, caption with its shortcut letter, and state of the menu items for a new record.
    // Undo and redo are the two disabled ones, as nothing has been edited yet.
    void TheMenuBarHasEveryItem()
    {
        TMainForm &form = Open();
        struct Item { const char *name; const char *caption; bool enabled; };
        const Item items[] = {
            {"MM_File_Open", "読み込み (&O)", true},       {"MM_File_Save", "上書き保存 (&S)", true},
            {"MM_File_SaveAs", "名前を付けて保存 (&A)", true}, {"MM_File_Export", "書き出し (&E)", true},
            {"MM_File_Backup", "マスタバックアップ (&B)", true}, {"MM_File_Restore", "マスタリストア (&R)", true},
            {"MM_File_Clear", "クリア (&C)", true},         {"MM_File_Exit", "終了 (&X)", true},
            {"MM_Edit_Undo", "元に戻す (&U)", false},      {"MM_Edit_Redo", "やり直し (&R)", false},
            {"MM_Interview", "問診 (&I)", true},
            {"MM_Diagnosis", "診断 (&D)", true},            {"MM_Setting_Basic", "基本設定 (&B)", true},
            {"MM_Setting_Class", "分類マスタ (&C)", true}, {"MM_Setting_Cook", "料理マスタ (&O)", true},
            {"MM_Setting_Sv", "Svマスタ (&V)", true},      {"MM_Setting_Comment", "コメントマスタ (&M)", true},
            {"MM_Setting_CommentClass", "コメント分類マスタ (&L)", true},
            {"MM_Clients_List", "相談者一覧 (&L)", true},   {"MM_Clients_Save", "相談者に保存 (&S)", true},
            {"MM_Media_Output", "媒体出力 (&O)", true},     {"MM_Help_View", "ヘルプを表示 (&V)", true},
            {"MM_Help_About", "このソフトについて (&A)", true},
        };
        for (const Item &item : items) {
            QAction *action = form.Action(QString::fromLatin1(item.name));
            // Ends the test with the item's name when the action is not found, before the pointer
            // is used below.
            QVERIFY2(action, item.name);
            QCOMPARE(action->text(), QString::fromUtf8(item.caption));
            QVERIFY(action->isVisible());
            QCOMPARE(action->isEnabled(), item.enabled);
        }
        QStringList menus;
        for (QAction *top : form.menuBar()->actions())
            menus << top->text();
        // Compares the whole list, so a missing, additional or misplaced top-level menu fails the
        // test.
        QCOMPARE(menus, (QStringList{QStringLiteral("ﾌｧｲﾙ (&F)"), QStringLiteral("編集 (&E)"), QStringLiteral("問診 (&I)"),
                                     QStringLiteral("診断 (&D)"),
                                     QStringLiteral("設定 (&S)"), QStringLiteral("相談者 (&K)"), QStringLiteral("媒体 (&M)"),
                                     QStringLiteral("ヘルプ (&H)")}));
    }
};

// Supplies main() with a QApplication and runs the slots above. The moc file has to be included
// behind it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstMainForm)
#include "tst_mainform.moc"
