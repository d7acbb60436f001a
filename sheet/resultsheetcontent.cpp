// own
#include "sheet/resultsheetcontent.h"

// lower layers
#include "core/cp932.h"
#include "core/exceptions.h"
#include "core/numberformat.h"
#include "diagnosis/breakdown.h"
#include "diagnosis/diagnosis.h"
#include "interview/interviewmodel.h"
#include "model/dietcodes.h"
#include "model/settings.h"

// std
#include <algorithm>
#include <cmath>

namespace mirume {

namespace {

// The content of a result sheet is gathered here as named texts, dish lines and nutrient bars,
// without any drawing. The constructor checks days and nutrient codes first and then fills the
// parts in a fixed order. FillMenu lists the dishes and adds up FIntake along the way;
// FillNutrients reads those sums, so it has to come later. Afterwards the sheet fetches texts by
// name and has CookLinesFor wrap and shorten the dish list to the room it has.
constexpr std::size_t PersonFieldBytes = 8;
const char *const FullWidthSpace = "　";

// The result is at least 1 for any byte, which keeps the loops that advance by it moving.
std::size_t Utf8CharLength(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;   // a stray continuation byte stands for itself
}

} // namespace

// Goes through the text by whole characters and stops before the first that would pass the limit,
// so no character is split. With a limit of 8, "１７０．５" at two bytes each is cut to "１７０．".
std::string CutCp932Bytes(std::string_view utf8, std::size_t maxBytes)
{
    std::size_t bytes = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // The lead byte may promise more bytes than the text still has; the smaller number keeps
        // the position inside it.
        const std::size_t length = std::min(Utf8CharLength(static_cast<unsigned char>(utf8[pos])), utf8.size() - pos);
        // A character CP932 cannot express counts as two bytes and stays in the text.
        std::size_t width = 2;
        try {
            width = Cp932Length(utf8.substr(pos, length));
        } catch (const EEncodingError &) {
        }
        if (bytes + width > maxBytes) break;
        bytes += width;
        pos += length;
    }
    return std::string(utf8.substr(0, pos));
}

const char *BalancePictureName(TBalancePicture picture)
{
    return picture == TBalancePicture::Good ? "IMG_VELKO_GOOD" : "IMG_VELKO_WEIGHT";
}

TResultSheetContent::TResultSheetContent(const TResultSheetInput &input)
{
    const int days = static_cast<int>(input.Menus.size());
    if (days == 0) throw Exception("献立に日がないため、結果シートを作成できません。");
    // 0 stands for all days, 1 up to the number of days for a single one.
    if (input.Tab < 0 || input.Tab > days)
        throw Exception("印刷する日の番号 " + std::to_string(input.Tab) + " は範囲外です。献立は " +
                        std::to_string(days) + " 日分です。");
    for (int i = 0; i < NutritionColumnCount; ++i) {
        // 0 is allowed and leaves the column empty. Checking here, before anything is filled,
        // means FillNutrients can use the codes as they are.
        const int code = input.Settings.FNutritionCds[i];
        if (code < 0 || code > NutritionCount)
            throw Exception("表示する栄養素の設定 NutritionCd" + std::to_string(i) + " の値 " + std::to_string(code) +
                            " は栄養素の番号 (0〜" + std::to_string(NutritionCount) + ") ではありません。");
    }

    FillPerson(input.Interview);
    FillMethod(input.Interview);
    AddText("txtDays", std::to_string(days));
    // Stored before the two loops below, which read targets and amounts from FChart.
    FChart = input.Chart;
    FillMenu(input);
    for (int g = 1; g <= SvCount; ++g)
        AddText("txtTrgSrv" + std::to_string(g), std::to_string(FChart.GetTarget(g)));
    for (int g = 1; g <= SvCount; ++g)
        AddText("txtEatSrv" + std::to_string(g), std::to_string(FChart.GetVolume(g)));
    FillNutrients(input);
    AddText("txtAdvice", input.Advice);
}

// An empty result means that no text has this name, while a field without a value gives an empty
// string. If a name was added twice, the first one counts.
std::optional<std::string> TResultSheetContent::Text(std::string_view name) const
{
    for (const TSheetText &t : FTexts)
        if (t.Name == name) return t.Text;
    return std::nullopt;
}

void TResultSheetContent::AddText(std::string name, std::string text)
{
    FTexts.push_back({std::move(name), std::move(text)});
}

void TResultSheetContent::FillPerson(const TInterviewModel &interview)
{
    AddText("txtName", interview.Name() + " 様");
    const int sex = interview.Sex().SelectedKey();
    AddText("txtSex", sex == 1 ? "男" : sex == 2 ? "女" : "");
    AddText("txtYearsOld", interview.HasBirthday() ? std::to_string(interview.YearsOld()) : std::string());
    AddText("txtHeight", CutCp932Bytes(interview.HeightText(), PersonFieldBytes));
    AddText("txtWeight", CutCp932Bytes(interview.WeightText(), PersonFieldBytes));
    AddText("txtNormalWeight", CutCp932Bytes(interview.NormalWeightText(), PersonFieldBytes));
    AddText("txtCircum", CutCp932Bytes(interview.CircumText(), PersonFieldBytes));

    // The ratio needs height and weight to parse as well, though a height of 0 still allows it.
    const std::optional<Currency> bmiValue = interview.Bmi();
    const std::string bmi = bmiValue ? CutCp932Bytes(FormatFixed(*bmiValue, 1), PersonFieldBytes) : "-";
    // Stays "-" unless height, weight and standard weight are all numbers and the standard is
    // above 0, which also rules out a division by zero. A weight of 60 with a standard of 50 gives
    // (60 - 50) / 50 × 100 = 20.0.
    std::string ratio = "-";
    if (const std::optional<double> height = TryParseReal(interview.HeightText())) {
        if (const std::optional<double> weight = TryParseReal(interview.WeightText())) {
            const std::optional<double> standard = TryParseReal(interview.NormalWeightText());
            if (standard && *standard > 0) ratio = FormatFixed((*weight - *standard) / *standard * 100, 1);
        }
    }
    AddText("txtBMI", bmi);
    AddText("txtRatio", ratio);
}

void TResultSheetContent::FillMethod(const TInterviewModel &interview)
{
    switch (interview.Page()) {
    case CalcPageTee:
        AddText("txtNutMethod", "TEE基準");
        AddText("txtNutMethodDetail", "AF:" + interview.ActivityFactorText() + "  SF:" + interview.StressFactorText());
        break;
    case CalcPageMets:
        AddText("txtNutMethod", "METs基準");
        AddText("txtNutMethodDetail", "METs:" + interview.MetsText());
        break;
    // Any page other than the two above is described by the activity level; a key outside 1 to 3
    // leaves the detail empty.
    default: {
        AddText("txtNutMethod", "食事摂取基準");
        const int level = interview.ActivityLevel().SelectedKey();
        AddText("txtNutMethodDetail", level == 1 ? "Ⅰ 低い" : level == 2 ? "Ⅱ ふつう" : level == 3 ? "Ⅲ 高い" : "");
        break;
    }
    }
}

void TResultSheetContent::FillMenu(const TResultSheetInput &input)
{
    static const char *const MealNames[] = {"朝", "昼", "夕"};
    const int tasty = input.Settings.FTastyClassCd;
    const int days = static_cast<int>(input.Menus.size());
    FIntake.Clear();
    for (int d = 1; d <= days; ++d) {
        // A day that is not printed is left out of the list and of the intake alike.
        if (input.Tab != 0 && d != input.Tab) continue;
        AddCookLine(" ------ " + std::to_string(d) + "日目 ------", false);
        const TMenuBean &day = *input.Menus[d - 1];
        for (int meal = 1; meal <= 3; ++meal) {
            // The meal's name stands before its first listed dish only; later names line up
            // under it behind two full-width spaces.
            std::string prefix = std::string(MealNames[meal - 1]) + FullWidthSpace;
            bool listed = false;
            for (const std::unique_ptr<TServCookBean> &dish : day.GetMeal(meal)) {
                // Dishes are left out only if NoMenu is set and a class is chosen in the settings;
                // then just the dishes of that class are listed.
                if (!(input.NoMenu && tasty != 0 && dish->FClassCd != tasty)) {
                    const std::string portion = dish->FRatio == Currency(1) ? "" : " (" + ShortestDecimal(dish->FRatio) + ")";
                    AddCookLine(prefix + dish->FCookName + portion, true);
                    prefix = std::string(FullWidthSpace) + FullWidthSpace;
                    listed = true;
                }
                // Outside the condition on purpose: a dish that is not listed was still eaten and
                // counts towards the intake.
                FIntake.AddCook(dish.get());
            }
            // A blank line sets the meals apart; a meal with nothing listed gets none.
            if (listed) AddCookLine("", false);
        }
    }
    // With all days added up, the division gives the average per day. A single day already is a
    // daily amount.
    if (input.Tab == 0) FIntake.Divide(days);
}

// The two lists run in parallel, and CookLinesFor reads both with one index, so lines are to be
// added only through here.
void TResultSheetContent::AddCookLine(std::string line, bool dish)
{
    FCookLines.push_back(std::move(line));
    FCookLineIsDish.push_back(dish);
}

// fit tells how many bytes of a text go on one line; without it dishes are not wrapped. If the
// lines exceed the capacity, the last one is given to a note with the number of dishes left out.
// With room for 4, a heading, dish A, dish B on two lines and dish C become the heading, A and "ほか
// 2 品".
std::vector<std::string> TResultSheetContent::CookLinesFor(std::size_t capacity, const TCookLineFit &fit) const
{
    struct TLine
    {
        std::string Text;
        bool Dish;           // the first line of a dish
        bool Continued;      // a later line of the dish before it
    };
    std::vector<TLine> all;
    const std::string indent = std::string(FullWidthSpace) + FullWidthSpace;
    for (std::size_t i = 0; i < FCookLines.size(); ++i) {
        std::string text = FCookLines[i];
        bool first = true;
        // Lines past the sheet's room are only counted, so a long record is not measured.
        while (fit && FCookLineIsDish[i] && all.size() <= capacity) {
            // Later lines begin with the indent, which must not count as progress; a break inside
            // it would repeat the same text for ever.
            const std::size_t lead = first ? 0 : indent.size();
            std::size_t bytes = std::min(fit(text), text.size());
            if (bytes >= text.size()) break;
            // Each line takes at least one character past its indent, so the loop ends.
            if (bytes <= lead) bytes = lead + Utf8CharLength(static_cast<unsigned char>(text[lead]));
            // The forced character may have been the last one; the rest is then added below the
            // loop like any other last piece.
            if (bytes >= text.size()) break;
            all.push_back({text.substr(0, bytes), first, !first});
            text = indent + text.substr(bytes);
            first = false;
        }
        all.push_back({std::move(text), FCookLineIsDish[i] && first, !first});
    }
    // The blank line after the last meal needs no room and must not cause the list to be
    // shortened.
    std::size_t used = all.size();
    while (used > 0 && all[used - 1].Text.empty()) --used;
    std::size_t kept = used;
    if (used > capacity) {
        if (capacity == 0) return {};
        // Keeps one line free for the note. If the cut falls on a later line of a dish, it moves
        // back to that dish's first line, so the dish is left out whole and counted.
        kept = capacity - 1;
        while (kept > 0 && all[kept].Continued) --kept;   // no dish is cut in two
    }
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < kept; ++i) lines.push_back(all[i].Text);
    if (kept < used) {
        // Counting first lines only leaves out headings, blank lines and wrapped parts. Lines
        // beyond the capacity are in the list too, so their dishes are included.
        const auto hidden = std::count_if(all.begin() + static_cast<std::ptrdiff_t>(kept), all.end(),
                                          [](const TLine &line) { return line.Dish; });
        lines.push_back(indent + "ほか " + std::to_string(hidden) + " 品");
    }
    return lines;
}

void TResultSheetContent::FillNutrients(const TResultSheetInput &input)
{
    for (int u = 1; u <= NutritionColumnCount; ++u) {
        const int c = input.Settings.FNutritionCds[u - 1];
        const std::string n = std::to_string(u);
        // The three texts are added even when empty, so their names can still be found. No bar is
        // added, which is why a position in FBars need not match the column number.
        if (c == 0) {
            AddText("txtNut" + n, "");
            AddText("txtNutValue" + n, "");
            AddText("txtNutUnit" + n, "");
            continue;
        }
        TSheetBarRow row;
        row.Nutrient = c;
        row.Name = NutritionName(c);
        row.UnitName = NutritionUnit(c);
        row.Decimals = NutritionDecimals(c);
        row.Value = FIntake.GetValue(c);
        row.Target = ParseCurrencyOrZero(input.Interview.TargetText(c));
        // The side the breakdown does not judge is drawn in the target's blue.
        row.ColorStart = ShortfallAcceptable(c) ? SheetBlue : SheetRed;
        row.ColorEnd = ExceedingAcceptable(c) ? SheetBlue : SheetRed;
        AddText("txtNut" + n, row.Name);
        AddText("txtNutValue" + n, FormatFixed(row.Value, row.Decimals));
        AddText("txtNutUnit" + n, row.UnitName);
        // Comes last because the row is moved away, and the texts above still read from it.
        FBars.push_back(std::move(row));
    }
}

} // namespace mirume
