// The result sheet on the shipped templates: every field lands in its element, the menu lines
// fill the template's lines and no more, NOMENU in a template lists luxury foods only, the
// bar chart follows the display settings, the balance picture follows the judgement, and the
// sheet's errors reach the caller with their messages.

// lower layers
#include "core/datenum.h"
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "diagnosis/charts/balancexchartentity.h"
#include "diagnosis/charts/chartclasses.h"
#include "diagnosis/charts/emrbarratiochart.h"
#include "interview/interviewmodel.h"
#include "interview/nutritiontargets.h"
#include "model/settings.h"
#include "report/layout/pxelmchart.h"
#include "report/layout/pxelmimage.h"
#include "report/layout/pxelmtext.h"
#include "report/layout/report.h"
#include "report/output/pxreportset.h"
#include "report/output/pxscustomsection.h"
#include "report/output/pxsprintpage.h"
#include "report/output/pxssection.h"
#include "sheet/resultsheetday.h"
#include "sheet/sectionday.h"
#include "sheet/sheetpictures.h"

// Qt
#include <QTemporaryDir>
#include <QtTest>

// std
#include <memory>
#include <string>
#include <vector>

using namespace mirume;

namespace {

// Set by the build, so the tests read the real templates and nutrition targets rather than copies
// made for testing.
const std::string ResourceFolder = MIRUME_RESOURCE_DIR;

struct TDish
{
    std::string Name;
    int ClassCd;
    std::int64_t EnergyRaw;   // ten-thousandths of a kcal
};
using TDay = std::vector<std::vector<TDish>>;   // breakfast, lunch, dinner

// Builds one bean per day from the nested lists. A day may list fewer than three meals, and the
// meals it omits get no dishes; entries beyond the third are ignored.
TMenuDays MakeMenu(const std::vector<TDay> &days)
{
    TMenuDays menus;
    for (const TDay &meals : days) {
        auto day = std::make_unique<TMenuBean>();
        for (std::size_t m = 0; m < meals.size() && m < 3; ++m)
            for (const TDish &d : meals[m]) {
                auto dish = std::make_unique<TServCookBean>();
                dish->FCookName = d.Name;
                dish->FClassCd = d.ClassCd;
                // Nutrient 1 is the energy the sheet shows in its first row. The raw value carries
                // four decimals, so 2000000 stands for 200 kcal.
                dish->SetNutrition(1, Currency::FromRaw(d.EnergyRaw));
                // GetMeal counts meals from 1 while m counts from 0, so breakfast is meal 1. The
                // dish pointer is empty after the move.
                day->GetMeal(static_cast<int>(m) + 1).push_back(std::move(dish));
            }
        menus.push_back(std::move(day));
    }
    return menus;
}

// Ten dishes a day over breakfast, lunch and dinner: the portrait sheet's designed capacity.
TDay TenDishDay(int day)
{
    TDay meals(3);
    // Dishes 1 to 3 go to breakfast, 4 to 6 to lunch and 7 to 10 to dinner, each with 100 kcal.
    // The day and dish numbers in the name let a test tell which dish ended on the last line.
    for (int n = 0; n < 10; ++n)
        meals[n < 3 ? 0 : n < 6 ? 1 : 2].push_back({std::to_string(day) + "日目の料理" + std::to_string(n + 1), 1, 1000000});
    return meals;
}

// A person and the sheet's other inputs, with a fixed clock.
class TSheetInputs
{
public:
    // The targets are loaded before the interview model is constructed with them. Settings and
    // Targets are also declared before Interview, so they are destroyed after it.
    TSheetInputs()
    {
        LoadNutritionTargets(JoinPath(ResourceFolder, NutritionTargetsFileName), Targets);
        // The clock stands half a day into 1 June 2025, two weeks before the birthday in June, so
        // the age is 39 on whatever day the tests run.
        Interview = std::make_unique<TInterviewModel>(Targets, Settings, [] { return EncodeDate(2025, 6, 1) + 0.5; });
        Interview->SetName("見本 花子");
        Interview->SetBirthday(EncodeDate(1985, 6, 15));
        Interview->SelectSex(2);
        Interview->SetHeightText("170");
        Interview->SetWeightText("65");
        Interview->SetNormalWeightText("63.6");
        // The outer braces are the list of days, then a day, a meal and a dish: one day with a
        // single breakfast dish of 200 kcal.
        Menus = MakeMenu({{{{"トースト", 1, 2000000}}}});
    }

    // Tab 0 stands for the total over all days; tab 1 and up pick a single day. Tests change the
    // public fields first and call this afterwards, so the input carries their changes.
    TResultSheetInput Input(int tab = 0) const { return {*Interview, Menus, Settings, Chart, tab, Advice}; }

    TSettings Settings;
    TNutritionTargets Targets;
    std::unique_ptr<TInterviewModel> Interview;
    TMenuDays Menus;
    TBalanceXInfo Chart;
    std::string Advice = "よくできました。";
};

// The sheet of a layout built from inputs; prepare may change the loaded template first.
std::unique_ptr<TResultSheetDay> BuildSheet(int layout, const TSheetInputs &inputs, int tab = 0,
                                            const std::function<void(TReport &)> &prepare = {})
{
    auto sheet = TResultSheetDay::Load(ResourceFolder, layout);
    // An empty std::function tests false, so without a prepare the template stays as loaded. The
    // change has to come before BuildPages, which fills the pages.
    if (prepare) prepare(*sheet->ReportSet()->Section(0)->Report());
    sheet->SetSource(inputs.Input(tab));
    sheet->BuildPages();
    return sheet;
}

// Reads from the built pages, not from the template in ReportSet, so BuildPages must have run
// before this is called.
TReport &FilledReport(const TResultSheetDay &sheet)
{
    return *sheet.Pages(0).Section(0)->Report();
}

QString Caption(const TResultSheetDay &sheet, const std::string &name)
{
    auto *text = FilledReport(sheet).Find<TPxElmText>(name);
    return text ? QString::fromStdString(text->Caption()) : QStringLiteral("<none>");
}

// Counts txtCook1, txtCook2 and so on until a number is missing, which gives the number of menu
// lines the template offers. The tests need not fix that number, but a gap in the numbering would
// end the count early.
int CookLineCount(const TResultSheetDay &sheet)
{
    int k = 0;
    while (FilledReport(sheet).Find<TPxElmText>("txtCook" + std::to_string(k + 1)))
        ++k;
    return k;
}

// Collects the menu lines and drops the empty ones at the end only. Blank lines between meals and
// days stay in the list, because the tests check them as part of the layout.
QStringList CookLines(const TResultSheetDay &sheet)
{
    QStringList lines;
    for (int k = 1; k <= CookLineCount(sheet); ++k)
        lines << Caption(sheet, "txtCook" + std::to_string(k));
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// Most tests follow one path: change a TSheetInputs, let BuildSheet load, fill and build the
// sheet, then read the elements back by name. Qt Test runs each slot once per row of the slot with
// the same name and the suffix _data, and most rows exist for layout 0, portrait, and layout 1,
// landscape.
class TestResultSheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bodyMeasures_data();
    void bodyMeasures();
    void threeDayMenuByTab_data();
    void threeDayMenuByTab();
    void mealLinesAndLuxuryFilter_data();
    void mealLinesAndLuxuryFilter();
    void surplusAndShortMenus_data();
    void surplusAndShortMenus();
    void nutrientTableAndBarChart_data();
    void nutrientTableAndBarChart();
    void chartsAndPicture_data();
    void chartsAndPicture();
    void errorsReachTheCaller();
    void adviceTheBoxCannotHoldIsReported_data();
    void aLongDishNameStaysReadable_data();
    void aLongDishNameStaysReadable();
    void adviceTheBoxCannotHoldIsReported();
};

// Qt Test calls this once before the other tests, so the classes are registered before the first
// template is loaded.
void TestResultSheet::initTestCase()
{
    RegisterReportSetClasses();
    RegisterChartClasses();
}

void TestResultSheet::bodyMeasures_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("bmi");
    QTest::addColumn<QString>("ratio");
    for (const int layout : {0, 1}) {
        const QByteArray l = layout ? "landscape: " : "portrait: ";
        // 65 / 1.70² = 22.49, shown as 22.5, and (65 - 63.6) / 63.6 = 2.2 percent above the
        // standard weight.
        QTest::newRow((l + "170 cm, 65 kg, standard 63.6").constData()) << layout << "170" << "22.5" << "2.2";
        QTest::newRow((l + "no height").constData()) << layout << "" << "-" << "-";
        // An empty height blanks both figures, while a height of 0 blanks only the BMI: the ratio
        // compares two weights and needs no division by the height.
        QTest::newRow((l + "height 0 still has a ratio").constData()) << layout << "0" << "-" << "2.2";
    }
}

void TestResultSheet::bodyMeasures()
{
    QFETCH(int, layout);
    QFETCH(QString, height);
    QFETCH(QString, bmi);
    QFETCH(QString, ratio);
    TSheetInputs inputs;
    inputs.Interview->SetHeightText(height.toStdString());
    // Set again after the height, so the ratio is measured against 63.6 whatever a change of
    // height does to the standard weight.
    inputs.Interview->SetNormalWeightText("63.6");
    const auto sheet = BuildSheet(layout, inputs, 1);
    QCOMPARE(sheet->PageCount(), 1);
    QCOMPARE(Caption(*sheet, "txtBMI"), bmi);
    QCOMPARE(Caption(*sheet, "txtRatio"), ratio);
    QCOMPARE(Caption(*sheet, "txtName"), QStringLiteral("見本 花子 様"));
    QCOMPARE(Caption(*sheet, "txtSex"), QStringLiteral("女"));
    QCOMPARE(Caption(*sheet, "txtYearsOld"), QStringLiteral("39"));
    QCOMPARE(Caption(*sheet, "txtAdvice"), QStringLiteral("よくできました。"));
}

void TestResultSheet::threeDayMenuByTab_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("energy");
    // The empty strings are the blank lines between days. Each day here has a single meal, and the
    // meals without dishes leave neither a name nor a blank line of their own.
    const QStringList all = {QStringLiteral(" ------ 1日目 ------"), QStringLiteral("朝　ご飯"), QString(),
                             QStringLiteral(" ------ 2日目 ------"), QStringLiteral("昼　うどん"), QString(),
                             QStringLiteral(" ------ 3日目 ------"), QStringLiteral("夕　カレー")};
    const QStringList second = {QStringLiteral(" ------ 2日目 ------"), QStringLiteral("昼　うどん")};
    for (const int layout : {0, 1}) {
        const QByteArray l = layout ? "landscape: " : "portrait: ";
        // The three days hold 300, 400 and 800 kcal; 1500 / 3 gives 500. Tab 2 shows the 400 of
        // its own day, not an average.
        QTest::newRow((l + "合計 lists every day, averaged").constData()) << layout << 0 << all << QStringLiteral("500");
        QTest::newRow((l + "tab 2 lists day 2 with its totals").constData()) << layout << 2 << second << QStringLiteral("400");
    }
}

void TestResultSheet::threeDayMenuByTab()
{
    QFETCH(int, layout);
    QFETCH(int, tab);
    QFETCH(QStringList, lines);
    QFETCH(QString, energy);
    TSheetInputs inputs;
    inputs.Menus = MakeMenu({{{{"ご飯", 1, 3000000}}}, {{}, {{"うどん", 1, 4000000}}}, {{}, {}, {{"カレー", 6, 8000000}}}});
    const auto sheet = BuildSheet(layout, inputs, tab);
    QCOMPARE(CookLines(*sheet), lines);
    // The number of days stays 3 on either tab, even when only day 2 is listed.
    QCOMPARE(Caption(*sheet, "txtDays"), QStringLiteral("3"));
    QCOMPARE(Caption(*sheet, "txtNutValue1"), energy);
}

void TestResultSheet::mealLinesAndLuxuryFilter_data()
{
    QTest::addColumn<bool>("noMenu");
    QTest::addColumn<int>("tasty");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("a two-dish breakfast: the meal's name once, the second name lined up, a blank line")
        << false << 0
        << QStringList{QStringLiteral(" ------ 1日目 ------"), QStringLiteral("朝　トースト"), QStringLiteral("　　牛乳"),
                       QString(), QStringLiteral("夕　ビール")};
    // The day's heading stays although breakfast is left out entirely, and no blank line remains
    // where breakfast would have been.
    QTest::newRow("NOMENU with luxury class 5 lists only class 5; a meal without one leaves no line")
        << true << 5 << QStringList{QStringLiteral(" ------ 1日目 ------"), QStringLiteral("夕　ビール")};
}

void TestResultSheet::mealLinesAndLuxuryFilter()
{
    QFETCH(bool, noMenu);
    QFETCH(int, tasty);
    QFETCH(QStringList, lines);
    TSheetInputs inputs;
    inputs.Settings.FTastyClassCd = tasty;
    inputs.Menus = MakeMenu({{{{"トースト", 1, 2000000}, {"牛乳", 4, 1000000}}, {}, {{"ビール", 5, 1500000}}}});
    // The property goes in before the pages are built, and in lower case, so the sheet has to
    // recognise that spelling too.
    const auto sheet = BuildSheet(0, inputs, 0, [&](TReport &report) {
        if (noMenu) report.SetProperties({"nomenu"});
    });
    QCOMPARE(CookLines(*sheet), lines);
    // every dish counts, listed or not
    QCOMPARE(Caption(*sheet, "txtNutValue1"), QStringLiteral("450"));
}

void TestResultSheet::surplusAndShortMenus_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("lastLine");
    // Three days of ten dishes take 3 × (1 + 10 + 3) = 42 lines, which the portrait sheet holds.
    QTest::newRow("portrait holds three days of ten dishes") << 0 << 3 << QStringLiteral("　　3日目の料理10");
    QTest::newRow("portrait: beyond its 46 lines, the last says what is left out")
        << 0 << 5 << QStringLiteral("　　ほか 18 品");
    QTest::newRow("landscape: 32 lines reach day 3's breakfast; the rest, 8 dishes, is counted")
        << 1 << 3 << QStringLiteral("　　ほか 8 品");
}

void TestResultSheet::surplusAndShortMenus()
{
    QFETCH(int, layout);
    QFETCH(int, days);
    QFETCH(QString, lastLine);
    TSheetInputs inputs;
    std::vector<TDay> menu;
    for (int d = 1; d <= days; ++d)
        menu.push_back(TenDishDay(d));
    inputs.Menus = MakeMenu(menu);
    const auto sheet = BuildSheet(layout, inputs);
    const int capacity = CookLineCount(*sheet);
    const QStringList lines = CookLines(*sheet);
    QVERIFY(lines.size() <= capacity);
    // When dishes are left out, the note must stand on the template's very last line. CookLines
    // drops empty lines at the end, so a full-length list proves that the last line has text.
    if (lastLine.contains(QStringLiteral("ほか")))
        QCOMPARE(lines.size(), capacity);
    QCOMPARE(lines.back(), lastLine);
    QCOMPARE(Caption(*sheet, "txtCook1"), QStringLiteral(" ------ 1日目 ------"));

    // A short menu leaves every other line of the template empty, whatever the template held.
    TSheetInputs shortMenu;
    // Writes a text into every menu line of the template first. A line the sheet failed to clear
    // would then show up in the comparison below.
    const auto blanked = BuildSheet(layout, shortMenu, 0, [](TReport &report) {
        for (int k = 1; auto *text = report.Find<TPxElmText>("txtCook" + std::to_string(k)); ++k)
            text->SetCaption("設計時の文字");
    });
    QCOMPARE(CookLines(*blanked), (QStringList{QStringLiteral(" ------ 1日目 ------"), QStringLiteral("朝　トースト")}));
    QCOMPARE(Caption(*blanked, "txtCook" + std::to_string(capacity)), QString());
}

void TestResultSheet::nutrientTableAndBarChart_data()
{
    QTest::addColumn<int>("layout");
    for (const int layout : {0, 1})
        QTest::newRow(layout ? "landscape" : "portrait") << layout;
}

void TestResultSheet::nutrientTableAndBarChart()
{
    QFETCH(int, layout);
    TSheetInputs inputs;
    // The position in this list is the row on the sheet, and the value is the nutrient's code. The
    // 0 in third place tests a row switched off in the middle, with used rows after it.
    inputs.Settings.FNutritionCds = {1, 9, 0, 2, 3, 4, 5, 6, 7, 14};
    inputs.Menus = MakeMenu({{{{"ご飯", 1, 18505000}}}});
    // Raw 1250 is 0.125, exactly halfway between 0.12 and 0.13 at two decimals, so it shows which
    // way a half is rounded.
    inputs.Menus[0]->FBreakfast[0]->SetNutrition(9, Currency::FromRaw(1250));
    auto sheet = BuildSheet(layout, inputs, 1);
    QCOMPARE(Caption(*sheet, "txtNut1"), QStringLiteral("エネルギー"));
    // 1850.5 rounds to even
    QCOMPARE(Caption(*sheet, "txtNutValue1"), QStringLiteral("1850"));
    QCOMPARE(Caption(*sheet, "txtNutUnit1"), QStringLiteral("kcal"));
    // 0.125 rounds to even
    QCOMPARE(Caption(*sheet, "txtNutValue2"), QStringLiteral("0.12"));
    // NutritionCd2 = 0 empties the row
    QCOMPARE(Caption(*sheet, "txtNut3"), QString());
    QCOMPARE(Caption(*sheet, "txtNutValue3"), QString());
    QCOMPARE(Caption(*sheet, "txtNutUnit3"), QString());

    auto *graph = FilledReport(*sheet).Find<TPxElmChart>("chartGraph");
    QVERIFY(graph);
    auto *bars = dynamic_cast<TEMRBarRatioChart *>(graph->Chart());
    QVERIFY(bars);
    // one row fewer
    QCOMPARE(bars->Elements().size(), std::size_t{9});
    // The test changes only the nutrient codes, so the titles, bar height, fonts and colours
    // checked here come from the settings' defaults.
    QCOMPARE(bars->NameTitle(), std::string("栄養成分"));
    QCOMPARE(bars->ValueTitle(), std::string("摂取"));
    QCOMPARE(bars->TargetTitle(), std::string("理想"));
    QCOMPARE(bars->UnitTitle(), std::string("単位"));
    QCOMPARE(bars->BarHeight(), Currency::FromRaw(6000));
    QVERIFY(bars->TitleFont().bold());
    QCOMPARE(bars->TitleFont().pointSize(), 10);
    QCOMPARE(bars->TitleColor(), QColor(0, 0, 255));
    QCOMPARE(bars->ValueFont().pointSize(), 10);
    const TEMRBarRatioChartElement &b1 = *bars->Elements()[1];
    QCOMPARE(b1.Name(), std::string("ビタミンB1"));
    QCOMPARE(b1.Decimals(), 2);
    QCOMPARE(b1.ColorStart(), QColor(255, 51, 51));
    QCOMPARE(b1.ColorEnd(), QColor(51, 51, 255));
    const TEMRBarRatioChartElement &salt = *bars->Elements()[8];
    // The last element's colours run the opposite way to those of element 1: blue to red instead
    // of red to blue.
    QCOMPARE(salt.ColorStart(), QColor(51, 51, 255));
    QCOMPARE(salt.ColorEnd(), QColor(255, 51, 51));

    // The second half value is needed to pin the rule down. Rounding halves up would turn 1850.5
    // into 1851, and cutting off would turn 1851.5 into 1851; only rounding to even gives 1850 and
    // 1852.
    inputs.Menus[0]->FBreakfast[0]->SetNutrition(1, Currency::FromRaw(18515000));
    sheet = BuildSheet(layout, inputs, 1);
    // 1851.5 rounds to even
    QCOMPARE(Caption(*sheet, "txtNutValue1"), QStringLiteral("1852"));
}

void TestResultSheet::chartsAndPicture_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("balance");
    for (const int layout : {0, 1})
        for (const bool balance : {true, false})
            QTest::newRow((QByteArray(layout ? "landscape, " : "portrait, ") + (balance ? "balanced" : "unbalanced")).constData())
                << layout << balance;
}

void TestResultSheet::chartsAndPicture()
{
    QFETCH(int, layout);
    QFETCH(bool, balance);
    TSheetInputs inputs;
    // Target and eaten servings differ in every group, so swapped values would be noticed. Group 3
    // gets a target of 5 and 3 eaten, the figures checked below.
    for (int g = 1; g <= SvCount; ++g)
        inputs.Chart.SetServing(g, {g + 2, g});
    inputs.Chart.SetBalance(balance);
    const auto sheet = BuildSheet(layout, inputs, 1);
    // The cast gives access to the section's own balance chart, which the plain section type does
    // not offer here.
    auto *section = dynamic_cast<TSectionDay *>(sheet->Pages(0).Section(0));
    QVERIFY(section);
    auto *koma = FilledReport(*sheet).Find<TPxElmChart>("chartKoma");
    QVERIFY(koma);
    // Compares pointers: the element on the page must hold the very chart the section keeps, not
    // another one with equal content.
    QCOMPARE(koma->Chart(), section->PoolBalanceX());
    QCOMPARE(section->PoolBalanceX()->BalanceX().Balance(), balance);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(section->PoolBalanceX()->BalanceX().GetServing(3), (TServing{5, 3}));
    QCOMPARE(Caption(*sheet, "txtTrgSrv3"), QStringLiteral("5"));
    QCOMPARE(Caption(*sheet, "txtEatSrv3"), QStringLiteral("3"));

    auto *picture = FilledReport(*sheet).Find<TPxElmImage>("PxImage3");
    QVERIFY(picture);
    // The expected picture comes from the same renderer, so this checks which picture was chosen
    // and not how it is drawn. The conversion below brings the sheet's image to the same pixel
    // format, since images in different formats do not compare equal.
    const QImage expected = RenderBalancePicture(balance ? TBalancePicture::Good : TBalancePicture::Weight);
    QCOMPARE(picture->Graphic().Image.convertToFormat(QImage::Format_RGB888), expected);
}

void TestResultSheet::errorsReachTheCaller()
{
    // Turns a thrown Exception into its message. "<no error>" makes a call that does not throw
    // fail the comparison, and exceptions of other types pass through to Qt Test.
    const auto messageOf = [](const std::function<void()> &action) -> QString {
        try {
            action();
        } catch (const Exception &e) {
            return QString::fromStdString(e.Message());
        }
        return QStringLiteral("<no error>");
    };
    // The known layouts are 0 and 1, so 2 is the first number beyond them.
    QCOMPARE(messageOf([] { TResultSheetDay::Load(ResourceFolder, 2); }), QStringLiteral("不明な帳票種別です。"));

    QTemporaryDir empty;
    // With no template in the folder, the message must name the file that could not be read; the
    // rest of its wording is left open.
    QVERIFY(messageOf([&] { TResultSheetDay::Load(empty.path().toStdString(), 0); })
                .contains(QStringLiteral("ResultSheet.pxs")));

    // A template whose section carries another name cannot be filled.
    TSheetInputs inputs;
    auto sheet = TResultSheetDay::Load(ResourceFolder, 1);
    sheet->ReportSet()->Section(0)->SetSectionName("Body");
    sheet->SetSource(inputs.Input());
    // The name is changed after loading, and only BuildPages runs inside messageOf, so the error
    // has to come from building the pages and not from an earlier step.
    QCOMPARE(messageOf([&] { sheet->BuildPages(); }), QStringLiteral("Bodyセクションのインスタンス生成に失敗しました"));
}

void TestResultSheet::adviceTheBoxCannotHoldIsReported_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("advice");
    QTest::addColumn<QString>("message");
    const QString line(60, QChar(0x91CE));   // 野 × 60: two or more lines in either box
    QStringList longLines, shortLines;
    for (int k = 1; k <= 7; ++k) {
        longLines << line;
        shortLines << QStringLiteral("%1行目の助言です。").arg(k);
    }
    // The message quotes the first ten characters of the text that is lost. The long advice
    // repeats one character, so the expected quote does not depend on where each layout's box
    // breaks off.
    const QString cut = QStringLiteral("アドバイスが結果シートのアドバイス欄に入りきりません。「") + QString(10, QChar(0x91CE)) +
                        QStringLiteral("…」から後は印刷されません。");
    for (const int layout : {0, 1}) {
        const QByteArray l = layout ? "landscape: " : "portrait: ";
        QTest::newRow((l + "one short line").constData()) << layout << QStringLiteral("よくできました。") << QString();
        QTest::newRow((l + "the screen's seven lines").constData()) << layout << shortLines.join(QStringLiteral("\r\n")) << QString();
        // Twelve line breaks after the text run past the box, but they carry no text, so no
        // message is expected.
        QTest::newRow((l + "blank lines below are nothing lost").constData())
            << layout << QStringLiteral("よくできました。") + QStringLiteral("\r\n").repeated(12) << QString();
        QTest::newRow((l + "seven long lines").constData()) << layout << longLines.join(QStringLiteral("\r\n")) << cut;
    }
}

void TestResultSheet::adviceTheBoxCannotHoldIsReported()
{
    QFETCH(int, layout);
    QFETCH(QString, advice);
    QFETCH(QString, message);
    TSheetInputs inputs;
    inputs.Advice = advice.toStdString();
    const auto sheet = BuildSheet(layout, inputs);
    QCOMPARE(QString::fromStdString(sheet->AdviceCutMessage()), message);
    // The cut text and its message must agree: both empty or both filled.
    QCOMPARE(sheet->AdviceCut().empty(), message.isEmpty());
    // The next build from a source that fits forgets the cut.
    inputs.Advice = "よくできました。";
    // The same sheet object is built a second time, so a cut remembered from the first build would
    // show here.
    sheet->SetSource(inputs.Input());
    sheet->BuildPages();
    QCOMPARE(QString::fromStdString(sheet->AdviceCutMessage()), QString());
}

void TestResultSheet::aLongDishNameStaysReadable_data()
{
    QTest::addColumn<int>("layout");
    QTest::newRow("portrait") << 0;
    QTest::newRow("landscape") << 1;
}

void TestResultSheet::aLongDishNameStaysReadable()
{
    QFETCH(int, layout);
    const std::string name = "北海道産じゃがいもと秋鮭のクリーム煮込み季節の温野菜とハーブのソース添え";   // 36 characters
    TSheetInputs inputs;
    inputs.Menus = MakeMenu({{{{name, 1, 0}, {"牛乳", 1, 0}}}});
    const auto sheet = BuildSheet(layout, inputs);
    // The designed size is read from a freshly loaded template, because the built sheet may
    // already have reduced its fonts. The temporary sheet lives until the end of this statement,
    // long enough to copy the size.
    const std::int32_t designed = TResultSheetDay::Load(ResourceFolder, layout)->ReportSet()->Section(0)->Report()
                                      ->Find<TPxElmText>("txtCook1")->Font().Size;
    const QStringList lines = CookLines(*sheet);
    // The heading, at least two pieces of the long name and the milk make four lines, so a name
    // squeezed onto a single line fails.
    QVERIFY2(lines.size() >= 4, qPrintable(lines.join(u'|')));
    QVERIFY(lines[1].startsWith(QStringLiteral("朝　")));
    // The name goes on under the names, every piece at three quarters of the size or more.
    QString joined = lines[1].mid(2);
    int k = 3;
    for (; !lines[k - 1].endsWith(QStringLiteral("牛乳")); ++k) {
        QVERIFY(lines[k - 1].startsWith(QStringLiteral("　　")));
        joined += lines[k - 1].mid(2);
    }
    // Joined again, the pieces must give the exact name: nothing lost, repeated or added at the
    // breaks.
    QCOMPARE(joined, QString::fromStdString(name));
    for (int line = 2; line < k; ++line) {
        const std::int32_t size = FilledReport(*sheet).Find<TPxElmText>("txtCook" + std::to_string(line))->Font().Size;
        // Multiplied out to stay in whole numbers. With a designed size of 10, a size of 8 passes
        // (32 against 30) and 7 fails (28 against 30).
        QVERIFY2(4 * size >= 3 * designed, qPrintable(QStringLiteral("line %1: %2 pt of %3").arg(line).arg(size).arg(designed)));
    }
}

// Provides main with the application object that fonts and images need. The moc file is included
// below it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestResultSheet)
#include "tst_resultsheet.moc"
