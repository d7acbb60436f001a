// foods/foodtable.h — the national food composition table the program ships: every food with
// every component column, per 100 g of edible portion, the cells kept as the table prints
// them. Read once, when first needed; read-only afterwards.
#pragma once

// lower layers
#include "model/dietcodes.h"

// std
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirume {

// How the table wrote a cell. Only Number and Estimate carry a figure; the trace and zero
// kinds count as 0, and NotDetermined ("-") counts as 0 in sums but marks the sum incomplete.
enum class TCellKind : std::uint8_t {
    Number,           // 12.3 (also 14.0†, a figure by the prescribed method)
    Estimate,         // (12.3)
    Trace,            // Tr
    EstimatedTrace,   // (Tr)
    EstimatedZero,    // (0)
    NotDetermined,    // -
    Elsewhere,        // * : the figure is given in another chapter of the table
};

struct TFoodCell
{
    TCellKind FKind = TCellKind::NotDetermined;
    std::int64_t FHundredths = 0;   // the figure in hundredths of its unit; 0 for every kind without one
};

// The cell of one text. Throws EConvertError for a text the table never writes (a figure
// with more than two decimals in the columns the program computes with, a letter, …).
TFoodCell ParseFoodCell(std::string_view text);

// The figure as the table prints it at the given decimals: "(12.3)" for an estimate, the kind's
// own text for the others ("Tr", "(Tr)", "(0)", "-", "*").
std::string FormatFoodCell(const TFoodCell &cell, int decimals);

// The figure for the given grams instead of 100 g, rounded half up to the decimals, kept in
// the table's notation: "(18.6)" for an estimate; the kinds without a figure as they are.
std::string FormatScaledFoodCell(const TFoodCell &cell, std::int64_t gramsTenThousandths, int decimals);

// The name and unit of a component identifier of the table ("PROT-" → "たんぱく質", "g");
// the identifier itself and no unit for one the table does not define.
struct TComponentCaption
{
    std::string FName;
    std::string FUnit;
};
TComponentCaption ComponentCaption(std::string_view identifier);

// The food balance guide's group a food counts for when it is a main ingredient of a dish,
// and how its amount is measured.
enum class TServingBasis : std::uint8_t {
    None,        // seasonings, fats, sugar, nuts, sweets, drinks, prepared foods: never counted
    Weight,      // grams
    HalfWeight,  // 100 % juice: half of the grams drunk
    Nutrient,    // the group's nutrient (carbohydrate, protein or calcium)
};

struct TServingGroup
{
    int FSvIndex = 0;   // 1–5 (主食 … 果物), 0 when the food never counts
    TServingBasis FBasis = TServingBasis::None;
};

struct TFood
{
    std::string FNumber;        // 食品番号, five digits
    int FGroup = 0;             // 食品群 1–18
    std::string FName;          // as printed, full-width spaces between its parts
    std::string FReading;       // hiragana, reviewed; empty where none was made
    std::array<TFoodCell, NutritionCount> FNutritions{};   // nutrient index i at [i - 1]
    TServingGroup FServing;
    std::size_t FRow = 0;       // index into the table's rows for every other column
};

class TFoodTable
{
public:
    // The source as applications that use the table must state it.
    static constexpr const char *SourceName = "日本食品標準成分表（八訂）増補2023年";

    // Reads the table file (UTF-8, TAB-separated; "#" lines are comments; one header row of
    // component identifiers, then a food a row) and, when readingsPath is not empty, the
    // reviewed readings (food number TAB hiragana a line). Throws Exception naming the file
    // and line for anything the table does not write.
    static std::unique_ptr<TFoodTable> Load(const std::string &tablePath, const std::string &readingsPath = {});
    // The same from texts already in memory; sourceName names them in messages.
    static std::unique_ptr<TFoodTable> Parse(std::string tableText, std::string_view readingsText,
                                             const std::string &sourceName);

    TFoodTable(const TFoodTable &) = delete;
    TFoodTable &operator=(const TFoodTable &) = delete;

public: // queries
    const std::vector<TFood> &Foods() const { return FFoods; }
    // The food of a five-digit number, or null.
    const TFood *Find(std::string_view number) const;
    // The component identifiers of the columns after the name (REFUSE, ENERC, …, REMARK).
    const std::vector<std::string_view> &Columns() const { return FColumns; }
    // The cell text of one of those columns for a food, as the table prints it.
    std::string_view CellText(const TFood &food, std::size_t column) const;
    // Nutrient 1–14 of a food per 100 g exactly as the table prints it ("0", "(0)", "12.3").
    std::string_view NutritionText(const TFood &food, int nutritionIndex) const;
    // The header comment lines of the file, without "# ".
    const std::vector<std::string> &Notes() const { return FNotes; }

private:
    TFoodTable() = default;

    std::string FText;                              // the file; every view points into it
    std::vector<std::string_view> FColumns;
    std::vector<std::string_view> FCells;           // row-major, FColumns.size() per row
    std::vector<TFood> FFoods;                      // table order
    std::vector<std::size_t> FByNumber;             // indices of FFoods sorted by number
    std::vector<std::string> FNotes;
    std::array<std::size_t, NutritionCount> FNutritionColumns{};
};

// "穀類", "いも及びでん粉類", … for 1–18; empty otherwise.
std::string FoodGroupName(int group);

// How a food of the table counts for the guide, from its group and name: 穀類 → 主食 by
// carbohydrate; いも, 野菜, きのこ, 藻類 and beans other than soy → 副菜 by weight; fish, meat,
// egg and soy (the names that begin with だいず) → 主菜 by protein; milk, yogurt and cheese
// (not the cream foods) → 牛乳・乳製品 by calcium; fruit → 果物 by weight. 100 % juices of fruit or
// vegetables count at half weight; fruit drinks that are not all juice do not count.
TServingGroup ServingGroupOf(int group, std::string_view name);

} // namespace mirume
