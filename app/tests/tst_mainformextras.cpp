// The main window's additions as a user drives them: typing into the dish search and adding the
// match with Enter, the copy items of both popups, a dish double-clicked in the result screen's
// breakdown selected in the menu grid once the screen has closed, and 書き出し.

// own
#include "app/cooktree.h"
#include "app/copymealform.h"
#include "app/mainform.h"
#include "app/tests/mainwindowfixture.h"

// lower layers
#include "core/fileutils.h"
#include "diagnosis/forms/breakdownform.h"
#include "media/xlsx/workbook.h"
#include "media/xlsx/worksheet.h"
#include "diagnosis/forms/resultdayform.h"
#include "model/servcookbean.h"
#include "testsupport/dishes.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/widgetinput.h"
#include "ui/controls/emrdbllinebutton.h"
#include "ui/controls/emrescfuncbuttons.h"
#include "ui/controls/messagedisplay.h"
#include "ui/grid/ctrlgrid.h"

// Qt
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

// std
#include <functional>
#include <memory>

using namespace mirume;
using test::WhenModal;

namespace {

const std::string FixtureFolder = std::string(TEST_DATA_DIR) + "/masters";

// Text an input method commits arrives as one key event carrying it.
void Commit(QWidget *widget, const QString &text)
{
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text, {});
}

QStringList TreeTexts(const QTreeWidget *tree)
{
    QStringList texts;
    for (int top = 0; top < tree->topLevelItemCount(); ++top) {
        texts << tree->topLevelItem(top)->text(0);
        for (int child = 0; child < tree->topLevelItem(top)->childCount(); ++child)
            texts << QStringLiteral("  ") + tree->topLevelItem(top)->child(child)->text(0);
    }
    return texts;
}

} // namespace

class TstMainFormExtras : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TMainModel> FModel;   // outlives the window, as at start-up
    test::TScriptedDialogs FDialogs;
    std::unique_ptr<TMainForm> FForm;
    QStringList FShown;

    TMainForm &Open()
    {
        FForm.reset();
        FDialogs = test::TScriptedDialogs();
        FForm = test::OpenMainWindow(FixtureFolder, FModel, FDialogs);
        return *FForm;
    }

    std::vector<std::string> Meal(int day, int meal)
    {
        std::vector<std::string> names;
        for (const auto &d : FModel->Menu().Day(day).GetMeal(meal))
            names.push_back(d->FCookName);
        return names;
    }

private slots:
    void init()
    {
        FShown.clear();
        TMessageDisplay::SetHandler(
            [this](QWidget *, TMessageDisplay::TKind, const QString &text) { FShown << text; });
    }

    void cleanup()
    {
        FForm.reset();
        TMessageDisplay::SetHandler({});
    }

    void TypingFindsDishesOfEveryClassAndEnterAddsTheChosenOne()
    {
        TMainForm &form = Open();
        QTest::keyClick(&form, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(form.eedSearch()->hasFocus());

        // "さらだ" typed through the input method finds the katakana サラダ dishes.
        Commit(form.eedSearch(), QStringLiteral("さらだ"));
        QCOMPARE(TreeTexts(form.trvCooks()),
                 (QStringList{QStringLiteral("副菜 ／ サラダ"), QStringLiteral("  野菜サラダ   【副菜 1】"),
                              QStringLiteral("  ポテトサラダ   【副菜 1 - 主菜 0.5】")}));
        QCOMPARE(form.lblSearch()->text(), QStringLiteral("2件"));
        QVERIFY(form.btnAdd()->isEnabled());

        // The arrow key goes to the matches; the second one is chosen there, Enter in the box adds it.
        QTest::keyClick(form.eedSearch(), Qt::Key_Down);
        QVERIFY(form.trvCooks()->hasFocus());
        form.trvCooks()->setCurrentItem(form.trvCooks()->topLevelItem(0)->child(1));
        form.ctgMenu()->SetCurrentCell(1, 2);   // dinner's empty row on an empty day
        form.eedSearch()->setFocus();
        QTest::keyClick(form.eedSearch(), Qt::Key_Return);
        QCOMPARE(Meal(0, 3), (std::vector<std::string>{"ポテトサラダ"}));

        // Half-width katakana and a class that is not shown find the 主食 dish.
        form.eedSearch()->clear();
        Commit(form.eedSearch(), QStringLiteral("ｺﾞﾊﾝ"));
        QCOMPARE(TreeTexts(form.trvCooks()),
                 (QStringList{QStringLiteral("主食 ／ ごはん"), QStringLiteral("  ごはん   【主食 1.5】")}));
        form.eedSearch()->clear();
        Commit(form.eedSearch(), QStringLiteral("すし"));
        QCOMPARE(form.trvCooks()->topLevelItemCount(), 0);
        QCOMPARE(form.lblSearch()->text(), QStringLiteral("該当する料理はありません"));
        QVERIFY(!form.btnAdd()->isEnabled());
        QTest::keyClick(form.eedSearch(), Qt::Key_Return);
        QCOMPARE(form.Model().Menu().Day(0).GetMeal(3).size(), std::size_t(1));   // no match adds nothing

        // Choosing a class tab ends the search and shows that class.
        form.tbcMeals()->setCurrentIndex(1);
        QVERIFY(form.eedSearch()->text().isEmpty());
        QCOMPARE(form.trvCooks()->topLevelItem(0)->text(0), QStringLiteral("サラダ"));
        QVERIFY(form.lblSearch()->text().isEmpty());
        QVERIFY(FShown.isEmpty());
    }

    void ThePopupsCopyADayAndAMeal()
    {
        TMainForm &form = Open();
        TMenuModel &menu = form.Model().Menu();
        menu.AddDish(0, 1, test::Dish("トースト").Sv(1, 1));
        menu.AddDish(0, 3, test::Dish("焼き鮭").Sv(1, 0));
        QStringList offered;
        const auto chooseFirstDay = [&](TCopyMealForm &dialog) {
            offered << dialog.findChild<QLabel *>()->text();
            for (int i = 0; i < dialog.cmbTargetDay()->count(); ++i)
                offered << dialog.cmbTargetDay()->itemText(i);
            dialog.cmbTargetDay()->setCurrentIndex(0);
            dialog.efbFuncs()->Button(static_cast<int>(TEMRFuncButtonsType::btF12))->click();
        };

        emit form.pumDays()->aboutToShow();
        QVERIFY(form.Action(QStringLiteral("pumDaysDuplicate"))->isEnabled());
        form.Action(QStringLiteral("pumDaysDuplicate"))->trigger();
        QCOMPARE(form.tbcDays()->count(), 3);
        QCOMPARE(form.tbcDays()->currentIndex(), 1);
        QCOMPARE(Meal(1, 3), (std::vector<std::string>{"焼き鮭"}));

        form.tbcDays()->setCurrentIndex(0);
        form.ctgMenu()->SetCurrentCell(1, 0);   // the toast
        emit form.pumGrid()->aboutToShow();
        QVERIFY(form.Action(QStringLiteral("pumGridCopyMeal"))->isEnabled());
        WhenModal<TCopyMealForm>(chooseFirstDay);
        form.Action(QStringLiteral("pumGridCopyMeal"))->trigger();
        QCOMPARE(offered, (QStringList{QStringLiteral("「1日目の朝食」の料理を、同じ食事の最後に複製します。\n複製先の日:"),
                                       QStringLiteral("2日目"), QStringLiteral("新しい日 (3日目)")}));
        QCOMPARE(Meal(1, 1), (std::vector<std::string>{"トースト", "トースト"}));
        QCOMPARE(Meal(0, 1), (std::vector<std::string>{"トースト"}));
        QCOMPARE(form.tbcDays()->currentIndex(), 1);
        QCOMPARE(form.ctgMenu()->Text(1, 1), QStringLiteral("トースト"));

        form.ctgMenu()->SetCurrentCell(1, 3);   // lunch: empty
        emit form.pumGrid()->aboutToShow();
        QVERIFY(!form.Action(QStringLiteral("pumGridCopyMeal"))->isEnabled());
        QVERIFY(FShown.isEmpty());
    }

    void ADishDoubleClickedInTheBreakdownIsSelectedWhenTheResultScreenCloses()
    {
        TMainForm &form = Open();
        const TCookList &cooks = form.Model().Masters().Cooks();
        TMenuModel &menu = form.Model().Menu();
        menu.AddDay();
        menu.AddDish(1, 1, *cooks[0]);   // ごはん, no salt
        menu.AddDish(1, 3, *cooks[1]);   // 野菜サラダ 0.4 g
        menu.AddDish(1, 3, *cooks[3]);   // 味噌汁 1.5 g, the first salt contributor
        QString chosen;
        WhenModal<TResultDayForm>([&](TResultDayForm &result) {
            result.tbcDays()->setCurrentIndex(2);   // 2日目
            WhenModal<TBreakdownForm>([&](TBreakdownForm &breakdown) {
                QTreeWidgetItem *line = breakdown.ContributorLine(static_cast<int>(SvCount + NutritionCount - 1), 0);
                if (!line) {   // leave the dialog, so the failure below is reported rather than waited on
                    breakdown.reject();
                    return;
                }
                chosen = line->text(0) + QLatin1Char('|') + line->text(1) + QLatin1Char('|') + line->text(4);
                line->parent()->setExpanded(true);
                breakdown.trvBreakdown()->scrollToItem(line);
                // The view lays its lines out once it is shown and the events have run.
                if (!QTest::qWaitForWindowExposed(&breakdown))
                    qWarning("the breakdown was not exposed");
                QApplication::processEvents();
                const QRect rect = breakdown.trvBreakdown()->visualItemRect(line);
                // A double-click as the platform delivers it: a click, then the second press as a double-click.
                QTest::mouseClick(breakdown.trvBreakdown()->viewport(), Qt::LeftButton, {}, rect.center());
                QTest::mouseDClick(breakdown.trvBreakdown()->viewport(), Qt::LeftButton, {}, rect.center());
                if (breakdown.isVisible())
                    breakdown.reject();   // the double-click missed; the comparisons below report it
            });
            result.efbFuncs()->Button(static_cast<int>(TEMRFuncButtonsType::btF8))->click();
            QCOMPARE(form.tbcDays()->currentIndex(), 0);   // nothing moves while the screen is open
            result.close();
        });
        form.Action(QStringLiteral("MM_Diagnosis"))->trigger();
        QCOMPARE(chosen, QStringLiteral("味噌汁|2日目 夕食|78.9%"));
        QCOMPARE(form.tbcDays()->currentIndex(), 1);
        QCOMPARE(form.ctgMenu()->Row(), 4);   // breakfast's 2 rows, lunch's empty row, then dinner's second dish
        QCOMPARE(form.ctgMenu()->Text(1, 4), QStringLiteral("味噌汁"));
        QVERIFY2(FShown.isEmpty(), qPrintable(FShown.join(QLatin1Char('\n'))));
    }

    void ExportWritesTheRecordInTheFormItsNameSays()
    {
        TMainForm &form = Open();
        form.Model().Menu().AddDish(0, 2, *form.Model().Masters().Cooks()[0]);   // ごはん at lunch
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString chosen;
        const auto exportTo = [&](const QString &name) {
            chosen = dir.filePath(name);
            FDialogs.ChooseFile(chosen);
            FShown.clear();
            form.Action(QStringLiteral("MM_File_Export"))->trigger();
            return chosen.toStdString();
        };

        const std::string csv = ReadFileBytes(exportTo(QStringLiteral("記録.csv")));
        QCOMPARE(FDialogs.Last().Choice.Title, QStringLiteral("書き出し"));
        QCOMPARE(FDialogs.Last().Choice.Filters.size(), qsizetype(2));
        QVERIFY(csv.rfind("\xEF\xBB\xBF区分,日,食事,", 0) == 0);
        QVERIFY(csv.find("\r\n料理,1,昼食,101,ごはん,1,1.5,") != std::string::npos);
        QCOMPARE(FShown, QStringList{QStringLiteral("「%1」に書き出しました。").arg(chosen)});

        const auto book = TWorkbook::Open(exportTo(QStringLiteral("記録.XLSX")));
        QCOMPARE(book->ActiveSheet().CellText({2, 5}), std::string("ごはん"));
        QCOMPARE(book->ActiveSheet().CellText({2, 7}), std::string("1.5"));

        exportTo(QStringLiteral("記録.txt"));
        QCOMPARE(FShown.size(), qsizetype(1));
        QVERIFY(FShown.front().contains(QStringLiteral(".csv または .xlsx")));
        QVERIFY(!QFile::exists(chosen));
    }

    // The advice belongs to the record it was written in: another record opened, or クリア,
    // starts without it, and only typing changes a record.
    void TheAdviceStaysWithItsRecordAndLookingChangesNothing()
    {
        TMainForm &form = Open();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString plain = dir.filePath(QStringLiteral("plain.mls"));
        const QString advised = dir.filePath(QStringLiteral("advised.mls"));
        FDialogs.AnswerAlways(TDialogs::TAnswer::Yes);
        TMenuModel &menu = form.Model().Menu();
        menu.AddDay();
        menu.AddDay();
        menu.AddDish(0, 1, *form.Model().Masters().Cooks()[0]);
        FDialogs.ChooseFileAlways(plain);
        form.Action(QStringLiteral("MM_File_Save"))->trigger();

        // Looking at the result screen and clicking a day is no change of the record.
        const auto diagnose = [&](const std::function<void(TResultDayForm &)> &act) {
            WhenModal<TResultDayForm>([act](TResultDayForm &result) {
                act(result);
                result.close();
            });
            form.Action(QStringLiteral("MM_Diagnosis"))->trigger();
        };
        const auto clickTab = [](TResultDayForm &result, int tab) {
            QTest::mouseClick(result.tbcDays(), Qt::LeftButton, {}, result.tbcDays()->tabRect(tab).center());
        };
        diagnose([&](TResultDayForm &result) { clickTab(result, 1); });
        QVERIFY(!form.Model().Session().Modified());
        QCOMPARE(form.windowTitle(), QStringLiteral("plain.mls[*]"));
        QVERIFY(!form.isWindowModified());

        diagnose([&](TResultDayForm &result) {
            for (const int day : {1, 3}) {
                clickTab(result, day);
                result.redAdvice()->setFocus();
                QTest::keyClicks(result.redAdvice(), QStringLiteral("day%1").arg(day));
            }
        });
        QVERIFY(form.Model().Session().Modified());
        FDialogs.ChooseFileAlways(advised);
        form.Action(QStringLiteral("MM_File_SaveAs"))->trigger();

        // What the result screen shows on days 1 and 3, and what the open record's file keeps.
        const auto shownAdvice = [&] {
            QStringList texts;
            diagnose([&](TResultDayForm &result) {
                for (const int day : {1, 3}) {
                    clickTab(result, day);
                    texts << result.redAdvice()->toPlainText();
                }
            });
            return texts;
        };
        QCOMPARE(shownAdvice(), (QStringList{QStringLiteral("day1"), QStringLiteral("day3")}));

        FDialogs.ChooseFileAlways(plain);
        form.Action(QStringLiteral("MM_File_Open"))->trigger();
        QCOMPARE(shownAdvice(), (QStringList{QString(), QString()}));
        form.Action(QStringLiteral("MM_File_Save"))->trigger();
        QVERIFY2(ReadFileBytes(plain.toStdString()).find("Advice1=") == std::string::npos,
                 "the other record's advice is not saved into this one");

        FDialogs.ChooseFileAlways(advised);
        form.Action(QStringLiteral("MM_File_Open"))->trigger();
        QCOMPARE(shownAdvice(), (QStringList{QStringLiteral("day1"), QStringLiteral("day3")}));
        form.Action(QStringLiteral("MM_File_Clear"))->trigger();
        QCOMPARE(form.Model().Menu().Advices().Count(), 0);
        menu.AddDay();
        menu.AddDay();
        QCOMPARE(shownAdvice(), (QStringList{QString(), QString()}));
        QVERIFY2(FShown.isEmpty(), qPrintable(FShown.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TstMainFormExtras)
#include "tst_mainformextras.moc"
