// The result screen and its dialogs as the user drives them: tabs, advice per tab and its
// seven lines, F4, F6 through the comment search, F11 through the manual SV dialog and its
// problem list, F2's layout, the 3D panel's messages and hook, the layout rules.

// lower layers
#include "diagnosis/forms/balancex.h"
#include "diagnosis/forms/manualsvform.h"
#include "diagnosis/forms/resultdayform.h"
#include "diagnosis/forms/resultform.h"
#include "diagnosis/forms/resultsettingform.h"
#include "diagnosis/forms/searchcommentform.h"
#include "model/cookbean.h"
#include "model/servcookbean.h"
#include "testsupport/widgetinput.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/tempfolder.h"
#include "ui/controls/emrdbllinebutton.h"
#include "ui/controls/emrescfuncbuttons.h"
#include "ui/controls/emrmultilinecombobox.h"
#include "ui/controls/messagedisplay.h"
#include "ui/grid/ctrlgrid.h"

// Qt
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

// std
#include <memory>

using namespace mirume;
using test::WhenModal;

namespace {

// click() runs the button's handler before it returns, so a key that opens a modal dialog holds
// the test here until the dialog closes. A disabled button ignores click(), so the test's later
// checks would see no effect.
void Press(TEMRFuncButtons *bar, TEMRFuncButtonsType button) { bar->Button(static_cast<int>(button))->click(); }

// Text an input method commits arrives as one key event carrying it.
void Commit(QWidget *widget, const QString &text) { QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text, {}); }

// Holds the model, settings, scripted dialogs and captured messages that a form works on. Tests
// declare it before the form, so the form is destroyed first and the model outlives it.
struct TFixture
{
    test::TTempFolder Folder;
    TMenuModel Menu;
    TYearsOldServList Servs;
    TSettings Settings;
    TCdValueList Classes;
    TCommentList Comments;
    // Texts passed to the message display end up here in order, so a test can compare them instead
    // of facing a message box.
    std::vector<QString> Messages;
    TMessageDisplay::THandler Previous;
    test::TScriptedDialogs Dialogs;

    // Day k eats the given 主食 servings and the other groups at their targets 6, 5, 2, 2;
    // 主食's target is 5.
    explicit TFixture(const std::vector<int> &staples)
    {
        TMenuDays days;
        for (int s : staples) {
            TCookBean dish;
            dish.SetSv(1, s);
            // Group 2 gets 6, group 3 gets 5, groups 4 and 5 get 2. These equal the targets, so
            // only 主食 can put a day out of balance.
            for (int group = 2; group <= 5; ++group)
                dish.SetSv(group, group == 2 ? 6 : group == 3 ? 5 : 2);
            auto day = std::make_unique<TMenuBean>();
            // The whole day is one breakfast dish, so the day's total for a group is simply the
            // dish's value.
            day->FBreakfast.push_back(std::make_unique<TServCookBean>(dish));
            days.push_back(std::move(day));
        }
        Menu.ReplaceDays(std::move(days));
        Servs.push_back(std::make_unique<TYearsOldServBean>());
        // Ordered by group from 1 to 5, matching the servings set above. F11's test relies on the
        // third value, 5, being 主菜's target.
        Servs.back()->FSvs = {5, 6, 5, 2, 2};
        for (const auto &[cd, name] : {std::pair{1, "栄養素"}, std::pair{2, "食塩"}}) {
            Classes.push_back(std::make_unique<TCdValue>());
            Classes.back()->FCd = cd;
            Classes.back()->FValue = name;
        }
        const std::pair<const char *, const char *> comments[] = {
            {"ｶﾙｼｳﾑ", "カルシウムをとりましょう。"}, {"ｼｵｶﾙ", "塩分は控えめに。"}, {"ﾀﾝﾊﾟｸ", "たんぱく質は十分です。"}};
        // Codes run 1, 2, 3 in table order. The class is worked out after the code is assigned, so
        // the test on code 2 looks at the new value. Searches expect class 1 to hold two comments
        // and class 2 one.
        int cd = 1;
        for (const auto &[reading, message] : comments) {
            Comments.push_back(std::make_unique<TCommentBean>());
            Comments.back()->FMessageCd = cd++;
            Comments.back()->FClassCd = Comments.back()->FMessageCd == 2 ? 2 : 1;   // ｼｵｶﾙ: the second class
            Comments.back()->FReading = reading;
            Comments.back()->FMessage = message;
        }
        // The handler captures this, so the fixture must stay at its address while installed, and
        // the destructor has to put the earlier handler back before Messages goes away.
        Previous = TMessageDisplay::SetHandler(
            [this](QWidget *, TMessageDisplay::TKind, const QString &text) { Messages.push_back(text); });
    }
    ~TFixture() { TMessageDisplay::SetHandler(Previous); }

    // Prepare comes before show, so what a test sees first is the prepared state. With no argument
    // the services are empty, which leaves the optional hooks, such as the 3D top and F5, unset.
    std::unique_ptr<TResultDayForm> MakeForm(TResultServices services = {})
    {
        // The ini path lies in the fixture's temporary folder. The F2 test reads the same file
        // back, so both paths have to agree.
        auto form = std::make_unique<TResultDayForm>(
            TResultModelInputs{Menu, Servs, 2000, Settings, Folder / "mirume.ini", Folder.Path()}, Classes, Comments,
            Dialogs, std::move(services));
        form->Prepare();
        form->show();
        return form;
    }
};

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. Each test builds its own fixture, so none depends on the order they run
// in.
class TestResultForms : public QObject
{
    Q_OBJECT

private slots:
    void TabsShowEachScopeAndKeepTheirAdvice()
    {
        // Three days give four tabs, the total first. Its 主食 value is (4 + 5 + 9) / 3 = 6 against
        // a target of 5.
        TFixture f({4, 5, 9});
        auto form = f.MakeForm();
        QTabBar *tabs = form->tbcDays();
        QCOMPARE(tabs->count(), 4);
        const QStringList captions = {QStringLiteral("合計"), QStringLiteral("1日目"), QStringLiteral("2日目"),
                                      QStringLiteral("3日目")};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(tabs->tabText(i), captions[i]);
        QCOMPARE(form->windowTitle(), QStringLiteral("結果画面"));
        // The average of 4, 5 and 9 is 6, one over the target.
        QVERIFY(form->memDetails()->toPlainText().contains(QStringLiteral("主食が多すぎます")));
        QCOMPARE(form->BalanceX1()->BalanceXInfo().GetVolume(1), 6);
        QCOMPARE(form->BalanceX1()->BalanceXInfo().Balance(), false);

        form->redAdvice()->setFocus();
        // Nine lines go in as a single commit, so the limit must cut text arriving at once and not
        // just refuse an eighth Return key.
        Commit(form->redAdvice(), QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9"));
        QCOMPARE(form->redAdvice()->toPlainText(), QStringLiteral("1\n2\n3\n4\n5\n6\n7"));
        // The editor separates lines with \n but the model stores \r\n. Key 0 is the total tab,
        // and the keys after it follow the tab index.
        QCOMPARE(f.Menu.Advices().GetValue(0), std::string("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7"));

        tabs->setCurrentIndex(1);
        // Day 1 eats 4 of 5 and still earns the good-balance text, while 6 of 5 on the total tab
        // was too much.
        QCOMPARE(form->BalanceX1()->BalanceXInfo().GetVolume(1), 4);
        QVERIFY(form->memDetails()->toPlainText().contains(QStringLiteral("食事のバランスはとても良いです。")));
        QCOMPARE(form->redAdvice()->toPlainText(), QString());
        Commit(form->redAdvice(), QStringLiteral("1日目の助言"));
        // Going back and forth shows that each tab reloads its own advice and that the text typed
        // on day 1 did not overwrite the total's.
        tabs->setCurrentIndex(0);
        QCOMPARE(form->redAdvice()->toPlainText(), QStringLiteral("1\n2\n3\n4\n5\n6\n7"));
        tabs->setCurrentIndex(1);
        QCOMPARE(form->redAdvice()->toPlainText(), QStringLiteral("1日目の助言"));
        // Day 2 was not opened and nothing was typed for it, so the model must hold no entry, not
        // even an empty one.
        QVERIFY(!f.Menu.Advices().Contains(2));
    }

    void ALongAdviceLineWrapsInsideTheBox()
    {
        TFixture f({5});
        auto form = f.MakeForm();
        // Lets pending show and layout events run, so the box has its real width before the text
        // arrives.
        QApplication::processEvents();
        QPlainTextEdit *advice = form->redAdvice();
        const QString line = QString(60, QChar(0x91CE));   // 野 × 60, wider than the box
        Commit(advice, line + QStringLiteral("\n2"));
        QApplication::processEvents();
        QCOMPARE(advice->horizontalScrollBar()->maximum(), 0);   // nothing hides to the right
        // One block is one typed line, and lineCount counts the rows it is drawn on. More than one
        // row means the line was wrapped.
        QVERIFY(advice->document()->firstBlock().layout()->lineCount() > 1);
        // Wrapping is display only: the model gets the 60 characters unbroken, and the single \r\n
        // comes from the typed line break.
        QCOMPARE(f.Menu.Advices().GetValue(0), line.toStdString() + "\r\n2");   // still one line of the seven
    }

    void F4CopiesTheDetailsSelectionOverTheAdviceSelection_data()
    {
        QTest::addColumn<int>("detailsLength");   // characters selected from the details' start
        QTest::addColumn<QString>("advice");
        QTest::newRow("nothing selected in the details removes the advice's selection") << 0 << QStringLiteral("ab");
        // The four characters taken from the start of the details are 摂取すべ. They replace XX in
        // aXXb, which leaves a摂取すべb.
        QTest::newRow("a selection replaces the advice's selection") << 4 << QStringLiteral("a摂取すべb");
    }
    void F4CopiesTheDetailsSelectionOverTheAdviceSelection()
    {
        QFETCH(int, detailsLength);
        QFETCH(QString, advice);
        TFixture f({5});
        auto form = f.MakeForm();
        Commit(form->redAdvice(), QStringLiteral("aXXb"));
        QTextCursor adviceCursor = form->redAdvice()->textCursor();
        // The first call sets both anchor and position to 1, the second moves only the position to
        // 3, so XX is selected. textCursor() returns a copy, so the selection takes effect only
        // through setTextCursor.
        adviceCursor.setPosition(1);
        adviceCursor.setPosition(3, QTextCursor::KeepAnchor);
        form->redAdvice()->setTextCursor(adviceCursor);
        QTextCursor detailsCursor = form->memDetails()->textCursor();
        detailsCursor.setPosition(0);
        // With length 0, anchor and position are both 0, so there is no selection and F4 has empty
        // text to paste over XX.
        detailsCursor.setPosition(detailsLength, QTextCursor::KeepAnchor);
        form->memDetails()->setTextCursor(detailsCursor);
        Press(form->efbFuncs(), TEMRFuncButtonsType::btF4);
        QCOMPARE(form->redAdvice()->toPlainText(), advice);
        // The change made by the key must reach the model too, just as typed text does.
        QCOMPARE(QString::fromStdString(f.Menu.Advices().GetValue(0)), advice);
    }

    void F6InsertsTheChosenComment_data()
    {
        QTest::addColumn<QString>("kana");
        QTest::addColumn<QStringList>("readings");
        // The first three rows spell the same sound in half-width, hiragana and full-width kana
        // and must find the same two readings. ｼｵｶﾙ is among them because a match may lie inside a
        // reading, not just at its start.
        QTest::newRow("half-width ｶﾙ") << QStringLiteral("ｶﾙ") << QStringList{QStringLiteral("ｶﾙｼｳﾑ"), QStringLiteral("ｼｵｶﾙ")};
        QTest::newRow("hiragana かる") << QStringLiteral("かる") << QStringList{QStringLiteral("ｶﾙｼｳﾑ"), QStringLiteral("ｼｵｶﾙ")};
        QTest::newRow("katakana カル") << QStringLiteral("カル") << QStringList{QStringLiteral("ｶﾙｼｳﾑ"), QStringLiteral("ｼｵｶﾙ")};
        QTest::newRow("ｼｵ") << QStringLiteral("ｼｵ") << QStringList{QStringLiteral("ｼｵｶﾙ")};
    }
    void F6InsertsTheChosenComment()
    {
        QFETCH(QString, kana);
        QFETCH(QStringList, readings);
        TFixture f({5});
        auto form = f.MakeForm();
        Commit(form->redAdvice(), QStringLiteral("「」"));
        QTextCursor cursor = form->redAdvice()->textCursor();
        // The cursor sits between the two brackets, so the final comparison proves the comment
        // goes in at the cursor and not at the end.
        cursor.setPosition(1);
        form->redAdvice()->setTextCursor(cursor);

        QStringList listed;
        // The checks inside the callback run only if the dialog opens. Without this flag, a key
        // that opened nothing would be reported merely as a wrong list.
        bool seen = false;
        // Set up before F6 is pressed, because Press does not return until the dialog has closed.
        // A failed QCOMPARE in here leaves just the callback, not the whole test.
        WhenModal<TSearchCommentForm>([&](TSearchCommentForm &search) {
            seen = true;
            QCOMPARE(search.windowTitle(), QStringLiteral("コメント検索"));
            QCOMPARE(search.ctgComments()->RowCountEx(), 4);   // header and every comment
            QCOMPARE(search.ctgClasses()->Text(1, 0), QStringLiteral("(全て)"));
            Commit(search.eedKana(), kana);
            QTest::keyClick(search.eedKana(), Qt::Key_Return);
            for (int row = 1; row < search.ctgComments()->RowCountEx(); ++row)
                listed << search.ctgComments()->Text(1, row);
            // No row is clicked, so F12 takes the first comment listed, and the expected text
            // below is built from the first reading.
            Press(search.efbFuncs(), TEMRFuncButtonsType::btF12);
        });
        Press(form->efbFuncs(), TEMRFuncButtonsType::btF6);
        QVERIFY(seen);
        QCOMPARE(listed, readings);
        // Picks the expected message by its place in the fixture's list: 0 for ｶﾙｼｳﾑ, 1 for ｼｵｶﾙ.
        // A new data row starting with another reading would need this extended.
        const QString first = QString::fromStdString(f.Comments[readings.front() == QStringLiteral("ｶﾙｼｳﾑ") ? 0 : 1]->FMessage);
        QCOMPARE(form->redAdvice()->toPlainText(), QStringLiteral("「") + first + QStringLiteral("」"));
    }

    void AClickOnAClassFiltersWithTheKanaTyped()
    {
        TFixture f({5});
        // Shown without exec, so the test can go on clicking and reading the lists directly, with
        // no result form or modal callback.
        TSearchCommentForm search(f.Classes, f.Comments);
        search.show();
        // Reads column 1 from row 1 down, which skips the header row. An empty result therefore
        // appears as one empty string, not as an empty list.
        const auto readings = [&] {
            QStringList listed;
            for (int row = 1; row < search.ctgComments()->RowCountEx(); ++row)
                listed << search.ctgComments()->Text(1, row);
            return listed;
        };
        const auto clickClass = [&](int row) {
            TCtrlGrid *classes = search.ctgClasses();
            // Grid cells are drawn on the viewport, so the click has to be sent there, with the
            // cell's centre as its position.
            QTest::mouseClick(classes->viewport(), Qt::LeftButton, {}, classes->CellRect(1, row).center());
        };
        QCOMPARE(readings().size(), 3);
        // Row 0 is (全て), row 1 栄養素 and row 2 食塩, so this leaves the one comment of class 2.
        clickClass(2);
        QCOMPARE(readings(), QStringList{QStringLiteral("ｼｵｶﾙ")});
        search.eedKana()->setText(QStringLiteral("しお"));
        // しお matches only ｼｵｶﾙ, which belongs to class 2. Under class 1 nothing is left, so class
        // and kana are both applied.
        clickClass(1);
        QCOMPARE(readings(), QStringList{QString()});   // one empty row when nothing matches
        search.eedKana()->setText(QStringLiteral("かる"));
        // かる matches two readings and class 1 keeps only ｶﾙｼｳﾑ. The click on row 0 afterwards
        // lifts the class filter but keeps the kana, so both return.
        clickClass(1);
        QCOMPARE(readings(), QStringList{QStringLiteral("ｶﾙｼｳﾑ")});
        clickClass(0);
        QCOMPARE(readings(), (QStringList{QStringLiteral("ｶﾙｼｳﾑ"), QStringLiteral("ｼｵｶﾙ")}));
        // A press on the empty row of no match chooses nothing.
        search.eedKana()->setText(QStringLiteral("ﾐﾙｸ"));
        QTest::keyClick(search.eedKana(), Qt::Key_Return);
        QTest::mouseClick(search.ctgComments()->viewport(), Qt::LeftButton, {}, search.ctgComments()->CellRect(1, 1).center());
        QVERIFY(search.isVisible());
        // The dialog is still open and has no choice, so the placeholder row is not taken for a
        // comment.
        QCOMPARE(search.Chosen(), nullptr);
    }

    void TheListFollowsEveryCommittedChangeOfTheKana()
    {
        TFixture f({5});
        TSearchCommentForm search(f.Classes, f.Comments);
        search.show();
        search.eedKana()->setFocus();
        const auto readings = [&] {
            QStringList listed;
            for (int row = 1; row < search.ctgComments()->RowCountEx(); ++row)
                listed << search.ctgComments()->Text(1, row);
            return listed;
        };
        QCOMPARE(search.lblCount()->text(), QStringLiteral("3 件"));
        // Still composing: nothing is committed, so the list stays.
        QInputMethodEvent composing(QStringLiteral("か"), {});
        // The event carries preedit text and no commit string, so the line edit's own text stays
        // empty and all three comments remain listed.
        QApplication::sendEvent(search.eedKana(), &composing);
        QCOMPARE(readings().size(), 3);
        // Return is not pressed anywhere in this test, so the list has to be refreshed by the text
        // change itself.
        test::CommitText(search.eedKana(), QStringLiteral("かる"));
        QCOMPARE(readings(), (QStringList{QStringLiteral("ｶﾙｼｳﾑ"), QStringLiteral("ｼｵｶﾙ")}));
        QCOMPARE(search.lblCount()->text(), QStringLiteral("2 件"));
        test::CommitText(search.eedKana(), QStringLiteral("く"));   // かるく: no reading has it
        QCOMPARE(readings(), QStringList{QString()});
        // The list still shows one placeholder row here, but the count must say 0, so it cannot be
        // taken from the number of rows.
        QCOMPARE(search.lblCount()->text(), QStringLiteral("0 件"));
        // Removing く leaves かる, which brings back the two matches. Deleting must refresh the list
        // just as adding does.
        QTest::keyClick(search.eedKana(), Qt::Key_Backspace);
        QCOMPARE(readings().size(), 2);
    }

    void F11ChecksTheTypedTargets_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("problem");   // listed by the dialog; empty for none
        QTest::addColumn<QString>("message");   // shown after going on anyway
        QTest::addColumn<int>("target");        // 主菜's target afterwards
        // A rejected entry passes two stages: the dialog lists the problem, and after Yes the form
        // shows its own message. The target then stays at 5.
        QTest::newRow("2.0 is no whole number") << QStringLiteral("2.0")
                                                << QStringLiteral("③主菜のサービング数が半角数値ではありません。")
                                                << QStringLiteral("'2.0' は整数値ではありません。") << 5;
        QTest::newRow("0 is not positive") << QStringLiteral("0")
                                           << QStringLiteral("③主菜のサービング数は正の整数でなくてはなりません。")
                                           << QStringLiteral("目標値にゼロ以下は指定できません。") << 5;
        QTest::newRow("7 is taken") << QStringLiteral("7") << QString() << QString() << 7;
    }
    void F11ChecksTheTypedTargets()
    {
        QFETCH(QString, typed);
        QFETCH(QString, problem);
        QFETCH(QString, message);
        QFETCH(int, target);
        TFixture f({5, 5});
        auto form = f.MakeForm();
        f.Dialogs.AnswerAlways(TDialogs::TAnswer::Yes);   // OK on the problem list
        // The dialog opens with the current targets filled in, so only group 3 is changed and the
        // others go back as they were.
        WhenModal<TManualSvForm>([&](TManualSvForm &dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Sv値手設定"));
            QCOMPARE(dialog.eedSv(1)->text(), QStringLiteral("5"));
            QCOMPARE(dialog.lblSv(4)->text(), QStringLiteral("④牛乳・乳製品"));
            dialog.eedSv(3)->setText(typed);
            QTest::mouseClick(dialog.btnSubmit(), Qt::LeftButton);
        });
        Press(form->efbFuncs(), TEMRFuncButtonsType::btF11);
        // Last() is read only when something was asked. For a valid entry both sides are empty
        // lists, which also proves that no question came up.
        QCOMPARE(f.Dialogs.Asked().empty() ? QStringList() : f.Dialogs.Last().Lines,
                 problem.isEmpty() ? QStringList() : QStringList{problem});
        QCOMPARE(f.Messages, message.isEmpty() ? std::vector<QString>() : std::vector<QString>{message});
        QCOMPARE(form->BalanceX1()->BalanceXInfo().GetTarget(3), target);
        // A typed target lasts until another tab is chosen.
        form->tbcDays()->setCurrentIndex(1);
        // Holds for all rows, but it is the accepted 7 that tests it: changing tabs goes back to
        // the target of 5 from the serving table.
        QCOMPARE(form->BalanceX1()->BalanceXInfo().GetTarget(3), 5);
    }

    void F2StoresTheChosenLayout()
    {
        TFixture f({5});
        // Declared before the form because the service captures it by reference. It records the
        // paths in call order, and the order is compared below.
        std::vector<std::string> prepared;
        TResultServices services;
        services.PreparePrinter = [&](const std::string &path) {
            prepared.push_back(path);
            // An empty result means that the printer refused nothing, so no message may appear.
            return std::vector<std::string>{};
        };
        auto form = f.MakeForm(services);
        WhenModal<TResultSettingForm>([](TResultSettingForm &dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("帳票設定"));
            QCOMPARE(dialog.Layout(), 0);
            dialog.emcResultSheet()->SelectIntKey(1);
            Press(dialog.efbFuncs(), TEMRFuncButtonsType::btF12);
        });
        Press(form->efbFuncs(), TEMRFuncButtonsType::btF2);
        QCOMPARE(f.Settings.FResultSheetLayout, 1);
        // Read into a fresh object, so the value 1 must come from the saved file and not from the
        // settings in memory.
        TSettings read;
        ReadSettings(f.Folder / "mirume.ini", read);
        QCOMPARE(read.FResultSheetLayout, 1);
        // Opening prepared the portrait sheet's paper, F2 the landscape one's.
        QCOMPARE(prepared, (std::vector<std::string>{f.Folder / "ResultSheet.pxs", f.Folder / "ResultSheetH.pxs"}));
        QVERIFY(f.Messages.empty());
    }

    // What the printer refuses reaches the user, instead of going nowhere.
    void ThePrintersRefusalsAreShown()
    {
        TFixture f({5});
        TResultServices services;
        services.PreparePrinter = [](const std::string &) {
            return std::vector<std::string>{"プリンタ P は用紙 B4 を設定できません。", "プリンタ P は用紙の向きを設定できません。"};
        };
        auto form = f.MakeForm(services);
        // Both refusals are expected in one message, joined by a line break, so the user is not
        // shown one box after another. The form opens all the same.
        QCOMPARE(f.Messages, (std::vector<QString>{QStringLiteral("プリンタ P は用紙 B4 を設定できません。\n"
                                                                 "プリンタ P は用紙の向きを設定できません。")}));
        QVERIFY(form->isVisible());
    }

    void ThePanelHostsTheTopOrSaysWhyNot_data()
    {
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<int>("factory");   // 0 none, 1 makes a widget, 2 throws
        QTest::addColumn<QString>("message");
        QTest::newRow("no animation module: an empty panel") << false << 0 << QString();
        QTest::newRow("a top is made in the panel") << false << 1 << QString();
        // The factory in this row would work, so the row shows that the setting is checked first
        // and wins.
        QTest::newRow("Disable3D") << true << 1 << QStringLiteral("3Dコマの描画しない設定です。");
        QTest::newRow("the top cannot be made") << false << 2 << QStringLiteral("3Dコマの描画ができない環境です。");
    }
    void ThePanelHostsTheTopOrSaysWhyNot()
    {
        QFETCH(bool, disabled);
        QFETCH(int, factory);
        QFETCH(QString, message);
        TFixture f({4, 9});
        f.Settings.FDisable3D = disabled;
        // Gets one entry per top made, so its size tells how often the form called the factory.
        std::vector<TTopAnimationParams> made;
        TResultServices services;
        if (factory != 0) {
            services.MakeTop = [&, factory](QWidget *panel, const TTopAnimationParams &params) {
                if (factory == 2)
                    throw std::runtime_error("no OpenGL");
                made.push_back(params);
                // The panel is the parent, so Qt deletes the widget with the panel at the latest.
                return new QWidget(panel);
            };
        }
        auto form = f.MakeForm(services);
        QCOMPARE(form->lbl3DMessage()->isVisible(), !message.isEmpty());
        QCOMPARE(form->lbl3DMessage()->text(), message);
        // The exception's own text goes into the tooltip while the label shows a general sentence.
        // With 3D disabled the factory is not called, so there is no text to show.
        QCOMPARE(form->lbl3DMessage()->toolTip(), factory == 2 && !disabled ? QStringLiteral("no OpenGL") : QString());
        QCOMPARE(form->Top3D() != nullptr, factory == 1 && !disabled);
        if (form->Top3D()) {
            QCOMPARE(made.size(), std::size_t(1));
            // The average day eats 7 of 5 主食: ratio 1.4, out of balance.
            QCOMPARE(made.back().Ratios[0], 1.4);
            // (4 + 9) / 2 = 6.5 is taken as 7, which is over the target, so the top is tilted. Day
            // 1 with 4 of 5 counts as balanced and gets 0 degrees below.
            QCOMPARE(made.back().TiltDegrees, 120.0);
            QCOMPARE(form->Top3D()->geometry(), form->pnl3D()->contentsRect());
            form->tbcDays()->setCurrentIndex(1);
            // Changing the tab calls the factory again with the new day's values instead of
            // updating the existing top.
            QCOMPARE(made.size(), std::size_t(2));
            QCOMPARE(made.back().TiltDegrees, 0.0);
            // Only direct children are counted, so widgets nested inside the label or the top do
            // not disturb the number.
            QCOMPARE(form->pnl3D()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size(), 2);
            // Closing ends the top.
            form->efbFuncs()->EscButton()->click();
            QVERIFY(!form->isVisible());
            QVERIFY(!form->Top3D());
        }
    }

    void FunctionKeysWaitingForTheirModulesAreDisabled()
    {
        TFixture f({5});
        auto form = f.MakeForm();
        TEMREscFuncButtons *bar = form->efbFuncs();
        // With no services given, F3, F5 and F10 have nothing to call and must be disabled. F11
        // needs no service and stays usable.
        QVERIFY(!bar->GetButtonEnabled(static_cast<int>(TEMRFuncButtonsType::btF5)));
        QVERIFY(!bar->GetButtonEnabled(static_cast<int>(TEMRFuncButtonsType::btF10)));
        QVERIFY(bar->GetButtonEnabled(static_cast<int>(TEMRFuncButtonsType::btF11)));
        QVERIFY(!bar->GetButtonEnabled(static_cast<int>(TEMRFuncButtonsType::btF3)));
        QCOMPARE(bar->CaptionEsc(), QStringLiteral("閉じる"));

        QString registered;
        TResultServices services;
        // Setting this hook is what enables F5. It receives the form and reads the advice from it.
        services.EditComment = [&](TResultDayForm &resultForm) { registered = resultForm.AdviceSelectionOrAll(); };
        auto second = f.MakeForm(services);
        QVERIFY(second->efbFuncs()->GetButtonEnabled(static_cast<int>(TEMRFuncButtonsType::btF5)));
        Commit(second->redAdvice(), QStringLiteral("野菜を\n増やしましょう"));
        Press(second->efbFuncs(), TEMRFuncButtonsType::btF5);
        // Nothing is selected after the commit, so the whole advice comes back, with its line
        // break as a plain \n.
        QCOMPARE(registered, QStringLiteral("野菜を\n増やしましょう"));
    }

    void ChartAndPanelShareTheSpaceAboveTheDetails()
    {
        TFixture f({5});
        auto form = f.MakeForm();
        QVERIFY(form->minimumSize().width() >= 784 && form->minimumSize().height() >= 544);
        // Checks the smallest allowed size and a larger one, so the rules must hold after resizing
        // and not just for the opening layout.
        for (const QSize size : {QSize(784, 544), QSize(1100, 760)}) {
            form->resize(size);
            QApplication::processEvents();
            const QRect chart = form->BalanceX1()->geometry();
            const QRect panel = form->pnl3D()->geometry();
            const int pageWidth = form->BalanceX1()->parentWidget()->width();
            QCOMPARE(chart.height(), form->memDetails()->y() - chart.y() - 8);
            // The gaps are 8 pixels, and the chart ends 4 short of the middle. For a page 780 wide
            // with the chart at x 8, the chart is 390 - 8 - 4 = 378 wide, and the panel starts at
            // 394 and is 780 - 394 - 8 = 378 wide too.
            QCOMPARE(chart.width(), pageWidth / 2 - chart.x() - 4);
            QCOMPARE(panel.x(), chart.x() + chart.width() + 8);
            QCOMPARE(panel.width(), pageWidth - panel.x() - 8);
            QCOMPARE(panel.height(), chart.height());
        }
    }

    void TheHiddenResultHoldsTheAverageDay()
    {
        TFixture f({4, 9});
        TResultForm holder;
        // Prepare alone must fill the result and the chart, since the form is not shown at any
        // point here.
        holder.Prepare({f.Menu.Menus(), 2000, f.Servs});
        QVERIFY(!holder.isVisible());
        // (4 + 9) / 2 = 6.5 is held as 7, the same rounding as on the total tab. The chart control
        // must agree with the stored result.
        QCOMPARE(holder.Result().Chart.GetVolume(1), 7);
        QCOMPARE(holder.BalanceX1()->BalanceXInfo().GetVolume(1), 7);
        // The result stands for the average of two days, so there is no single day to point to.
        QCOMPARE(holder.Result().SingleDay, nullptr);
    }
};

QTEST_MAIN(TestResultForms)
#include "tst_resultforms.moc"
