// own
#include "foods/foodtable.h"

// lower layers
#include "core/exceptions.h"
#include "core/fileutils.h"

// std
#include <algorithm>

namespace mirume {

namespace {

// The fourteen nutrients' component identifiers, in the program's nutrient order.
constexpr std::array<std::string_view, NutritionCount> NutritionColumns = {
    "ENERC_KCAL", "PROT-", "FAT-", "CHOCDF-", "K", "CA", "FE", "VITA_RAE",
    "THIA", "RIBF", "VITC", "CHOLE", "FIB-", "NACL_EQ"};

constexpr std::string_view Dagger = "\xE2\x80\xA0";   // † after a figure by the prescribed method

// A plain decimal with at most two decimals, as hundredths; nullopt for anything else.
std::optional<std::int64_t> Hundredths(std::string_view text)
{
    // Twelve characters at most keep the sums far inside 64 bits: twelve digits times 100 stay
    // below 10^14.
    if (text.empty() || text.size() > 12)
        return std::nullopt;
    std::int64_t whole = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        whole = whole * 10 + (text[i] - '0');
    // A figure must begin with a digit, so ".5" and "-1" are refused and no result is negative.
    if (i == 0)
        return std::nullopt;
    std::int64_t fraction = 0;
    int decimals = 0;
    if (i < text.size()) {
        // A point must be followed by a digit: "12." is refused.
        if (text[i] != '.' || i + 1 == text.size())
            return std::nullopt;
        // The check for two decimals comes before a digit is added, so "1.234" fails at its third
        // decimal.
        for (++i; i < text.size(); ++i, ++decimals) {
            if (text[i] < '0' || text[i] > '9' || decimals == 2)
                return std::nullopt;
            fraction = fraction * 10 + (text[i] - '0');
        }
    }
    // Missing decimals are filled up: "1.5" has the fraction 5 after one decimal, which becomes 50
    // and gives 150.
    for (; decimals < 2; ++decimals)
        fraction *= 10;
    return whole * 100 + fraction;
}

// Empty fields are kept, so "a", two tabs and "b" give three fields, and an empty line gives one.
// The fields are views into the caller's text and last only as long as it does.
std::vector<std::string_view> SplitTabs(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// Does not return, so the checks in Parse can use a value straight after the test that refused a
// bad one.
[[noreturn]] void Fail(const std::string &source, int line, const std::string &what)
{
    throw Exception("食品成分表 " + source + " の" + std::to_string(line) + "行め: " + what);
}

} // namespace

// The fixed marks are tested before any figure, because "(0)" would otherwise be read as an
// estimate of 0 and print as "(0.0)" with one decimal. Marks carry 0 hundredths, so ComputeDish
// can add every cell without looking at its kind first.
TFoodCell ParseFoodCell(std::string_view text)
{
    if (text == "Tr")
        return {TCellKind::Trace, 0};
    if (text == "(Tr)")
        return {TCellKind::EstimatedTrace, 0};
    if (text == "(0)")
        return {TCellKind::EstimatedZero, 0};
    if (text == "-")
        return {TCellKind::NotDetermined, 0};
    if (text == "*")
        return {TCellKind::Elsewhere, 0};
    TCellKind kind = TCellKind::Number;
    std::string_view figure = text;
    // The dagger is removed before the brackets are looked at, so "(1.2)†" is an estimate while
    // "(1.2†)" is refused. The cell does not record it.
    if (figure.size() > Dagger.size() && figure.substr(figure.size() - Dagger.size()) == Dagger)
        figure.remove_suffix(Dagger.size());
    // Something must stand between the brackets; "()" goes on whole and is refused as a figure.
    if (figure.size() > 2 && figure.front() == '(' && figure.back() == ')') {
        kind = TCellKind::Estimate;
        figure = figure.substr(1, figure.size() - 2);
    }
    if (const auto value = Hundredths(figure))
        return {kind, *value};
    throw EConvertError("「" + std::string(text) + "」は食品成分表の値として読めません。");
}

std::string FormatFoodCell(const TFoodCell &cell, int decimals)
{
    switch (cell.FKind) {
    case TCellKind::Trace: return "Tr";
    case TCellKind::EstimatedTrace: return "(Tr)";
    case TCellKind::EstimatedZero: return "(0)";
    case TCellKind::NotDetermined: return "-";
    case TCellKind::Elsewhere: return "*";
    case TCellKind::Number:
    case TCellKind::Estimate: break;
    }
    // Hundredths rounded half up to the decimals asked for.
    std::int64_t unit = 1;
    // unit is the number of hundredths in one step of the last printed decimal: 100 for none, 10
    // for one, 1 for two or more.
    for (int d = decimals; d < 2; ++d)
        unit *= 10;
    // With one decimal, 125 hundredths give (125 + 5) / 10 = 13, printed as 1.3. Adding half a
    // unit rounds correctly only for figures that are not negative, as ParseFoodCell delivers
    // them.
    const std::int64_t rounded = (cell.FHundredths + unit / 2) / unit;
    std::int64_t scale = 1;
    for (int d = 0; d < std::min(decimals, 2); ++d)
        scale *= 10;
    std::string text = std::to_string(rounded / scale);
    if (decimals > 0) {
        // The fraction needs its leading zeros back: 105 at two decimals splits into 1 and 5, and
        // the padding makes it 1.05, not 1.5.
        std::string fraction = std::to_string(rounded % scale);
        fraction.insert(0, static_cast<std::size_t>(std::min(decimals, 2)) - fraction.size(), '0');
        text += '.' + fraction;
        // A cell holds no more than hundredths, so further decimals are zeros.
        for (int d = 2; d < decimals; ++d)
            text += '0';
    }
    return cell.FKind == TCellKind::Estimate ? "(" + text + ")" : text;
}

// Works out a cell's amount for the given weight and rounds once, at the decimals to be printed.
// Marks such as Tr have no figure to scale and are printed unchanged.
std::string FormatScaledFoodCell(const TFoodCell &cell, std::int64_t gramsTenThousandths, int decimals)
{
    if (cell.FKind != TCellKind::Number && cell.FKind != TCellKind::Estimate)
        return FormatFoodCell(cell, decimals);
    // hundredths × grams ÷ 100 g in units of 10^-decimals, exactly:
    // hundredths × gramsTenThousandths × 10^d / (100 × 10000 × 100).
    __extension__ typedef __int128 TWide;
    // The result goes back into a cell of hundredths, so more than two decimals cannot be kept.
    const int d = std::min(decimals, 2);
    TWide scale = 1;
    for (int i = 0; i < d; ++i)
        scale *= 10;
    // The cast widens the first factor, so the whole product is formed in 128 bits.
    const TWide numerator = static_cast<TWide>(cell.FHundredths) * gramsTenThousandths * scale;
    const TWide denominator = static_cast<TWide>(100) * 10000 * 100;
    // Rounds half up. For 1.25 per 100 g, 50 g and one decimal, the numerator is 125 × 500000 × 10
    // = 625000000 over 100000000, that is 6.25, which becomes 6.
    std::int64_t hundredths = static_cast<std::int64_t>((2 * numerator + denominator) / (2 * denominator));
    // Back to hundredths: the 6 tenths become 60, a whole multiple of FormatFoodCell's unit, so
    // its own rounding changes nothing and 0.6 is printed.
    for (int i = d; i < 2; ++i)
        hundredths *= 10;
    return FormatFoodCell({cell.FKind, hundredths}, decimals);
}

TComponentCaption ComponentCaption(std::string_view identifier)
{
    static const std::pair<std::string_view, TComponentCaption> captions[] = {
        {"REFUSE", {"廃棄率", "%"}}, {"ENERC", {"エネルギー", "kJ"}}, {"ENERC_KCAL", {"エネルギー", "kcal"}},
        {"WATER", {"水分", "g"}}, {"PROTCAA", {"アミノ酸組成によるたんぱく質", "g"}}, {"PROT-", {"たんぱく質", "g"}},
        {"FATNLEA", {"脂肪酸のトリアシルグリセロール当量", "g"}}, {"CHOLE", {"コレステロール", "mg"}}, {"FAT-", {"脂質", "g"}},
        {"CHOAVLM", {"利用可能炭水化物（単糖当量）", "g"}}, {"CHOAVL", {"利用可能炭水化物（質量計）", "g"}},
        {"CHOAVLDF-", {"差引き法による利用可能炭水化物", "g"}}, {"FIB-", {"食物繊維総量", "g"}}, {"POLYL", {"糖アルコール", "g"}},
        {"CHOCDF-", {"炭水化物", "g"}}, {"OA", {"有機酸", "g"}}, {"ASH", {"灰分", "g"}}, {"NA", {"ナトリウム", "mg"}},
        {"K", {"カリウム", "mg"}}, {"CA", {"カルシウム", "mg"}}, {"MG", {"マグネシウム", "mg"}}, {"P", {"リン", "mg"}},
        {"FE", {"鉄", "mg"}}, {"ZN", {"亜鉛", "mg"}}, {"CU", {"銅", "mg"}}, {"MN", {"マンガン", "mg"}},
        {"ID", {"ヨウ素", "μg"}}, {"SE", {"セレン", "μg"}}, {"CR", {"クロム", "μg"}}, {"MO", {"モリブデン", "μg"}},
        {"RETOL", {"レチノール", "μg"}}, {"CARTA", {"α-カロテン", "μg"}}, {"CARTB", {"β-カロテン", "μg"}},
        {"CRYPXB", {"β-クリプトキサンチン", "μg"}}, {"CARTBEQ", {"β-カロテン当量", "μg"}},
        {"VITA_RAE", {"レチノール活性当量", "μg"}}, {"VITD", {"ビタミンD", "μg"}}, {"TOCPHA", {"α-トコフェロール", "mg"}},
        {"TOCPHB", {"β-トコフェロール", "mg"}}, {"TOCPHG", {"γ-トコフェロール", "mg"}}, {"TOCPHD", {"δ-トコフェロール", "mg"}},
        {"VITK", {"ビタミンK", "μg"}}, {"THIA", {"ビタミンB1", "mg"}}, {"RIBF", {"ビタミンB2", "mg"}}, {"NIA", {"ナイアシン", "mg"}},
        {"NE", {"ナイアシン当量", "mg"}}, {"VITB6A", {"ビタミンB6", "mg"}}, {"VITB12", {"ビタミンB12", "μg"}},
        {"FOL", {"葉酸", "μg"}}, {"PANTAC", {"パントテン酸", "mg"}}, {"BIOT", {"ビオチン", "μg"}}, {"VITC", {"ビタミンC", "mg"}},
        {"ALC", {"アルコール", "g"}}, {"NACL_EQ", {"食塩相当量", "g"}}, {"REMARK", {"備考", ""}},
    };
    for (const auto &[id, caption] : captions)
        if (id == identifier)
            return caption;
    // An identifier not listed stands as its own caption, without a unit.
    return {std::string(identifier), {}};
}

std::string FoodGroupName(int group)
{
    static const char *const names[] = {
        "穀類", "いも及びでん粉類", "砂糖及び甘味類", "豆類", "種実類", "野菜類", "果実類", "きのこ類", "藻類",
        "魚介類", "肉類", "卵類", "乳類", "油脂類", "菓子類", "し好飲料類", "調味料及び香辛料類", "調理済み流通食品類"};
    // A group outside 1 to 18 gives an empty name.
    return group >= 1 && group <= 18 ? names[group - 1] : std::string();
}

// Derives the serving group and its measure from the food group and, where that is not enough,
// from words in the name. The nutrient basis is paired only with SV 1, 3 and 4, for which Bases in
// dishcalc.cpp names a nutrient. For 2 and 5 the nutrient there is 0, and ComputeDish would index
// with 0 - 1.
TServingGroup ServingGroupOf(int group, std::string_view name)
{
    switch (group) {
    case 1: return {1, TServingBasis::Nutrient};
    case 2: case 8: case 9: return {2, TServingBasis::Weight};
    // Names beginning with だいず count as 主菜 by protein, the rest of the group as 副菜 by weight.
    case 4: return name.starts_with("だいず") ? TServingGroup{3, TServingBasis::Nutrient} : TServingGroup{2, TServingBasis::Weight};
    case 6: return {2, Contains(name, "ジュース") ? TServingBasis::HalfWeight : TServingBasis::Weight};
    case 10: case 11: case 12: return {3, TServingBasis::Nutrient};
    case 13:
        // The guide counts milk, yogurt and cheese; cream is a fat.
        return Contains(name, "（クリーム類）") ? TServingGroup{} : TServingGroup{4, TServingBasis::Nutrient};
    case 7:
        // Drinks with only a share of juice are sweet drinks, not fruit.
        if (Contains(name, "果汁入り飲料") || Contains(name, "果粒入りジュース"))
            return {};
        // These words also occur in the names refused above, so this test has to come second.
        if (Contains(name, "ジュース") || Contains(name, "果汁"))
            return {5, TServingBasis::HalfWeight};
        return {5, TServingBasis::Weight};
    default: return {};
    }
}

std::unique_ptr<TFoodTable> TFoodTable::Load(const std::string &tablePath, const std::string &readingsPath)
{
    // Without a readings path no file is read, and Parse gets an empty text that sets no readings.
    std::string readings = readingsPath.empty() ? std::string() : ReadFileBytes(readingsPath);
    return Parse(ReadFileBytes(tablePath), readings, tablePath);
}

std::unique_ptr<TFoodTable> TFoodTable::Parse(std::string tableText, std::string_view readingsText,
                                              const std::string &sourceName)
{
    std::unique_ptr<TFoodTable> table(new TFoodTable);
    // The text moves into the table before any view of it is taken, so the fields cut below point
    // at memory the table owns. The table stays in place on the heap when its pointer is returned.
    table->FText = std::move(tableText);
    const std::string_view text = table->FText;

    std::array<std::size_t, NutritionCount> &nutritionColumn = table->FNutritionColumns;
    std::size_t columnCount = 0;   // every field of a row: group, number, index number, name, then FColumns
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // A last line without a line break ends at the end of the text; pos then passes the size
        // and the loop stops.
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Blank lines and notes are counted too, so that a message gives the line's place in the
        // file.
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        if (line.front() == '#') {
            line.remove_prefix(1);
            if (!line.empty() && line.front() == ' ')
                line.remove_prefix(1);
            table->FNotes.emplace_back(line);
            continue;
        }
        std::vector<std::string_view> fields = SplitTabs(line);
        // Zero columns means that no heading has been seen. The first line that is neither blank
        // nor a note must be the heading, and its five or more fields make the count nonzero.
        if (columnCount == 0) {
            if (fields.size() < 5 || fields[0] != "GROUP" || fields[1] != "FOOD_NO" || fields[3] != "NAME")
                Fail(sourceName, lineNo, "見出し行 (GROUP, FOOD_NO, INDEX_NO, NAME, …) がありません。");
            columnCount = fields.size();
            // Column positions count from after the four leading fields, so reading a row's field
            // adds 4 again.
            table->FColumns.assign(fields.begin() + 4, fields.end());
            for (std::size_t n = 0; n < NutritionColumns.size(); ++n) {
                // Nutrient columns are found by identifier, so their order in the file does not
                // matter, but all fourteen must be there.
                const auto found = std::find(table->FColumns.begin(), table->FColumns.end(), NutritionColumns[n]);
                if (found == table->FColumns.end())
                    Fail(sourceName, lineNo, "列 " + std::string(NutritionColumns[n]) + " がありません。");
                nutritionColumn[n] = static_cast<std::size_t>(found - table->FColumns.begin());
            }
            continue;
        }
        // Every row must be as wide as the heading, because CellText computes a cell's place from
        // the row and the column count.
        if (fields.size() != columnCount)
            Fail(sourceName, lineNo, std::to_string(columnCount) + "列のはずが" + std::to_string(fields.size()) + "列あります。");
        TFood food;
        food.FNumber = std::string(fields[1]);
        // With a fixed width, the order of the texts is the order of the numbers, leading zeros
        // included. The sort and Find below compare them as text.
        if (food.FNumber.size() != 5 || !std::all_of(food.FNumber.begin(), food.FNumber.end(),
                                                    [](char c) { return c >= '0' && c <= '9'; }))
            Fail(sourceName, lineNo, "食品番号「" + food.FNumber + "」は5桁の数字ではありません。");
        const auto group = Hundredths(fields[0]);
        // The group is read in hundredths: "06" gives 600, a fraction such as "6.5" fails the
        // division by 100, and 100 to 1800 stands for 1 to 18.
        if (!group || *group % 100 != 0 || *group < 100 || *group > 1800)
            Fail(sourceName, lineNo, "食品群「" + std::string(fields[0]) + "」は01から18ではありません。");
        food.FGroup = static_cast<int>(*group / 100);
        food.FName = std::string(fields[3]);
        food.FServing = ServingGroupOf(food.FGroup, food.FName);
        // Taken before the food is appended, so FRow is its index in FFoods and also its row in
        // FCells.
        food.FRow = table->FFoods.size();
        for (std::size_t n = 0; n < NutritionColumns.size(); ++n) {
            // Only the fourteen nutrients are parsed; other columns stay as text and are not
            // checked. ParseFoodCell knows neither line nor column, so its message is passed on
            // with both added.
            try {
                food.FNutritions[n] = ParseFoodCell(fields[4 + nutritionColumn[n]]);
            } catch (const Exception &e) {
                Fail(sourceName, lineNo, std::string(NutritionColumns[n]) + ": " + e.Message());
            }
        }
        // Cells of all rows lie in one flat list. Each row must add its cells and its food
        // together, or FRow would no longer lead to the right cells.
        table->FCells.insert(table->FCells.end(), fields.begin() + 4, fields.end());
        table->FFoods.push_back(std::move(food));
    }
    // A text that is empty or holds only notes is refused, while a heading without rows gives a
    // table without foods.
    if (columnCount == 0)
        Fail(sourceName, lineNo, "見出し行がありません。");

    // FByNumber lists positions in FFoods, so sorting it by number allows a binary search while
    // the foods keep the order of the file.
    table->FByNumber.resize(table->FFoods.size());
    for (std::size_t i = 0; i < table->FByNumber.size(); ++i)
        table->FByNumber[i] = i;
    std::sort(table->FByNumber.begin(), table->FByNumber.end(), [&](std::size_t a, std::size_t b) {
        return table->FFoods[a].FNumber < table->FFoods[b].FNumber;
    });
    // Equal numbers are neighbours after the sort, so comparing each with the one before finds
    // every repeat.
    for (std::size_t i = 1; i < table->FByNumber.size(); ++i)
        if (table->FFoods[table->FByNumber[i]].FNumber == table->FFoods[table->FByNumber[i - 1]].FNumber)
            throw Exception("食品成分表 " + sourceName + " に食品番号 " + table->FFoods[table->FByNumber[i]].FNumber +
                            " が2度あります。");

    // Readings are assigned only now because Find needs the sorted FByNumber.
    int readingLine = 0;
    for (std::string_view line : SplitLines(readingsText)) {
        ++readingLine;
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t tab = line.find('\t');
        // A line without a tab and a number the table lacks both give null and end in the same
        // message.
        const TFood *food = tab == std::string_view::npos ? nullptr : table->Find(line.substr(0, tab));
        if (!food)
            throw Exception("食品のよみの" + std::to_string(readingLine) + "行め: 食品番号 TAB よみ の形ではないか、表にない食品番号です。");
        // Find returns a const food, so the reading is written through its row. Everything after
        // the first tab is taken, and a number listed twice keeps its last reading.
        table->FFoods[food->FRow].FReading = std::string(line.substr(tab + 1));
    }
    return table;
}

// Binary search over FByNumber, null when the number is absent. lower_bound stops at the first
// number not smaller than the one sought, so equality is still to be tested. The pointer leads
// into FFoods and is valid as long as the table.
const TFood *TFoodTable::Find(std::string_view number) const
{
    const auto found = std::lower_bound(FByNumber.begin(), FByNumber.end(), number,
                                        [&](std::size_t i, std::string_view n) { return FFoods[i].FNumber < n; });
    return found != FByNumber.end() && FFoods[*found].FNumber == number ? &FFoods[*found] : nullptr;
}

// Gives a nutrient's cell as it stands in the file, with the brackets and dagger that the parsed
// figure drops. nutritionIndex counts from 1, the stored column positions from 0.
std::string_view TFoodTable::NutritionText(const TFood &food, int nutritionIndex) const
{
    CheckCodeIndex(nutritionIndex, NutritionCount);
    return CellText(food, FNutritionColumns[static_cast<std::size_t>(nutritionIndex - 1)]);
}

// column counts from 0 within FColumns, without the four leading fields. Only the food's FRow is
// used, so the food must come from this same table.
std::string_view TFoodTable::CellText(const TFood &food, std::size_t column) const
{
    if (column >= FColumns.size())
        throw EListError::IndexOutOfBounds(static_cast<std::int64_t>(column));
    return FCells[food.FRow * FColumns.size() + column];
}

} // namespace mirume
