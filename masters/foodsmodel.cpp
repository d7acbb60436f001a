// own
#include "masters/foodsmodel.h"

// lower layers
#include "foods/recipe.h"
#include "model/dietcodes.h"

namespace mirume {

namespace {
// The dish master's two-line nutrient captions, so the two windows read alike.
constexpr const char *NutritionCaptions[NutritionCount] = {
    "ｴﾈﾙｷﾞｰ\nkcal", "たんぱく質\ng", "脂質\ng", "炭水化物\ng", "カリウム\nmg", "カルシウム\nmg", "鉄\nmg",
    "レチ当量\nμg", "ﾋﾞﾀﾐﾝB1\nmg", "ﾋﾞﾀﾐﾝB2\nmg", "ﾋﾞﾀﾐﾝC\nmg", "ｺﾚｽﾃﾛｰﾙ\nmg", "繊維総量\ng", "食塩相当量\ng"};
// The digits after the point of a printed figure ("(12.3)" → 1), as the amount is shown.
int PrintedDecimals(const std::string &text)
{
    // For "(12.3)" the point is at 3 and the scan stops at the bracket at 5, so 5 - 3 - 1 gives 1.
    // A text without a point, such as "12", gives 0.
    const std::size_t point = text.find('.');
    if (point == std::string::npos)
        return 0;
    std::size_t end = point + 1;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    return static_cast<int>(end - point - 1);
}

} // namespace

TFoodsModel::TFoodsModel(TFoodCatalog &catalog) : FCatalog(catalog)
{
}

const TFood *TFoodsModel::SelectedFood() const
{
    // Checking both ends covers -1 as well as an empty list; either gives null.
    return FSelected >= 0 && FSelected < static_cast<int>(FMatches.size()) ? FMatches[static_cast<std::size_t>(FSelected)]
                                                                            : nullptr;
}

std::string TFoodsModel::CellText(int row, int col) const
{
    if (row < 0 || row >= static_cast<int>(FMatches.size()))
        return {};
    const TFood &food = *FMatches[static_cast<std::size_t>(row)];
    if (col == foodcol::Number)
        return food.FNumber;
    if (col == foodcol::Name)
        return food.FName;
    // NutritionText counts nutrients from 1, so column 2 asks for nutrient 1 and column 15 for
    // nutrient 14.
    if (col >= foodcol::FirstNutrition && col < foodcol::Count)
        return std::string(FCatalog.Table().NutritionText(food, col - foodcol::FirstNutrition + 1));
    if (FGrams && col >= foodcol::FirstPerGrams && col < foodcol::CountWithGrams) {
        // Column 16 gives n = 1 and column 29 gives n = 14. NutritionDecimals takes n as it is,
        // while FNutritions is indexed from 0 and needs n - 1.
        const int n = col - foodcol::FirstPerGrams + 1;
        return FormatScaledFoodCell(food.FNutritions[static_cast<std::size_t>(n - 1)], FGrams->Raw(), NutritionDecimals(n));
    }
    return {};
}

std::string TFoodsModel::ColumnCaption(int col) const
{
    // The amount goes before the first line of the two-line caption, so the unit stays alone on
    // the second.
    if (FGrams && col >= foodcol::FirstPerGrams && col < foodcol::CountWithGrams)
        return FGramsText + " g " + NutritionCaptions[col - foodcol::FirstPerGrams];
    if (col == foodcol::Number)
        return "食品番号";
    if (col == foodcol::Name)
        return "食品名";
    if (col >= foodcol::FirstNutrition && col < foodcol::Count)
        return NutritionCaptions[col - foodcol::FirstNutrition];
    return {};
}

std::vector<std::string> TFoodsModel::GroupCaptions()
{
    // The entry for all groups must stay first, so that each position equals the group number
    // SetGroup expects.
    std::vector<std::string> captions = {"すべての食品群"};
    for (int g = 1; g <= 18; ++g) {
        // Two digits and a space: group 7 gives "07 " and group 18 gives "18 ". The closing zero
        // is needed because the string is built from a char pointer.
        char number[4] = {static_cast<char>('0' + g / 10), static_cast<char>('0' + g % 10), ' ', '\0'};
        std::string caption(number);
        caption.append(FoodGroupName(g));
        captions.push_back(std::move(caption));
    }
    return captions;
}

// Scales the same stored figures in the same way as the grams columns of CellText, so both show
// equal texts for the selected food.
std::vector<std::string> TFoodsModel::PerGrams() const
{
    const TFood *food = SelectedFood();
    if (!food || !FGrams)
        return {};
    std::vector<std::string> texts;
    for (int n = 1; n <= NutritionCount; ++n)
        texts.push_back(FormatScaledFoodCell(food->FNutritions[static_cast<std::size_t>(n - 1)], FGrams->Raw(),
                                             NutritionDecimals(n)));
    return texts;
}

// Goes through the table's own columns in their order, so the rows are not limited to the fourteen
// nutrients of the list.
std::vector<TFoodDetailRow> TFoodsModel::Details() const
{
    const TFood *food = SelectedFood();
    if (!food)
        return {};
    const TFoodTable &table = FCatalog.Table();
    std::vector<TFoodDetailRow> rows;
    for (std::size_t c = 0; c < table.Columns().size(); ++c) {
        const TComponentCaption caption = ComponentCaption(table.Columns()[c]);
        TFoodDetailRow row;
        row.FCaption = caption.FUnit.empty() ? caption.FName : caption.FName + " (" + caption.FUnit + ")";
        row.FPer100g = std::string(table.CellText(*food, c));
        // The refuse share and the remarks do not scale with the amount.
        const bool scales = !caption.FUnit.empty() && caption.FUnit != "%";
        if (FGrams && scales) {
            try {
                // The figure is parsed back from its printed text and shown with as many decimals
                // as that text has, so "(12.3)" is scaled to one decimal. A cell that cannot be
                // parsed throws, and without the catch it would end the whole list.
                row.FPerGrams = FormatScaledFoodCell(ParseFoodCell(row.FPer100g), FGrams->Raw(), PrintedDecimals(row.FPer100g));
            } catch (const Exception &) {
                row.FPerGrams = row.FPer100g;   // a text the amount does not change
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string TFoodsModel::StatusText() const
{
    std::string text = FMatches.empty() ? "該当する食品はありません" : std::to_string(FMatches.size()) + "件";
    // Added after the count, because the matches are still valid when only the grams text is bad.
    if (FGramsBad)
        text += "　グラムは 0 より大きい数で入力してください";
    return text;
}

std::string TFoodsModel::SourceText()
{
    return std::string("出典: ") + TFoodTable::SourceName;
}

void TFoodsModel::Search()
{
    // Taken before the matches are replaced, since FSelected is only an index into the old list.
    const TFood *kept = SelectedFood();
    FMatches = FCatalog.Search().Find(FQuery, FGroup);
    // The first match is selected unless the former food is found again. A food that moves from
    // row 5 to row 2 gives FSelected 2; one that has dropped out gives 0, and an empty result
    // gives -1.
    FSelected = FMatches.empty() ? -1 : 0;
    for (std::size_t i = 0; kept && i < FMatches.size(); ++i)
        if (FMatches[i] == kept)
            FSelected = static_cast<int>(i);
}

// Search uses the group already set and does not notify, so the command sends its one notification
// after matches and selection agree.
void TFoodsModel::SetQuery(const std::string &query)
{
    TChangeNotifier::TScope scope(FNotifier);
    FQuery = query;
    Search();
    FNotifier.Notify();
}

void TFoodsModel::SetGroup(int group)
{
    TChangeNotifier::TScope scope(FNotifier);
    // Numbers outside 0 to 18 mean every group, including the -1 a combo box reports when no item
    // is current.
    FGroup = group >= 0 && group <= 18 ? group : 0;
    Search();
    FNotifier.Notify();
}

// Grams do not affect which foods match, so there is no search here; listeners are still told,
// because the column count may change.
void TFoodsModel::SetGrams(const std::string &text)
{
    TChangeNotifier::TScope scope(FNotifier);
    FGramsText = text;
    FGramsBad = false;
    if (text.empty()) {
        FGrams.reset();
    } else if (const auto grams = ParseGrams(text)) {
        FGrams = grams;
    } else {
        // FGrams is left alone here: after 150, a text that ParseGrams turns down still shows the
        // figures for 150.
        FGramsBad = true;
    }
    FNotifier.Notify();
}

void TFoodsModel::Select(int row)
{
    TChangeNotifier::TScope scope(FNotifier);
    // Row -1 clears the selection, and a row outside the list leaves it as it was. The
    // notification goes out either way, so a listener that selects in response must guard against
    // being called again.
    if (row >= -1 && row < static_cast<int>(FMatches.size()))
        FSelected = row;
    FNotifier.Notify();
}

} // namespace mirume
