// own
#include "app/export/recordtable.h"

// lower layers
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "core/numberformat.h"
#include "core/stagedfile.h"
#include "diagnosis/diagnosis.h"
#include "interview/interviewmodel.h"
#include "model/servcookbean.h"

// std
#include <charconv>
#include <string_view>

namespace mirume {

namespace {

// Turns a menu, the interview's targets and the servings master into rows of cells, and those rows
// into CSV. Build starts each line with Row, which makes it full width with blank cells, and then
// places figures by SvColumn and NutrientColumn. A figure is formatted first and its value read
// back from that text, so the two cannot disagree. Dishes come first, then day totals, then
// average, target and difference. RecordCsvText joins the header and the cell texts, and
// WriteRecordCsv saves the result.
TRecordCell TextCell(std::string text)
{
    return {std::move(text), std::nullopt};
}

// The value of a number cell is what its text says, so a spreadsheet sums what the user sees.
TRecordCell FromText(std::string text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number has to use up the whole text: "1.5" becomes 1.5, while "1.5g" or an empty text
    // stays a text cell.
    if (error != std::errc() || end != text.data() + text.size())
        return TextCell(std::move(text));
    return {std::move(text), value};
}

// Negative decimals ask for the shortest form, so a ratio of 1.5 reads "1.5"; otherwise the given
// number of places is fixed.
TRecordCell NumberCell(Currency value, int decimals)
{
    return FromText(decimals < 0 ? ShortestDecimal(value) : FormatFixed(value, decimals));
}

// The same for plain doubles, which typed targets and the differences to them are.
TRecordCell NumberCell(double value, int decimals)
{
    return FromText(decimals < 0 ? ShortestDecimal(value) : FormatFixed(value, decimals));
}

std::vector<TRecordCell> Row(const std::string &kind, const std::string &day, const std::string &meal)
{
    // Cells that nobody fills later keep an empty text and no number, so a row has its full column
    // count even where figures are missing.
    std::vector<TRecordCell> row(TRecordTable::ColumnCount);
    row[0] = TextCell(kind);
    // Days are numbers, so "2" carries the value 2; the three closing rows belong to no day and
    // pass an empty text.
    row[1] = day.empty() ? TextCell("") : FromText(day);
    row[2] = TextCell(meal);
    return row;
}

// Groups and nutrients count from 1, columns from 0. With six fixed columns and five groups, group
// 1 is column 6 and group 5 is column 10.
constexpr int SvColumn(int group) { return TRecordTable::FixedColumns + group - 1; }
// Nutrients follow the last group: nutrient 1 is column 11 and nutrient 14 is column 24, the last
// one.
constexpr int NutrientColumn(int n) { return TRecordTable::FixedColumns + SvCount + n - 1; }

void PutNutrients(std::vector<TRecordCell> &row, const TNutritionData &intake)
{
    for (int n = 1; n <= NutritionCount; ++n)
        row[NutrientColumn(n)] = NumberCell(intake.GetValue(n), NutritionDecimals(n));
}

} // namespace

TRecordTable::TRecordTable(std::string sheetName, std::vector<std::string> header,
                           std::vector<std::vector<TRecordCell>> rows, std::vector<double> widths)
    : FSheetName(std::move(sheetName)), FHeader(std::move(header)), FRows(std::move(rows)), FWidths(std::move(widths))
{
    FWidths.resize(FHeader.size(), 12);
}

TRecordTable TRecordTable::Build(const TMenuModel &menu, const TInterviewModel &interview,
                                 const TYearsOldServList &yearsOldServs)
{
    // The average day and the targets exactly as the result screen shows them: eaten servings
    // rounded up, target servings looked up by the target energy. Evaluated first: a sum beyond
    // the fixed-point range is reported with the day and the dish, as the diagnosis does.
    TDiagnosisResult result;
    result.Evaluate({menu.Menus(), interview.GetTargetEnergy(), yearsOldServs}, AllDaysScope);

    TRecordTable table;
    table.FSheetName = "食事記録";
    table.FHeader = {"区分", "日", "食事", "料理コード", "料理名", "割合"};
    for (int g = 1; g <= SvCount; ++g)
        table.FHeader.push_back(SvName(g) + " (SV)");
    for (int n = 1; n <= NutritionCount; ++n)
        table.FHeader.push_back(NutritionName(n) + " (" + NutritionUnit(n) + ")");
    // 区分, 日, 食事, 料理コード, 料理名, 割合, then the figures.
    table.FWidths = {6, 4, 6, 10, 30, 6};
    table.FWidths.resize(ColumnCount, 11);
    const TMenuDays &days = menu.Menus();
    for (int d = 0; d < menu.DayCount(); ++d) {
        const std::string dayText = std::to_string(d + 1);
        for (int meal = 1; meal <= 3; ++meal) {
            for (const auto &dish : days[static_cast<std::size_t>(d)]->GetMeal(meal)) {
                auto row = Row("料理", dayText, MealLabel(meal));
                row[3] = dish->FCookCd < 0 ? TextCell("") : NumberCell(Currency(dish->FCookCd), 0);
                row[4] = TextCell(dish->FCookName);
                row[5] = NumberCell(dish->FRatio, -1);
                for (int g = 1; g <= SvCount; ++g)
                    row[SvColumn(g)] = NumberCell(dish->GetSv(g), -1);
                for (int n = 1; n <= NutritionCount; ++n)
                    row[NutrientColumn(n)] = NumberCell(dish->GetNutrition(n), NutritionDecimals(n));
                table.FRows.push_back(std::move(row));
            }
        }
    }
    for (int d = 1; d <= menu.DayCount(); ++d) {
        TNutritionData intake;
        TServingSums sums;
        SumIntake(days, d, intake, sums);
        auto row = Row("日計", std::to_string(d), "");
        for (int g = 1; g <= SvCount; ++g)
            row[SvColumn(g)] = NumberCell(sums.Totals[static_cast<std::size_t>(g - 1)], -1);
        PutNutrients(row, intake);
        table.FRows.push_back(std::move(row));
    }

    auto average = Row("平均", "", "");
    auto target = Row("目標", "", "");
    auto difference = Row("差", "", "");
    for (int g = 1; g <= SvCount; ++g) {
        const TServing s = result.Chart().GetServing(g);
        average[SvColumn(g)] = NumberCell(Currency(s.Volume), 0);
        target[SvColumn(g)] = NumberCell(Currency(s.Target), 0);
        difference[SvColumn(g)] = NumberCell(Currency(s.Volume - s.Target), 0);
    }
    PutNutrients(average, result.Intake());
    for (int n = 1; n <= NutritionCount; ++n) {
        const std::optional<double> goal = TryParseReal(interview.TargetText(n));
        if (!goal)
            continue;   // no target typed: both cells stay empty
        if (*goal <= 0) {
            // The targets give none (コレステロール): a difference to 0 would read as an excess.
            target[NutrientColumn(n)] = TextCell("なし");
            continue;
        }
        const int decimals = NutritionDecimals(n);
        target[NutrientColumn(n)] = NumberCell(*goal, decimals);
        // The difference of the two figures as shown beside it, so that 1486 and 2050 give
        // -564 and not the -565 of the unrounded 1485.5.
        difference[NutrientColumn(n)] =
            NumberCell(*average[NutrientColumn(n)].Number - *target[NutrientColumn(n)].Number, decimals);
    }
    table.FRows.push_back(std::move(average));
    table.FRows.push_back(std::move(target));
    table.FRows.push_back(std::move(difference));
    return table;
}

namespace {

// A spreadsheet program reads a field that starts with one of these as a formula (or, for a
// tab or CR, after trimming it); a text cell gets an apostrophe before it, as a typed text would.
bool LooksLikeFormula(std::string_view text)
{
    if (text.empty())
        return false;
    const char first = text.front();
    return first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' || first == '\r';
}

// One pass over the field: a set given to find_first_of costs a search of the set per byte.
bool NeedsQuotes(std::string_view text)
{
    for (const char ch : text)
        if (ch == ',' || ch == '"' || ch == '\r' || ch == '\n')
            return true;
    return false;
}

void AppendField(std::string &out, std::string_view text, bool asText)
{
    const bool quoted = NeedsQuotes(text);
    if (quoted)
        out += '"';
    if (asText)
        out += '\'';
    if (!quoted) {
        out += text;
        return;
    }
    for (const char ch : text) {
        if (ch == '"')
            out += '"';
        out += ch;
    }
    out += '"';
}

void AppendHeader(std::string &out, const std::vector<std::string> &header)
{
    out += "\xEF\xBB\xBF";
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (i > 0)
            out += ',';
        AppendField(out, header[i], false);
    }
    out += "\r\n";
}

void AppendRow(std::string &out, const std::vector<TRecordCell> &row)
{
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0)
            out += ',';
        const TRecordCell &cell = row[i];
        AppendField(out, cell.Text, !cell.Number && LooksLikeFormula(cell.Text));
    }
    out += "\r\n";
}

} // namespace

std::string RecordCsvText(const TRecordTable &table)
{
    std::string out;
    AppendHeader(out, table.Header());
    for (const auto &row : table.Rows())
        AppendRow(out, row);
    return out;
}

void WriteRecordCsv(const TRecordTable &table, const std::string &path)
{
    // Rows go to the file in pieces, so a long record is never held a second time as text.
    constexpr std::size_t Piece = 64 * 1024;
    TStagedFile staged = StageFileWrite(path);
    std::string out;
    out.reserve(2 * Piece);
    AppendHeader(out, table.Header());
    for (const auto &row : table.Rows()) {
        AppendRow(out, row);
        if (out.size() >= Piece) {
            staged.Append(out);
            out.clear();
        }
    }
    staged.Append(out);
    staged.Commit();
}

} // namespace mirume
