// masters/tests/tst_foodwindows.cpp — the food window and the dish master's recipe pane as a
// user works them: a food found by its reading typed through the input method, grams, the food
// chosen into a recipe, 「食品から計算」 and the servings suggestion taken over into the grid.

// own
#include "masters/foodsform.h"
#include "masters/mstcookform.h"
#include "masters/recipepane.h"

// lower layers
#include "core/gridcells.h"
#include "core/numberformat.h"
#include "testsupport/messagecapture.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/widgetinput.h"
#include "ui/controls/emrdbllinebutton.h"
#include "ui/controls/emrescfuncbuttons.h"
#include "ui/grid/ctrlgrid.h"

// Qt
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

// std
#include <map>

namespace mirume {

class TestFoodWindows : public QObject
{
    Q_OBJECT

private slots:
    void aFoodIsFoundByItsReadingAndShownForTheGramsTyped();
    void theRecipePaneComputesADishAndTheUserTakesItsFiguresOver();
    void theGridFollowsTypedCellsAndDeletedDishesWithTheirMarks();
    void recipeMistakesAreRefusedInJapaneseAndChangeNothing();
    void closingAsksBeforeARecipeEditIsLost();
    void f12TakesWhatIsStillBeingTypedIntoTheRecipe_data();
    void f12TakesWhatIsStillBeingTypedIntoTheRecipe();

private:
    TFoodCatalog FFoods{MIRUME_RESOURCE_DIR};
};

namespace {

// The rows of the food list as food numbers.
QStringList Numbers(const TFoodsForm &form)
{
    QStringList numbers;
    for (int row = 0; row < form.tblFoods()->model()->rowCount(); ++row)
        numbers << form.tblFoods()->model()->index(row, foodcol::Number).data().toString();
    return numbers;
}

// The detail row of a component caption: per 100 g and per the grams typed.
QStringList DetailOf(const TFoodsForm &form, const QString &caption)
{
    for (int row = 0; row < form.tblDetail()->rowCount(); ++row)
        if (form.tblDetail()->item(row, 0)->text() == caption)
            return {form.tblDetail()->item(row, 1)->text(), form.tblDetail()->item(row, 2)->text()};
    return {};
}

TIdSetStringList Classes()
{
    TIdSetStringList classes(2);
    classes.SetString({6, 0}, "丼・麺・複合料理");
    classes.SetString({6, 1}, "丼もの・カレー");
    return classes;
}

// A dish master of one dish, カレーライス (6001), with stored figures of zero.
TCookList CurryRice()
{
    TCookList cooks;
    cooks.push_back(std::make_unique<TCookBean>());
    cooks.back()->FCookCd = 6001;
    cooks.back()->FCookName = "カレーライス";
    cooks.back()->FClassCd = 6;
    cooks.back()->FDivisionCd = 1;
    return cooks;
}

// The dish master over カレーライス and its recipe (pork 60 g), with the food table given.
struct TCurryWindow
{
    TIdSetStringList Classes = mirume::Classes();
    TCookList Cooks = CurryRice();
    test::TScriptedDialogs Dialogs;
    TMstCookForm Form{Dialogs};
    explicit TCurryWindow(TFoodCatalog &foods)
    {
        Form.AttachRecipes(foods);
        Form.show();
        TRecipeMaster recipes;
        recipes[6001] = TRecipe{"かれーらいす", 1, "", {{"11130", 60, true}}};
        Form.LoadDishes(Classes, Cooks, recipes);
    }
};

} // namespace

void TestFoodWindows::aFoodIsFoundByItsReadingAndShownForTheGramsTyped()
{
    TFoodsForm form(FFoods);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(Numbers(form).size(), 2538);
    QVERIFY(form.findChild<QLabel *>(QStringLiteral("lblFoodSource"))->text().contains(QStringLiteral("増補2023年")));

    // もめん, committed by the input method as a user types it, finds 木綿豆腐 written in kanji.
    form.edtSearch()->setFocus();
    test::CommitText(form.edtSearch(), QStringLiteral("もめん"));
    QVERIFY(Numbers(form).contains(QStringLiteral("04032")));
    QCOMPARE(form.lblStatus()->text(), QStringLiteral("%1件").arg(Numbers(form).size()));
    form.tblFoods()->setCurrentIndex(form.tblFoods()->model()->index(int(Numbers(form).indexOf(QStringLiteral("04032"))), 1));
    QCOMPARE(form.Model().SelectedFood()->FNumber, std::string("04032"));
    QCOMPARE(DetailOf(form, QStringLiteral("たんぱく質 (g)")), QStringList({QStringLiteral("7.0"), QString()}));

    QTest::keyClicks(form.edtGrams(), QStringLiteral("150"));
    QCOMPARE(DetailOf(form, QStringLiteral("たんぱく質 (g)")), QStringList({QStringLiteral("7.0"), QStringLiteral("10.5")}));
    QCOMPARE(DetailOf(form, QStringLiteral("カルシウム (mg)")), QStringList({QStringLiteral("93"), QStringLiteral("140")}));
    // The refuse share does not scale with the amount.
    QCOMPARE(DetailOf(form, QStringLiteral("廃棄率 (%)"))[1], QString());
    QCOMPARE(form.Model().PerGrams()[0], std::string("110"));   // 73 kcal × 1.5 = 109.5
    // The list gains the fourteen for the grams beside the ones per 100 g.
    const int row = int(Numbers(form).indexOf(QStringLiteral("04032")));
    QCOMPARE(form.tblFoods()->model()->columnCount(), foodcol::CountWithGrams);
    QCOMPARE(form.tblFoods()->model()->index(row, foodcol::FirstPerGrams).data().toString(), QStringLiteral("110"));
    QCOMPARE(form.tblFoods()->model()->headerData(foodcol::FirstPerGrams + 1, Qt::Horizontal).toString(),
             QStringLiteral("150 g たんぱく質\ng"));

    // A group that holds no tofu empties the list; every group brings it back.
    form.cmbGroup()->setCurrentIndex(10);   // 10 魚介類
    QCOMPARE(form.lblStatus()->text(), QStringLiteral("該当する食品はありません"));
    form.cmbGroup()->setCurrentIndex(0);
    QVERIFY(Numbers(form).contains(QStringLiteral("04032")));

    // Grams that are no amount say so and keep the last figures.
    form.edtGrams()->setText(QStringLiteral("たくさん"));
    QVERIFY(form.lblStatus()->text().contains(QStringLiteral("グラムは")));
    QCOMPARE(form.Model().Grams(), std::optional<Currency>(150));
}

void TestFoodWindows::theRecipePaneComputesADishAndTheUserTakesItsFiguresOver()
{
    TIdSetStringList classes = Classes();
    TCookList cooks = CurryRice();
    TRecipeMaster recipes;
    recipes[6001] = TRecipe{"かれーらいす", 1, "", {{"11130", 60, true}, {"17051", 20, false}}};

    test::TScriptedDialogs dialogs;
    TMstCookForm form(dialogs);
    form.AttachRecipes(FFoods);
    form.show();
    form.LoadDishes(classes, cooks, recipes);
    QVERIFY2(form.IsMarked(1), "stored zeros differ from the recipe");
    QVERIFY(form.SelectDish(6001));
    TRecipePane *pane = form.RecipePane();
    QCOMPARE(pane->tblLines()->rowCount(), 2);
    QCOMPARE(pane->edtReading()->text(), QStringLiteral("かれーらいす"));

    // The rice is chosen in the food window by its reading, with its grams.
    test::WhenModal<TFoodsForm>([](TFoodsForm &foods) {
        test::CommitText(foods.edtSearch(), QStringLiteral("すいとうめし せいはくまい うるちまい"));
        QTest::keyClicks(foods.edtGrams(), QStringLiteral("200"));
        QCOMPARE(foods.Model().SelectedFood()->FNumber, std::string("01088"));
        QTest::keyClick(&foods, Qt::Key_Return);
    }, &form);
    QTest::mouseClick(pane->btnAddFood(), Qt::LeftButton);
    QCOMPARE(pane->tblLines()->rowCount(), 3);
    QCOMPARE(pane->tblLines()->item(2, 0)->text(), QStringLiteral("01088"));
    QCOMPARE(pane->tblLines()->item(2, 2)->text(), QStringLiteral("200"));
    QCOMPARE(pane->tblLines()->item(2, 3)->checkState(), Qt::Checked);

    // Rice 200 g, pork 60 g, roux 20 g: 312 + 102.6 + 94.8 kcal; 主食 74.2 / 40, 主菜 12.3 / 6.
    QCOMPARE(pane->tblFigures()->item(0, 0)->text(), QStringLiteral("509"));
    QCOMPARE(pane->tblFigures()->item(1, 0)->text(), QStringLiteral("主食 1.9 (2)"));
    QCOMPARE(pane->tblFigures()->item(1, 2)->text(), QStringLiteral("主菜 2.1 (2)"));

    QTest::mouseClick(pane->btnTakeNutrients(), Qt::LeftButton);
    TCtrlGrid *grid = form.ctgCook();
    QCOMPARE(grid->Text(cookcol::FirstNutrition, 1), QStringLiteral("509"));
    // Servings change only on request.
    QCOMPARE(grid->Text(cookcol::FirstSv, 1), QStringLiteral("0"));
    QVERIFY2(form.IsMarked(1), "the servings still differ");
    QTest::mouseClick(pane->btnTakeServings(), Qt::LeftButton);
    QCOMPARE(grid->Text(cookcol::FirstSv, 1), QStringLiteral("2"));
    QCOMPARE(grid->Text(cookcol::FirstSv + 2, 1), QStringLiteral("2"));
    QVERIFY(!form.IsMarked(1));

    // Unticking the pork as a main ingredient changes the suggestion, not the grid.
    pane->tblLines()->item(0, 3)->setCheckState(Qt::Unchecked);
    QCOMPARE(pane->tblFigures()->item(1, 2)->text(), QStringLiteral("主菜 0.0 (0)"));
    QVERIFY(form.IsMarked(1));

    QTest::mouseClick(form.efbFuncs()->Button(11), Qt::LeftButton);   // F12 登録
    QCOMPARE(form.result(), int(QDialog::Accepted));
    const TRecipeMaster saved = form.RecipesToSave();
    QCOMPARE(saved.at(6001).FLines.size(), std::size_t(3));
    QCOMPARE(saved.at(6001).FLines[0].FMain, false);
}

// Typed cells and F7 change only the rows they touch: afterwards the grid still shows every
// cell the model holds, and each dish keeps its mark (and its code cell's colour) on its row.
void TestFoodWindows::theGridFollowsTypedCellsAndDeletedDishesWithTheirMarks()
{
    TIdSetStringList classes = Classes();
    TCookList cooks;
    for (const int code : {6002, 6001, 6003}) {
        cooks.push_back(std::move(CurryRice().front()));
        cooks.back()->FCookCd = code;
    }
    TRecipeMaster recipes;
    recipes[6001] = TRecipe{"かれーらいす", 1, "", {{"11130", 60, true}}};
    recipes[6003] = recipes[6001];
    test::TScriptedDialogs dialogs;
    TMstCookForm form(dialogs);
    form.AttachRecipes(FFoods);
    form.show();
    form.LoadDishes(classes, cooks, recipes);
    TCtrlGrid *grid = form.ctgCook();
    const auto showsTheModel = [&] {
        const TGridCells &cells = form.Model().Cells();
        if (grid->RowCountEx() != cells.RowCount())
            return false;
        for (int row = 1; row < cells.RowCount(); ++row)
            for (int col = 0; col < cookcol::Count; ++col)
                if (grid->Text(col, row) != QString::fromStdString(cells.Text(col, row)))
                    return false;
        return true;
    };
    QVERIFY(!form.IsMarked(1) && form.IsMarked(2) && form.IsMarked(3));

    test::TypeIntoCell(grid, cookcol::Name, 1, QStringLiteral("ハヤシライス"));
    test::TypeIntoCell(grid, cookcol::Code, 4, QStringLiteral("6004"));   // the entry row becomes a dish
    test::TypeIntoCell(grid, cookcol::ClassCd, 4, QStringLiteral("6"));
    QCOMPARE(grid->Text(cookcol::ClassName, 4), QStringLiteral("丼・麺・複合料理"));
    QVERIFY(showsTheModel());

    grid->SetCurrentCell(cookcol::Name, 1);
    QTest::mouseClick(form.efbFuncs()->Button(6), Qt::LeftButton);   // F7 行削除
    QCOMPARE(grid->RowCountEx(), 5);   // 6001, 6003, 6004 and the entry row
    QCOMPARE(grid->Text(cookcol::Code, 1), QStringLiteral("6001"));
    QVERIFY(showsTheModel());
    QVERIFY(form.IsMarked(1) && form.IsMarked(2) && !form.IsMarked(3));
    QCOMPARE(grid->CellInfo(cookcol::Code, 2).Color(), grid->CellInfo(cookcol::Code, 1).Color());
    QVERIFY(grid->CellInfo(cookcol::Code, 3).Color() != grid->CellInfo(cookcol::Code, 1).Color());
}

void TestFoodWindows::recipeMistakesAreRefusedInJapaneseAndChangeNothing()
{
    TRecipePaneModel model(FFoods);
    model.Load({});
    struct Case { const char *why; std::function<void()> act; const char *message; };
    const Case beforeADish[] = {
        {"no dish code yet", [&] { model.AddFood("01088", "100"); }, "料理コードを入力してから"},
    };
    for (const Case &c : beforeADish) {
        try {
            c.act();
            QFAIL(c.why);
        } catch (const Exception &e) {
            QVERIFY2(e.Message().find(c.message) != std::string::npos, c.why);
        }
    }
    model.ShowDish(9000, "鶏肉の照り焼き");
    // The dictionary's reading, with the reviewed fixes (鶏肉 is とりにく, not けいにく).
    QCOMPARE(model.ReadingText(), std::string("とりにくのてりやき"));
    model.AddFood("11221", "100");
    const Case cases[] = {
        {"a food the table does not hold", [&] { model.AddFood("99999", "100"); }, "食品成分表にありません"},
        {"grams that are no number", [&] { model.AddFood("01088", "たくさん"); }, "グラムは"},
        {"zero grams", [&] { model.SetGrams(0, "0"); }, "グラムは"},
        {"servings of none", [&] { model.SetServes("0"); }, "1 から 1000"},
        {"a TAB in the reading", [&] { model.SetReading("とり\tにく"); }, "タブ"},
    };
    for (const Case &c : cases) {
        try {
            c.act();
            QFAIL(c.why);
        } catch (const Exception &e) {
            QVERIFY2(e.Message().find(c.message) != std::string::npos, c.why);
        }
    }
    QCOMPARE(model.Recipe().FLines.size(), std::size_t(1));
    QCOMPARE(ShortestDecimal(model.Recipe().FLines[0].FGrams), std::string("100"));
    QCOMPARE(model.Recipe().FServes, 1);
    // A food with a value not determined stars that figure and says which food lacks it.
    model.AddFood("16025", "10");   // 本みりん: cholesterol and fibre "-"
    QVERIFY(model.NutritionTexts()[11].ends_with("*"));
    QVERIFY(model.MissingText().find("コレステロール") != std::string::npos);

    // A food table that cannot be read: the dish master still opens and the pane says why.
    TFoodCatalog missing("/nonexistent-resource-folder");
    test::TScriptedDialogs dialogs;
    TMstCookForm form(dialogs);
    form.AttachRecipes(missing);
    TIdSetStringList classes = Classes();
    TCookList cooks = CurryRice();
    TRecipeMaster recipes;
    recipes[6001] = TRecipe{"かれーらいす", 1, "", {{"11130", 60, true}}};
    form.LoadDishes(classes, cooks, recipes);
    QVERIFY(form.SelectDish(6001));
    QVERIFY(!form.RecipePane()->lblMissing()->text().isEmpty());
    QVERIFY(!form.RecipePane()->btnTakeNutrients()->isEnabled());
}

// A recipe is part of what the dish master saves: an edit of it alone is asked about on
// closing as an edit of the grid is; a recipe put back as it was is none.
void TestFoodWindows::closingAsksBeforeARecipeEditIsLost()
{
    TRecipePaneModel model(FFoods);
    model.Load({});
    model.ShowDish(9000, "鶏肉の照り焼き");
    model.SetReading("てりやき");
    QVERIFY(model.Modified());
    model.SetReading("");
    QVERIFY2(!model.Modified(), "a recipe begun and emptied again is no recipe");

    TCurryWindow window(FFoods);
    test::TScriptedDialogs &dialogs = window.Dialogs;
    TMstCookForm &form = window.Form;
    QVERIFY(form.SelectDish(6001));
    // The pane makes its items again after each change: the tick is looked up each time.
    const auto main = [&] { return form.RecipePane()->tblLines()->item(0, 3); };
    main()->setCheckState(Qt::Unchecked);
    dialogs.Answer(TDialogs::TAnswer::No);
    form.close();
    QVERIFY2(form.isVisible(), "the recipe edit is not thrown away unasked");
    QCOMPARE(dialogs.Count(test::TScriptedDialogs::TKind::YesNo), 1);
    main()->setCheckState(Qt::Checked);
    form.close();
    QVERIFY(!form.isVisible());
    QCOMPARE(dialogs.Count(test::TScriptedDialogs::TKind::YesNo), 1);
}

// The keys act while the reading, the servings or a line's grams may still be in their field:
// F12 saves what was typed there, and a value refused there keeps the window open.
void TestFoodWindows::f12TakesWhatIsStillBeingTypedIntoTheRecipe_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("the reading") << "edtReading" << "かれー" << "";
    QTest::newRow("the servings") << "edtServes" << "2" << "";
    QTest::newRow("a line's grams") << "tblLines" << "80" << "";
    QTest::newRow("servings of none") << "edtServes" << "0" << "1 から 1000";
}

void TestFoodWindows::f12TakesWhatIsStillBeingTypedIntoTheRecipe()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    test::TMessageCapture shown;
    TCurryWindow window(FFoods);
    TMstCookForm &form = window.Form;
    QVERIFY(form.SelectDish(6001));
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    TRecipePane *pane = form.RecipePane();

    QWidget *typedInto = nullptr;
    if (field == QLatin1String("tblLines")) {
        pane->tblLines()->setFocus();
        pane->tblLines()->editItem(pane->tblLines()->item(0, 2));
        typedInto = QApplication::focusWidget();
        QVERIFY(typedInto && pane->tblLines()->isAncestorOf(typedInto));
    } else {
        typedInto = pane->findChild<QLineEdit *>(field);
        typedInto->setFocus();
    }
    static_cast<QLineEdit *>(typedInto)->selectAll();
    test::CommitText(typedInto, typed);   // as the input method or the keys type it
    QTest::keyClick(typedInto, Qt::Key_F12);
    QCoreApplication::processEvents();

    if (!refusal.isEmpty()) {
        QVERIFY2(form.isVisible(), "a refused value is not saved over");
        QCOMPARE(shown.Texts().size(), qsizetype(1));
        QVERIFY2(shown.Texts()[0].contains(refusal), qPrintable(shown.Texts()[0]));
        return;
    }
    QTRY_VERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Accepted));
    const TRecipe saved = form.RecipesToSave().at(6001);
    const std::map<QString, QString> stored = {
        {QStringLiteral("edtReading"), QString::fromStdString(saved.FReading)},
        {QStringLiteral("edtServes"), QString::number(saved.FServes)},
        {QStringLiteral("tblLines"), QString::fromStdString(ShortestDecimal(saved.FLines.at(0).FGrams))},
    };
    QCOMPARE(stored.at(field), typed);
}

} // namespace mirume

QTEST_MAIN(mirume::TestFoodWindows)
#include "tst_foodwindows.moc"
