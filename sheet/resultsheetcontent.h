// sheet/resultsheetcontent.h — what one result sheet shows, as data: every text field,
// the menu lines, the intake with its nutrient table and bar rows, the chart state and the
// balance picture. No widget and no report element: the sheet's section binds this content to
// the elements of its template, and tests read it directly.
#pragma once

// own
#include "sheet/balancepicture.h"

// lower layers
#include "core/currency.h"
#include "diagnosis/balancexinfo.h"
#include "model/menumodel.h"
#include "model/nutritiondata.h"

// std
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirume {

class TInterviewModel;
struct TSettings;

// The first maxBytes bytes of the text's CP932 form, never ending inside a character. A
// character CP932 cannot hold counts two bytes, so the cut never fails.
std::string CutCp932Bytes(std::string_view utf8, std::size_t maxBytes);

// Colours as the report stream stores them: red in the low byte, then green, then blue.
constexpr std::uint32_t SheetRgb(int red, int green, int blue)
{
    return static_cast<std::uint32_t>(red) | static_cast<std::uint32_t>(green) << 8 |
           static_cast<std::uint32_t>(blue) << 16;
}
inline constexpr std::uint32_t SheetBlue = SheetRgb(51, 51, 255);   // the target, an acceptable side
inline constexpr std::uint32_t SheetRed = SheetRgb(255, 51, 51);    // a side that needs attention

// One row of the nutrient bar chart, from one display setting.
struct TSheetBarRow
{
    int Nutrient = 0;   // 1..14
    std::string Name;
    std::string UnitName;
    int Decimals = 1;
    Currency Value;     // intake of the printed scope
    Currency Target;    // the interview's target text as Currency, 0 when it is not a number
    std::uint32_t ColorStart = SheetRed;
    std::uint32_t ColorTarget = SheetBlue;
    std::uint32_t ColorEnd = SheetRed;
};

struct TSheetText
{
    std::string Name;   // the element it goes into
    std::string Text;   // already cut where the field is cut
};

// Everything the sheet reads, at the moment the pages are built.
struct TResultSheetInput
{
    const TInterviewModel &Interview;
    const TMenuDays &Menus;
    const TSettings &Settings;    // TastyClassCd and the ten NutritionCd columns
    const TBalanceXInfo &Chart;   // the result screen's chart state of the tab shown
    int Tab = 0;                  // 0 合計 (every day, averaged); k: day k alone
    std::string Advice;           // the advice of that tab
    bool NoMenu = false;          // the section's report carries the line NOMENU
};

class TResultSheetContent
{
public:
    // Computes every field. A tab outside 0 … days and a display setting that names no
    // nutrient (outside 0 … 14) throw Exception with a Japanese message; unparseable height,
    // weight or standard weight texts are no error and give "-".
    explicit TResultSheetContent(const TResultSheetInput &input);

public: // queries
    // The text fields in the order they are filled (person, BMI, ratio, method, days,
    // servings, nutrient table, advice); the menu lines are apart.
    const std::vector<TSheetText> &Texts() const { return FTexts; }
    // The text for an element name among Texts(), nothing for a name the sheet does not fill.
    std::optional<std::string> Text(std::string_view name) const;
    // Line k (from 1) goes into txtCook k; an empty line is the blank between two meals. A dish
    // eaten at a ratio other than 1 shows it after its name ("ごはん 中盛り1杯 (0.5)").
    const std::vector<std::string> &CookLines() const { return FCookLines; }
    // How many bytes from the start of a menu line one line of the sheet holds: the whole
    // line's size when it fits, else a shorter start (it is cut after a whole character).
    using TCookLineFit = std::function<std::size_t(std::string_view line)>;
    // The menu lines for a sheet that has capacity of them: every line when they fit (blank
    // lines at the end aside), else the first capacity − 1 and a last one saying how many
    // dishes are left out ("　　ほか 8 品"), so a cut menu never looks complete. With a fit, a
    // dish line too long for one line goes on in the next, under the names ("　　…"); the
    // lines of one dish are kept or left out together.
    std::vector<std::string> CookLinesFor(std::size_t capacity, const TCookLineFit &fit = {}) const;
    const TBalanceXInfo &Chart() const { return FChart; }
    TBalancePicture Picture() const { return FChart.Balance() ? TBalancePicture::Good : TBalancePicture::Weight; }
    // The intake of every dish of the printed days (listed or not), averaged over the days
    // on tab 0.
    const TNutritionData &Intake() const { return FIntake; }
    // One row per display setting that is not 0, in setting order.
    const std::vector<TSheetBarRow> &Bars() const { return FBars; }

private:
    void AddText(std::string name, std::string text);
    void FillPerson(const TInterviewModel &interview);
    void FillMethod(const TInterviewModel &interview);
    void FillMenu(const TResultSheetInput &input);
    void AddCookLine(std::string line, bool dish);
    void FillNutrients(const TResultSheetInput &input);

    std::vector<TSheetText> FTexts;
    std::vector<std::string> FCookLines;
    std::vector<bool> FCookLineIsDish;   // beside FCookLines
    TBalanceXInfo FChart;
    TNutritionData FIntake;
    std::vector<TSheetBarRow> FBars;
};

} // namespace mirume
