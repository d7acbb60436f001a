// The master windows driven through their real grids and function-key bars: what is typed
// reaches the model, F7, F9 and F12 act on the current cell, and what F12 accepts is saved to
// a data folder and read back through the real readers.

// own
#include "masters/mastersaving.h"
#include "masters/masterwindows.h"
#include "masters/mstclassesform.h"
#include "masters/mstcommentclassesform.h"
#include "masters/mstcommentform.h"
#include "masters/mstcookform.h"
#include "masters/mstsettingform.h"
#include "masters/mstyearsoldsvsform.h"
#include "masters/selectform.h"

// lower layers
#include "core/fileutils.h"
#include "model/commentmaster.h"
#include "testsupport/dishes.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/tempfolder.h"
#include "testsupport/widgetinput.h"
#include "ui/controls/emrdbllinebutton.h"
#include "ui/controls/emredit.h"
#include "ui/controls/emrescfuncbuttons.h"
#include "ui/controls/emrmultilinecombobox.h"
#include "ui/controls/messagedisplay.h"
#include "ui/formkit.h"
#include "ui/grid/ctrlgrid.h"

// Qt
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// std
#include <map>

namespace mirume {

namespace {

using test::TypeIntoCell;

// Builds each master form over small in-memory lists, works it by typing into cells and clicking
// function keys, then compares cells, captured messages, counted questions and files with fixed
// expectations. The forms for dishes, classes and comment classes only hand over their result, so
// the tests save it themselves; the comment and settings forms write their own file on F12. The
// answer to a question is queued before the key that raises it. Where a window runs modally, the
// steps inside it are queued on a zero timer before the blocking call. The last two tests go
// through TMasterWindows, which covers saving and showing a window again.
TIdSetStringList SampleClasses()
{
    TIdSetStringList classes(2);
    // A key {class, 0} holds the name of the class, {class, n} that of its division n. Class 5
    // leaves out division 2, so its second division has code 3: a mix-up of list position and code
    // shows up in the tests that pick or type 3.
    classes.SetString({1, 0}, "主食");
    classes.SetString({1, 1}, "ごはん");
    classes.SetString({1, 2}, "パン");
    classes.SetString({5, 0}, "副菜");
    classes.SetString({5, 1}, "野菜");
    classes.SetString({5, 3}, "海藻");
    return classes;
}

// A real click on a function-key button (index 0 is F1, -1 the Esc button).
void ClickKey(TEMREscFuncButtons *bar, int fkey)
{
    // fkey counts as the key is labelled: 12 reaches Button(11), and 0 reaches the Esc button.
    // GetButtonEnabled() in the tests takes the zero-based index instead, so 6 there is F7 and 8
    // is F9.
    TEMRDblLineButton *button = fkey == 0 ? bar->EscButton() : bar->Button(fkey - 1);
    // A failed QVERIFY in a helper records the failure but returns from the helper only; the
    // calling test runs on with its next line.
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

// Records what the windows show instead of opening message boxes.
struct TShownMessages
{
    QStringList Texts;
    // SetHandler is static, so the handler is shared by the whole process, and it captures this.
    // The object must therefore stay where it was built, and the lifetimes of two must not
    // overlap, because the first to end would take the handler away from the other.
    TShownMessages()
    {
        TMessageDisplay::SetHandler([this](QWidget *, TMessageDisplay::TKind, const QString &text) { Texts << text; });
    }
    // Runs also when a failed check leaves the test early, so that no handler is left pointing at
    // a destroyed list.
    ~TShownMessages() { TMessageDisplay::SetHandler({}); }
};

// The basic settings window over default settings, writing into a folder of its own.
struct TSettingsWindow
{
    // The order of the members matters: Path is made from Folder, and Form takes Settings,
    // Classes, Path and Dialogs, so these must be declared before it. Destruction runs the other
    // way, Form first.
    test::TTempFolder Folder;
    const std::string Path = Folder / "mirume.ini";
    const TIdSetStringList Classes = SampleClasses();
    TSettings Settings;
    test::TScriptedDialogs Dialogs;
    TMstSettingForm Form{Settings, Classes, Path, Dialogs};
};

} // namespace

// Qt Test runs each private slot as a test, in the order declared. The class has no fixture:
// lists, dialogs and folders are locals of each test.
class TestMasterForms : public QObject
{
    Q_OBJECT

private slots:
    void aNewDishRowIsTypedSavedAndReadBack();
    void escCancelsAnEditBeforeItClosesTheWindow();
    void aBadDishRowSelectsItselfAndSavesNothing();
    void f9PicksADivisionForTheCurrentRow();
    void ctrlFSearchesDishesAsTheyAreTypedAndEnterGoesOn();
    void aClassBlockGrowsByTypingADivision();
    void f7DeletesADivisionAtOnceAndAClassAfterAsking();
    void aCommentClassInUseCannotBeDropped();
    void aCommentTypedInTheEditorIsWrittenAtOnce();
    void anSvRowTypedLastMovesIntoEnergyOrder();
    void theSettingsRefuseABadCodeAndSaveAPickedOne();
    // Qt Test calls the slot with the _data suffix first and then runs the test of the same name
    // once for each row it added.
    void theSettingsAskBeforeAChangedSelectionIsLost_data();
    void theSettingsAskBeforeAChangedSelectionIsLost();
    void aFailedWriteBringsTheDishMasterBackWithTheEdit();
    void aMasterWithoutRowsIsSavedOnlyAfterAsking();
};

// Follows one dish from the blank entry row through F12 to the file. The dish is read into a list
// of its own, so the last checks see what was written and not what the form still holds.
void TestMasterForms::aNewDishRowIsTypedSavedAndReadBack()
{
    test::TTempFolder folder;
    TIdSetStringList classes = SampleClasses();
    TCookList cooks;
    cooks.push_back(test::Dish("ごはん").Code(1).Class(1, 1).Owned());
    test::TScriptedDialogs dialogs;
    TMstCookForm form(dialogs);
    form.show();
    form.LoadDishes(classes, cooks);
    TCtrlGrid *grid = form.ctgCook();
    // The heading is row 0, ごはん row 1 and the entry row 2, which makes 3. The current cell starts
    // on the entry row, where there is no dish for F7 to delete.
    QCOMPARE(grid->RowCountEx(), 3);
    QCOMPARE(grid->Text(cookcol::ClassName, 1), QStringLiteral("主食"));
    QCOMPARE(grid->Row(), 2);
    QVERIFY2(!form.efbFuncs()->GetButtonEnabled(6), "no F7 on the entry row");

    TypeIntoCell(grid, cookcol::Code, 2, QStringLiteral("20"));
    // The code alone turns the entry row into a dish, and a new entry row appears below it: 3 rows
    // become 4. The cells that follow still go into row 2.
    QCOMPARE(grid->RowCountEx(), 4);
    TypeIntoCell(grid, cookcol::Name, 2, QStringLiteral("ひじき煮"));
    TypeIntoCell(grid, cookcol::ClassCd, 2, QStringLiteral("5"));
    TypeIntoCell(grid, cookcol::DivisionCd, 2, QStringLiteral("3"));
    QCOMPARE(grid->Text(cookcol::ClassName, 2), QStringLiteral("副菜"));
    QCOMPARE(grid->Text(cookcol::DivisionName, 2), QStringLiteral("海藻"));
    // Columns from FirstSv count from zero but GetSv() from one, so FirstSv + 1 is read back below
    // as GetSv(2).
    TypeIntoCell(grid, cookcol::FirstSv + 1, 2, QStringLiteral("1.5"));
    QVERIFY(form.efbFuncs()->GetButtonEnabled(6));

    ClickKey(form.efbFuncs(), 12);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    ReplaceCookMaster(folder.Path(), form.Dishes(), cooks);
    TCookList reread;
    LoadCookMaster(folder / CookMasterFileName, reread);
    // ごはん and ひじき煮: the blank entry row is not saved as a dish.
    QCOMPARE(reread.size(), std::size_t(2));
    QCOMPARE(reread[1]->FCookName, std::string("ひじき煮"));
    // Currency keeps four decimals in an integer: 1.5 × 10000 = 15000.
    QCOMPARE(reread[1]->GetSv(2), Currency::FromRaw(15000));
}

// The function-key bar leaves Esc to an open cell editor, which cancels the edit; Esc outside
// an editor closes the window, asking first when an edit would be lost.
void TestMasterForms::escCancelsAnEditBeforeItClosesTheWindow()
{
    TIdSetStringList classes = SampleClasses();
    TCookList cooks;
    cooks.push_back(test::Dish("ごはん").Code(1).Class(1, 1).Owned());
    test::TScriptedDialogs dialogs;
    TMstCookForm form(dialogs);
    form.LoadDishes(classes, cooks);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Key focus needs an active window; without it the editor opened by F2 might not get the focus
    // that the Esc handling depends on.
    form.activateWindow();
    QTRY_VERIFY(form.isActiveWindow());
    TCtrlGrid *grid = form.ctgCook();
    grid->setFocus();
    grid->SetCurrentCell(cookcol::Name, 1);

    QTest::keyClick(grid, Qt::Key_F2);
    QLineEdit *editor = grid->InplaceEditor();
    QVERIFY(editor && grid->EditorMode());
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("x"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!grid->EditorMode());
    // The x had replaced the whole selected text in the editor, so the old name here shows that a
    // cancelled edit never reaches the cell.
    QCOMPARE(grid->Text(cookcol::Name, 1), QStringLiteral("ごはん"));
    QVERIFY(form.isVisible());
    QVERIFY(dialogs.Asked().empty());

    TypeIntoCell(grid, cookcol::Name, 1, QStringLiteral("白ごはん"));
    // The first Esc is answered No and must leave the window open with the edit in it; the second
    // is answered Yes and closes it as Rejected. The dialogs are not cleared in between, so the
    // count goes from 1 to 2.
    dialogs.Answer(TDialogs::TAnswer::No);
    QTest::keyClick(grid, Qt::Key_Escape);
    QCoreApplication::processEvents();   // the bar clicks its button once the key is handled
    QVERIFY(form.isVisible());
    QCOMPARE(dialogs.Count(test::TScriptedDialogs::TKind::YesNo), 1);
    dialogs.Answer(TDialogs::TAnswer::Yes);
    QTest::keyClick(grid, Qt::Key_Escape);
    QTRY_VERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(dialogs.Count(test::TScriptedDialogs::TKind::YesNo), 2);
}

// A value the form cannot accept is refused by F12 as a whole: one message names the row, the
// window stays open and no dishes are handed over.
void TestMasterForms::aBadDishRowSelectsItselfAndSavesNothing()
{
    TShownMessages shown;
    TIdSetStringList classes = SampleClasses();
    TCookList cooks;
    cooks.push_back(test::Dish("ごはん").Code(1).Class(1, 1).Owned());
    cooks.push_back(test::Dish("食パン").Code(2).Class(1, 2).Owned());
    test::TScriptedDialogs dialogs;
    TMstCookForm form(dialogs);
    form.show();
    form.LoadDishes(classes, cooks);
    // FirstSv + 2 is the third servings column, hence Sv3 in the message. The row in the message
    // equals the grid row, since the heading takes row 0.
    TypeIntoCell(form.ctgCook(), cookcol::FirstSv + 2, 2, QStringLiteral("-1"));
    ClickKey(form.efbFuncs(), 12);
    QVERIFY(form.isVisible());
    QCOMPARE(shown.Texts, QStringList{QStringLiteral("2行めの解析中に例外が発生しました。\nException:Sv3値が正しく入力されていません。")});
    QCOMPARE(form.ctgCook()->Row(), 2);
    // The refusal moves to the code cell of the bad row, not to the cell that holds the bad value.
    QCOMPARE(form.ctgCook()->Col(), cookcol::Code);
    // Dishes() stays empty after a refusal; a caller may take it only once the form's result is
    // Accepted.
    QVERIFY(form.Dishes().empty());

    // The form goes on working after a refusal: F7 removes row 1 and 食パン moves up into its place.
    form.ctgCook()->SetCurrentCell(cookcol::Name, 1);
    ClickKey(form.efbFuncs(), 7);
    QCOMPARE(form.ctgCook()->Text(cookcol::Name, 1), QStringLiteral("食パン"));
}

// F9 depends on the current column: it is off in the code column and on in the division column,
// where it lists the divisions of that row's class only.
void TestMasterForms::f9PicksADivisionForTheCurrentRow()
{
    TIdSetStringList classes = SampleClasses();
    TCookList cooks;
    cooks.push_back(test::Dish("サラダ").Code(7).Class(5, 1).Owned());
    test::TScriptedDialogs dialogs;
    TMstCookForm form(dialogs);
    form.show();
    form.LoadDishes(classes, cooks);
    form.ctgCook()->SetCurrentCell(cookcol::Code, 1);
    QVERIFY(!form.efbFuncs()->GetButtonEnabled(8));
    form.ctgCook()->SetCurrentCell(cookcol::DivisionCd, 1);
    QVERIFY(form.efbFuncs()->GetButtonEnabled(8));

    // The picker runs modally; once it is up, a click on its second cell chooses 海藻.
    QStringList listed;
    // This has to be queued before the F9 click below, which does not return while the picker is
    // open; the timer fires inside the picker's own event loop. listed is captured by reference
    // and stays alive because the test is waiting in that click.
    QTimer::singleShot(0, &form, [&] {
        TCtrlGrid *list = form.Picker()->ctgList();
        for (int row = 0; row < list->RowCountEx(); ++row)
            if (!list->Text(0, row).isEmpty())
                listed << list->Text(0, row);
        // CellRect takes column, then row. The picker has no heading row, so row 1 is its second
        // entry, 3 - 海藻, and the cell must receive the code 3 and not the position. The click goes
        // to the viewport, whose coordinates the rectangle uses.
        const QRect cell = list->CellRect(0, 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    });
    ClickKey(form.efbFuncs(), 9);
    QTRY_COMPARE(form.ctgCook()->Text(cookcol::DivisionCd, 1), QStringLiteral("3"));
    QCOMPARE(listed, (QStringList{QStringLiteral("1 - 野菜"), QStringLiteral("3 - 海藻")}));
    QCOMPARE(form.ctgCook()->Text(cookcol::DivisionName, 1), QStringLiteral("海藻"));
}

// さけ must find two of three dishes by different ways: row 1 is written in kanji and matches only
// through its recipe's reading, row 3 matches by its name in katakana. Row 2 matches neither way
// and serves as the uncoloured row for comparison.
void TestMasterForms::ctrlFSearchesDishesAsTheyAreTypedAndEnterGoesOn()
{
    TIdSetStringList classes = SampleClasses();
    TCookList cooks;
    cooks.push_back(test::Dish("焼き鮭").Code(11).Class(1, 1).Owned());
    cooks.push_back(test::Dish("ごはん").Code(1).Class(1, 1).Owned());
    cooks.push_back(test::Dish("サケ茶漬け").Code(2).Class(1, 1).Owned());
    TRecipeMaster recipes;
    recipes[11].FReading = "やきさけ";
    test::TScriptedDialogs dialogs;
    TMstCookForm form(dialogs);
    // The model is given a pointer, so recipes must outlive the form; it is declared earlier and
    // therefore destroyed later.
    form.Model().SetRecipes(&recipes);
    form.show();
    // hasFocus() is true only in the active window, so the focus checks after Ctrl+F and Down need
    // this.
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.LoadDishes(classes, cooks);
    TCtrlGrid *grid = form.ctgCook();
    grid->setFocus();

    QTest::keyClick(&form, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(form.eedSearch()->hasFocus());
    test::CommitText(form.eedSearch(), QStringLiteral("さけ"));   // as an input method commits it
    // The reading finds 焼き鮭 as in the main window; the first match is current at once.
    QCOMPARE(form.lblSearch()->text(), QStringLiteral("2件中1件目"));
    QCOMPARE(grid->Row(), 1);
    QCOMPARE(grid->Col(), cookcol::Name);
    QVERIFY(grid->CellInfo(cookcol::Name, 1).Color() != grid->CellInfo(cookcol::Name, 2).Color());

    struct Step { Qt::KeyboardModifiers modifiers; int row; const char *status; };
    // Each step starts from the row the previous one reached, beginning at row 1: Enter goes to 3,
    // Enter again wraps round to 1, and Shift+Enter wraps backwards to 3.
    const Step steps[] = {
        {Qt::NoModifier, 3, "2件中2件目"},
        {Qt::NoModifier, 1, "2件中1件目"},      // round the end
        {Qt::ShiftModifier, 3, "2件中2件目"},   // and back
    };
    for (const Step &step : steps) {
        QTest::keyClick(form.eedSearch(), Qt::Key_Return, step.modifiers);
        QCOMPARE(grid->Row(), step.row);
        QCOMPARE(form.lblSearch()->text(), QString::fromUtf8(step.status));
    }
    QVERIFY2(form.isVisible(), "Enter in the search is no F12");

    test::CommitText(form.eedSearch(), QStringLiteral("ぱん"));
    QCOMPARE(form.lblSearch()->text(), QStringLiteral("該当する料理はありません"));
    // A search without a match leaves the current row where the last step put it.
    QCOMPARE(grid->Row(), 3);
    form.eedSearch()->clear();
    QCOMPARE(form.lblSearch()->text(), QString());
    // With the search emptied, the matching row loses its colour again and looks like row 2, which
    // never matched.
    QCOMPARE(grid->CellInfo(cookcol::Name, 1).Color(), grid->CellInfo(cookcol::Name, 2).Color());
    QTest::keyClick(form.eedSearch(), Qt::Key_Down);
    QVERIFY(grid->hasFocus());
}

// Each class is a block of its divisions plus one blank bottom row, under class cells that span
// the block. Typing in the bottom row makes it a division and adds a new one below, so the block
// grows and those after it move down.
void TestMasterForms::aClassBlockGrowsByTypingADivision()
{
    test::TTempFolder folder;
    TIdSetStringList classes = SampleClasses();
    TCookList cooks;
    test::TScriptedDialogs dialogs;
    TMstClassesForm form(dialogs);
    form.show();
    form.SetClassSet(classes, cooks);
    TCtrlGrid *grid = form.ctgClasses();
    // 主食: rows 1-3 (two divisions and the bottom row), 副菜: rows 4-6, the last row 7.
    QCOMPARE(grid->RowCountEx(), 8);
    // Any row of the block finds the same spanning control; asked at row 3, it reports that the
    // class cells end there.
    QVERIFY(grid->ControlAt(0, 3));
    QCOMPARE(grid->ControlAt(0, 3)->Rect.RowTo, 3);

    // Code 3 is already used by 海藻 in class 5. Division codes count within their class, so it is
    // free in class 1.
    TypeIntoCell(grid, classcol::DivisionCd, 3, QStringLiteral("3"));
    TypeIntoCell(grid, classcol::DivisionName, 3, QStringLiteral("めん"));
    // The heading, 4 rows for 主食, 3 for 副菜 and the last row make 9.
    QCOMPARE(grid->RowCountEx(), 9);
    // The class cells now cover the new bottom row.
    QCOMPARE(grid->ControlAt(0, 1)->Rect.RowTo, 4);
    QCOMPARE(grid->Text(classcol::ClassName, 4), QStringLiteral("主食"));

    ClickKey(form.efbFuncs(), 12);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // ClassSet() is a pointer that is set once F12 has accepted and null after a refusal, as the
    // next test checks; it must not be dereferenced before the result is known.
    ReplaceClassMasters(folder.Path(), *form.ClassSet(), classes);
    TIdSetStringList reread(2);
    LoadClassMasters(folder / ClassMasterFileName, folder / DivisionMasterFileName, reread);
    QCOMPARE(reread.GetString({1, 3}), std::string("めん"));
    // The block below the inserted row must come through unchanged, under its own class.
    QCOMPARE(reread.GetString({5, 3}), std::string("海藻"));
}

// The current column decides what F7 deletes: in a division column that one row, in a class column
// the whole block after a question. Whether a dish still uses what was deleted is checked only at
// F12.
void TestMasterForms::f7DeletesADivisionAtOnceAndAClassAfterAsking()
{
    TShownMessages shown;
    TIdSetStringList classes = SampleClasses();
    TCookList cooks;
    cooks.push_back(test::Dish("ひじき").Code(1).Class(5, 3).Owned());
    test::TScriptedDialogs dialogs;
    TMstClassesForm form(dialogs);
    form.show();
    form.SetClassSet(classes, cooks);
    TCtrlGrid *grid = form.ctgClasses();

    // Row 2 is パン. Without it 主食 takes rows 1-2, 副菜 rows 3-5 and the last row is 6, 7 rows in all.
    grid->SetCurrentCell(classcol::DivisionName, 2);
    ClickKey(form.efbFuncs(), 7);
    QCOMPARE(grid->RowCountEx(), 7);
    QVERIFY(dialogs.Asked().empty());

    // Answers are used in the order queued: No goes to the first F7 on the class, which must
    // change nothing, and Yes to the second.
    dialogs.Answer(TDialogs::TAnswer::No).Answer(TDialogs::TAnswer::Yes);
    grid->SetCurrentCell(classcol::ClassName, 4);
    ClickKey(form.efbFuncs(), 7);
    QCOMPARE(dialogs.Texts(test::TScriptedDialogs::TKind::YesNo),
             QStringList{QStringLiteral("5 - 副菜を削除します。\nよろしいですか？")});
    QCOMPARE(grid->RowCountEx(), 7);
    ClickKey(form.efbFuncs(), 7);
    // The block of 副菜 goes with its two divisions and its bottom row: 7 - 3 = 4.
    QCOMPARE(grid->RowCountEx(), 4);

    ClickKey(form.efbFuncs(), 12);
    QVERIFY(form.isVisible());
    QCOMPARE(shown.Texts, QStringList{QStringLiteral("料理[ひじき]で、クラス[5]、分類[3]が使われています。")});
    QCOMPARE(form.ClassSet(), nullptr);
}

// The check on F12 goes by code, not by name or row: class 3 may be deleted and typed in again
// under another name, as long as code 3 exists when F12 is pressed.
void TestMasterForms::aCommentClassInUseCannotBeDropped()
{
    TShownMessages shown;
    test::TTempFolder folder;
    TCdValueList classes;
    classes.push_back(std::make_unique<TCdValue>(TCdValue{1, "食事"}));
    classes.push_back(std::make_unique<TCdValue>(TCdValue{3, "運動"}));
    TCommentList comments;
    comments.push_back(std::make_unique<TCommentBean>(TCommentBean{10, 3, "ｱﾙｸ", "歩きましょう。"}));
    test::TScriptedDialogs dialogs;
    TMstCommentClassesForm form(dialogs);
    form.show();
    form.SetCommentClasses(classes, comments);
    form.ctgClass()->SetCurrentCell(1, 2);
    ClickKey(form.efbFuncs(), 7);
    ClickKey(form.efbFuncs(), 12);
    QCOMPARE(shown.Texts, QStringList{QStringLiteral("コード[3]の分類はコメントマスタに存在するため削除できません。")});

    // After the deletion class 1 is in row 1 and the entry row has moved up to row 2, so these
    // cells make a new class with the old code.
    TypeIntoCell(form.ctgClass(), 0, 2, QStringLiteral("3"));
    TypeIntoCell(form.ctgClass(), 1, 2, QStringLiteral("うんどう"));
    ClickKey(form.efbFuncs(), 12);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    ReplaceCommentClasses(folder.Path(), form.EditedCommentClasses(), classes);
    TCdValueList reread;
    LoadCommentClasses(folder / CommentClassFileName, reread);
    QCOMPARE(reread.size(), std::size_t(2));
    QCOMPARE(reread[1]->FValue, std::string("うんどう"));
}

// This form writes the file itself on each F12 or F3 and stays open, so the test reads the file
// between steps and makes no separate save call. The code of an existing comment is locked; it can
// be typed only on the new row.
void TestMasterForms::aCommentTypedInTheEditorIsWrittenAtOnce()
{
    test::TScriptedDialogs dialogs;
    TShownMessages shown;
    test::TTempFolder folder;
    const std::string path = folder / CommentMasterFileName;
    TCdValueList classes;
    classes.push_back(std::make_unique<TCdValue>(TCdValue{1, "食事"}));
    classes.push_back(std::make_unique<TCdValue>(TCdValue{2, "運動"}));
    TCommentList comments;
    comments.push_back(std::make_unique<TCommentBean>(TCommentBean{4120, 1, "ﾔｻｲ", "野菜を食べましょう。"}));
    TMstCommentForm form(comments, classes, path, dialogs);
    form.show();
    // The heading, the one comment and the "(新規)" row.
    QCOMPARE(form.ctgComment()->RowCountEx(), 3);
    QCOMPARE(form.eedMessageCd()->text(), QStringLiteral("4120"));
    QVERIFY(!form.eedMessageCd()->isEnabled());

    // The "(新規)" row, Enter in the empty code, then the message through the input method.
    form.ctgComment()->setFocus();
    QTest::keyClick(form.ctgComment(), Qt::Key_Down);
    QCOMPARE(form.ctgComment()->Row(), 2);
    QVERIFY(form.eedMessageCd()->isEnabled());
    form.eedMessageCd()->setFocus();
    QTest::keyClick(form.eedMessageCd(), Qt::Key_Return);
    // Enter in the empty field proposes the code after the existing 4120.
    QCOMPARE(form.eedMessageCd()->text(), QStringLiteral("4121"));
    form.redMessage()->setFocus();
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("よく噛んで食べましょう。"));
    QApplication::sendEvent(form.redMessage(), &commit);
    ClickKey(form.efbTest(), 12);
    QVERIFY(shown.Texts.isEmpty());
    TCommentList reread;
    LoadComments(path, reread);
    QCOMPARE(reread.size(), std::size_t(2));
    QCOMPARE(reread[1]->FMessage, std::string("よく噛んで食べましょう。"));
    // The saved comment has become row 2 and a new "(新規)" row follows it: 3 rows become 4.
    QCOMPARE(form.ctgComment()->RowCountEx(), 4);

    // An edit left by clicking another row asks first; No discards it.
    form.ctgComment()->SetCurrentCell(0, 1);
    form.eedKana()->setFocus();
    QTest::keyClicks(form.eedKana(), QStringLiteral("x"));
    dialogs.Answer(TDialogs::TAnswer::No);
    form.ctgComment()->SetCurrentCell(0, 2);
    QCOMPARE(dialogs.Texts(test::TScriptedDialogs::TKind::YesNo), QStringList{QStringLiteral("変更を登録しますか？")});
    LoadComments(path, reread);
    // The x typed into the reading of row 1 must not be in the file after No.
    QCOMPARE(reread[0]->FReading, std::string("ﾔｻｲ"));

    // F3 asks before a deletion; the last comment's question says the master becomes empty.
    dialogs.Clear();
    dialogs.Answer(TDialogs::TAnswer::Yes);
    ClickKey(form.efbTest(), 3);
    // The first F3 deleted the comment in row 2; this selects the remaining one, whose deletion
    // empties the master and so needs the other wording.
    form.ctgComment()->SetCurrentCell(0, 1);
    dialogs.Answer(TDialogs::TAnswer::Yes);
    ClickKey(form.efbTest(), 3);
    const QStringList deletions = dialogs.Texts(test::TScriptedDialogs::TKind::YesNo);
    QCOMPARE(deletions.size(), 2);
    QCOMPARE(deletions[0], QStringLiteral("登録されているコメントを削除しますか？"));
    QVERIFY2(deletions[1].contains(QStringLiteral("コメントマスタは空になります")), qPrintable(deletions[1]));
    LoadComments(path, reread);
    QVERIFY(reread.empty());

    // Nine pasted lines keep seven.
    form.redMessage()->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9"));
    QCOMPARE(form.redMessage()->toPlainText(), QStringLiteral("1\n2\n3\n4\n5\n6\n7"));
}

// Rows are kept in order of energy, and the text of a row's band ends at the energy of the next
// row. A row typed last therefore moves, and the bands change with it.
void TestMasterForms::anSvRowTypedLastMovesIntoEnergyOrder()
{
    TYearsOldServList rows;
    for (int energy : {0, 2000}) {
        auto row = std::make_unique<TYearsOldServBean>();
        row->FEnergy = Currency(energy);
        row->FSvs = {5, 5, 4, 2, 2};
        rows.push_back(std::move(row));
    }
    test::TScriptedDialogs dialogs;
    TMstYearsOldSvsForm form(dialogs);
    form.show();
    form.LoadEntries(rows);
    TCtrlGrid *grid = form.ctgSvs();
    // The heading is row 0, so row 1 starts at 0 kcal and ends below the 2000 of row 2. The entry
    // row is row 3.
    QCOMPARE(grid->Text(svcol::Band, 1), QStringLiteral("kcal以上、2000kcal未満"));
    // The servings go in before the energy because the energy moves the row: with 1800 typed
    // first, row 3 would become the 2000 row and the servings would land there.
    for (int k = 0; k < 5; ++k)
        TypeIntoCell(grid, svcol::FirstSv + k, 3, QStringLiteral("3"));
    TypeIntoCell(grid, svcol::Energy, 3, QStringLiteral("1800"));
    QTRY_COMPARE(grid->Text(svcol::Energy, 2), QStringLiteral("1800"));
    QCOMPARE(grid->Text(svcol::Energy, 3), QStringLiteral("2000"));
    // The 2000 row is now the last one and has no upper limit.
    QCOMPARE(grid->Text(svcol::Band, 3), QStringLiteral("kcal以上"));

    TypeIntoCell(grid, svcol::FirstSv, 1, QStringLiteral("0"));
    QTest::mouseClick(form.btnSubmit(), Qt::LeftButton);
    // This form reports mistakes as a list through the dialogs, not as a message box, so they are
    // counted there.
    QCOMPARE(dialogs.Count(test::TScriptedDialogs::TKind::ShowProblems), 1);
    QCOMPARE(dialogs.Last().Lines, QStringList{QStringLiteral("1行目: Sv1数指定にゼロ以下は指定できません。")});
    QVERIFY(form.isVisible());
    TypeIntoCell(grid, svcol::FirstSv, 1, QStringLiteral("4"));
    QTest::mouseClick(form.btnSubmit(), Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // The energies 0, 1800 and 2000; the entry row is not handed over.
    QCOMPARE(form.Entries().size(), std::size_t(3));
}

// F12 is tried three times in one window: a bad nutrient code and then a password in the URI are
// refused, and only the third try writes. Until then the file must not exist, so a refusal may not
// leave part of the settings behind.
void TestMasterForms::theSettingsRefuseABadCodeAndSaveAPickedOne()
{
    TShownMessages shown;
    TSettingsWindow window;
    const std::string &path = window.Path;
    TSettings &settings = window.Settings;
    TMstSettingForm &form = window.Form;
    form.show();
    // The two sample classes and one entry ahead of them.
    QCOMPARE(form.emcTasty()->count(), 3);
    TCtrlGrid *grid = form.ctgNutritions();
    TypeIntoCell(grid, 0, 3, QStringLiteral("15"));
    // A code that is not known leaves the name cell blank; the refusal itself waits for F12.
    QCOMPARE(grid->Text(1, 3), QString());
    ClickKey(form.efbFuncs(), 12);
    QCOMPARE(shown.Texts, QStringList{QStringLiteral("3行目の成分コードが不正です。")});
    QCOMPARE(grid->Row(), 3);
    QVERIFY(!FileExists(path));

    // F9 on row 3 and a click on "(指定なし)", the picker's first cell.
    QTimer::singleShot(0, &form, [&] {
        TCtrlGrid *list = form.Picker()->ctgList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CellRect(0, 0).center());
    });
    ClickKey(form.efbFuncs(), 9);
    QTRY_COMPARE(grid->Text(0, 3), QStringLiteral("0"));
    TypeIntoCell(grid, 0, 4, QStringLiteral("13"));
    QCOMPARE(grid->Text(1, 4), QStringLiteral("食物繊維総量"));
    // The clinic's register: a password in its URI is refused, a URI without one is kept.
    form.edtClientsDatabase()->setText(QStringLiteral("postgresql://kim:secret@db/mirume"));
    ClickKey(form.efbFuncs(), 12);
    QVERIFY2(shown.Texts.last().contains(QStringLiteral("パスワード")), qPrintable(shown.Texts.last()));
    QVERIFY(!FileExists(path));
    form.edtClientsDatabase()->setText(QStringLiteral("postgresql://kim@db/mirume"));
    // Selects by class code, not by position in the list.
    form.emcTasty()->SelectIntKey(5);
    ClickKey(form.efbFuncs(), 12);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // Grid rows start at 1 and the array at 0: row 3 is index 2, where the picked "(指定なし)" is
    // stored as 0, and row 4 is index 3, which is read back below as 13. F12 changes the caller's
    // settings as well as the file.
    QCOMPARE(settings.FNutritionCds[2], 0);
    QCOMPARE(settings.FTastyClassCd, 5);
    TSettings reread;
    ReadSettings(path, reread);
    QCOMPARE(reread.FNutritionCds[3], 13);
    QCOMPARE(reread.FTastyClassCd, 5);
    QCOMPARE(reread.FClientsDatabase, std::string("postgresql://kim@db/mirume"));
}

void TestMasterForms::theSettingsAskBeforeAChangedSelectionIsLost_data()
{
    // The column holds the object name by which the test looks the control up; the row names only
    // label the output.
    QTest::addColumn<QString>("control");
    QTest::newRow("必須栄養量計算デフォルト") << "emcCalc";
    QTest::newRow("嗜好品料理分類") << "emcTasty";
    QTest::newRow("たんぱく質計算法") << "emcProteinCalc";
    QTest::newRow("炭水化物計算法") << "emcCarbonCalc";
    QTest::newRow("相談者の記録") << "edtClientsDatabase";
}

// The form must compare values and not remember that something was touched: a changed control is
// asked about, the same control put back is not.
void TestMasterForms::theSettingsAskBeforeAChangedSelectionIsLost()
{
    QFETCH(QString, control);
    TSettingsWindow window;
    const std::string &path = window.Path;
    test::TScriptedDialogs &dialogs = window.Dialogs;
    TMstSettingForm &form = window.Form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QWidget *edited = form.findChild<QWidget *>(control);
    QVERIFY(edited);
    edited->setFocus();
    // Down picks the next method or class; Up brings the first back. The server is typed.
    const auto change = [&] {
        if (control.startsWith(QLatin1String("edt")))
            QTest::keyClicks(edited, QStringLiteral("postgresql:///mirume"));
        else
            QTest::keyClick(edited, Qt::Key_Down);
    };
    const auto changeBack = [&] {
        if (control.startsWith(QLatin1String("edt")))
            static_cast<QLineEdit *>(edited)->clear();
        else
            QTest::keyClick(edited, Qt::Key_Up);
    };

    change();
    dialogs.Answer(TDialogs::TAnswer::No);
    form.close();
    QVERIFY2(form.isVisible(), "the changed selection is not thrown away unasked");
    QCOMPARE(dialogs.Count(test::TScriptedDialogs::TKind::YesNo), 1);

    changeBack();
    form.close();
    QVERIFY2(!form.isVisible(), "a selection put back is no edit");
    // Still 1: the second close raised no question.
    QCOMPARE(dialogs.Count(test::TScriptedDialogs::TKind::YesNo), 1);
    QVERIFY(!FileExists(path));

    // What was asked about is what F12 writes.
    form.show();
    // The closed form is a member of window and still exists, so it can be shown and changed again
    // from the values put back above.
    change();
    ClickKey(form.efbFuncs(), 12);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    TSettings reread;
    ReadSettings(path, reread);
    // All entries are worked out in every run, but only the one for the control under test is
    // checked. One Down from the default gives the value 1 in each of the four lists.
    const std::map<QString, bool> changed = {
        {QStringLiteral("emcCalc"), reread.FCalcMethod == 1},
        {QStringLiteral("emcTasty"), reread.FTastyClassCd == 1},
        {QStringLiteral("emcProteinCalc"), reread.FProteinCalcMethod == 1},
        {QStringLiteral("emcCarbonCalc"), reread.FCarbonCalcMethod == 1},
        {QStringLiteral("edtClientsDatabase"), reread.FClientsDatabase == "postgresql:///mirume"},
    };
    QVERIFY(changed.at(control));
}

// When saving fails, the dish window must come back with what was typed, while the dishes in
// memory keep their old state until a save succeeds.
void TestMasterForms::aFailedWriteBringsTheDishMasterBackWithTheEdit()
{
    TShownMessages shown;
    test::TTempFolder folder;
    TIdSetStringList classes = SampleClasses();
    TCookList cooks;
    cooks.push_back(test::Dish("ごはん").Code(1).Class(1, 1).Owned());
    TYearsOldServList svs;
    TCdValueList commentClasses;
    TCommentList comments;
    TSettings settings;
    TRecipeMaster recipes;
    TFoodCatalog foods(MIRUME_RESOURCE_DIR);
    // A folder in the place of the master file: the rename onto it fails, for root as well.
    QVERIFY(QDir().mkpath(QString::fromStdString(folder / CookMasterFileName)));
    QWidget owner;
    test::TScriptedDialogs dialogs;
    TMasterWindows windows(&owner, {cooks, classes, svs, commentClasses, comments, settings, recipes, foods}, folder.Path(),
                           dialogs);
    int treeRebuilds = 0;
    windows.OnDishesChanged = [&] { ++treeRebuilds; };

    int shows = 0;
    // drive queues itself again, so it is a named std::function captured by reference. It and the
    // counters stay alive because EditDishes() does not return before both showings are over.
    std::function<void()> drive = [&] {
        auto *form = qobject_cast<TMstCookForm *>(QApplication::activeModalWidget());
        QVERIFY(form);
        ++shows;
        if (shows == 1) {
            TypeIntoCell(form->ctgCook(), cookcol::Name, 1, QStringLiteral("白ごはん"));
            // Queued before F12 because the window closes and opens again inside EditDishes(),
            // where the test has no other chance to act. On the second showing the edit is checked
            // and then dropped with Esc.
            QTimer::singleShot(0, drive);   // for the window's second showing
            ClickKey(form->efbFuncs(), 12);
        } else {
            QCOMPARE(form->ctgCook()->Text(cookcol::Name, 1), QStringLiteral("白ごはん"));
            dialogs.Answer(TDialogs::TAnswer::Yes);   // the edit is let go
            ClickKey(form->efbFuncs(), 0);
        }
    };
    QTimer::singleShot(0, drive);
    QVERIFY(!windows.EditDishes());
    QCOMPARE(shows, 2);
    QCOMPARE(dialogs.Texts(test::TScriptedDialogs::TKind::YesNo),
             QStringList{QStringLiteral("変更は保存されていません。変更を破棄して閉じますか？")});
    QCOMPARE(shown.Texts.size(), 1);
    QVERIFY(shown.Texts[0].startsWith(QStringLiteral("料理マスタを保存できませんでした。元のマスタはそのままです。")));
    QCOMPARE(cooks.front()->FCookName, std::string("ごはん"));
    // The callback runs once although EditDishes() returned false, so it does not mean that a dish
    // was saved.
    QCOMPARE(treeRebuilds, 1);
}

// The last comment class deleted and F12: the question first; いいえ brings the window back
// and writes nothing, はい writes the empty master.
void TestMasterForms::aMasterWithoutRowsIsSavedOnlyAfterAsking()
{
    TShownMessages shown;
    test::TTempFolder folder;
    TIdSetStringList classes = SampleClasses();
    TCookList cooks;
    TYearsOldServList svs;
    TCdValueList commentClasses;
    commentClasses.push_back(std::make_unique<TCdValue>(TCdValue{1, "食事"}));
    TCommentList comments;
    TSettings settings;
    TRecipeMaster recipes;
    TFoodCatalog foods(MIRUME_RESOURCE_DIR);
    QWidget owner;
    test::TScriptedDialogs dialogs;
    TMasterWindows windows(&owner, {cooks, classes, svs, commentClasses, comments, settings, recipes, foods}, folder.Path(),
                           dialogs);
    const std::string path = folder / CommentClassFileName;
    // No comes first because it leaves both the list and the folder as they were, which the Yes
    // pass needs as its start.
    for (const bool yes : {false, true}) {
        // Drops the questions of the pass before, so that front() below is the first question of
        // this pass.
        dialogs.Clear();
        int shows = 0;
        std::function<void()> drive = [&] {
            auto *form = qobject_cast<TMstCommentClassesForm *>(QApplication::activeModalWidget());
            QVERIFY(form);
            if (++shows == 1) {
                form->ctgClass()->SetCurrentCell(1, 1);
                ClickKey(form->efbFuncs(), 7);
                dialogs.Answer(yes ? TDialogs::TAnswer::Yes : TDialogs::TAnswer::No);
                QTimer::singleShot(0, drive);   // for the window's second showing, after いいえ
                ClickKey(form->efbFuncs(), 12);
            } else {
                dialogs.Answer(TDialogs::TAnswer::Yes);   // the deletion is let go
                ClickKey(form->efbFuncs(), 0);
            }
        };
        QTimer::singleShot(0, drive);
        QCOMPARE(windows.EditCommentClasses(), yes);
        // F7 on a comment class asks nothing, so the first question is the one about the empty
        // list. After No a second one follows, when Esc gives up the deletion.
        QVERIFY(dialogs.Texts(test::TScriptedDialogs::TKind::YesNo).front().startsWith(QStringLiteral("一覧に行が1つもありません。")));
        // Yes is done after one showing; No brings the window back for a second.
        QCOMPARE(shows, yes ? 1 : 2);
        QCOMPARE(QFile::exists(QString::fromStdString(path)), yes);
        QCOMPARE(commentClasses.size(), yes ? std::size_t(0) : std::size_t(1));
    }
    QVERIFY(shown.Texts.isEmpty());
}

} // namespace mirume

// Supplies main() with a QApplication and runs the slots. The .moc included after it is needed
// because a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(mirume::TestMasterForms)
#include "tst_masterforms.moc"
