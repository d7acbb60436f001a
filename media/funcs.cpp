// own
#include "media/funcs.h"
#include "media/xlsx/worksheet.h"

// lower layers
#include "core/cp932.h"
#include "core/exceptions.h"
#include "core/jpcalendar.h"
#include "core/numberformat.h"
#include "diagnosis/diagnosis.h"
#include "interview/interviewmodel.h"
#include "interview/metsmodel.h"
#include "model/dietcodes.h"
#include "model/menumodel.h"
#include "model/settings.h"
#include "expr/evaluator.h"

// std
#include <cmath>
#include <optional>

namespace mirume {

namespace {

const char *const MealNames[] = {"朝", "昼", "夕"};
constexpr const char *KomaCommand = "**こま";

// A decimal integer with an optional sign and blanks around it; nothing for anything else.
std::optional<int> DecimalInteger(const std::string &text)
{
    std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return std::nullopt;
    const std::size_t end = text.find_last_not_of(" \t") + 1;
    std::string core = text.substr(begin, end - begin);
    std::size_t digits = core[0] == '-' || core[0] == '+' ? 1 : 0;
    // Just the outer blanks have been cut, so 1 2 is refused like 1.5 and 3a. A lone sign fails
    // the first test, as no digit follows it.
    if (digits == core.size() || core.find_first_not_of("0123456789", digits) != std::string::npos) return std::nullopt;
    return TryParseInt(core);
}

// A field text as a number, or nothing when the whole text is not one.
std::optional<double> FieldNumber(const std::string &text)
{
    const std::optional<double> value = TryParseReal(text);
    // Infinities and NaN are refused too, so the calculations built on field texts start from
    // finite numbers.
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

std::string OneDecimal(double value)
{
    return std::isfinite(value) ? FormatFixed(value, 1) : std::string();
}

// The integer nearest the value, halves to the even neighbour.
int RoundHalfEven(Currency value)
{
    const std::int64_t raw = value.Raw();
    std::int64_t whole = raw / Currency::Scale;
    std::int64_t rest = raw % Currency::Scale;
    // Division cuts toward zero, so a negative value leaves a negative rest. Moving one unit
    // across makes whole the floor and rest non-negative: -2.5 arrives as -2 and -0.5 and becomes
    // -3 and 0.5.
    if (rest < 0) {
        rest += Currency::Scale;
        --whole;
    }
    // On an exact half an odd floor goes up and an even one stays: 2.5 gives 2, 3.5 gives 4, -2.5
    // gives -2. The test is != 0 because a negative odd number has the remainder -1.
    if (rest * 2 > Currency::Scale || (rest * 2 == Currency::Scale && whole % 2 != 0)) ++whole;
    return static_cast<int>(whole);
}

// The number of bytes the UTF-8 character starting at text[i] takes.
std::size_t Utf8Length(const std::string &text, std::size_t i)
{
    const auto c = static_cast<unsigned char>(text[i]);
    // A stray continuation byte counts as one byte, so a walk still moves forward. The min on the
    // next line keeps a character that is cut off at the end within the text; i must lie below its
    // size.
    const std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return std::min(n, text.size() - i);
}

struct TMenuArgs
{
    // 0 asks for the whole list over all days; another value is a position within the first day.
    int Index = 0;
    int Meal = 0;      // 0 all meals, 1..3 one
    bool Header = true;
};

// The argument of a menu command by the expression reader: an index, or a list whose element
// p is the index, p + 1 the meal code and p + 2 the header flag.
TMenuArgs ParseMenuArgs(const std::string &argument, int p)
{
    const std::unique_ptr<TDynVariable> value = Evaluate(argument);
    if (!value) throw Exception("パラメータが適切に与えられていません。 [" + QuotedExcerpt(argument) + "]");
    TMenuArgs args;
    if (p == 0 && value->DataType() == TDynDataType::Integer) {
        args.Index = DynVarAs<TDynVarInteger>(*value).Value();
        return args;
    }
    const std::string wrong = "不正なパラメータです。[" + QuotedExcerpt(argument) + "]";
    if (value->DataType() != TDynDataType::Parameter) throw Exception(wrong);
    const auto &list = DynVarAs<TDynVarParameter>(*value);
    if (list.Count() <= p || list.Item(p).DataType() != TDynDataType::Integer) throw Exception(wrong);
    args.Index = DynVarAs<TDynVarInteger>(list.Item(p)).Value();
    if (list.Count() > p + 1) {
        const TDynVariable &meal = list.Item(p + 1);
        if (meal.DataType() == TDynDataType::Integer) {
            args.Meal = DynVarAs<TDynVarInteger>(meal).Value();
            if (args.Meal < 0 || args.Meal > 3) throw Exception("時間が正しく与えられていません。[" + QuotedExcerpt(argument) + "]");
        } else if (meal.DataType() == TDynDataType::String) {
            const std::string &code = DynVarAs<TDynVarString>(meal).Value();
            if (code == "A" || code == "通") args.Meal = 0;
            else if (code == "B" || code == "朝") args.Meal = 1;
            else if (code == "L" || code == "昼") args.Meal = 2;
            else if (code == "D" || code == "夕" || code == "晩") args.Meal = 3;
            else throw Exception("不明な時間が与えられました。[" + QuotedExcerpt(argument) + "]");
        } else {
            throw Exception(wrong);
        }
    }
    if (list.Count() > p + 2) {
        const TDynVariable &flag = list.Item(p + 2);
        if (flag.DataType() == TDynDataType::Integer) args.Header = DynVarAs<TDynVarInteger>(flag).Value() != 0;
        else if (flag.DataType() == TDynDataType::Boolean) args.Header = DynVarAs<TDynVarBoolean>(flag).Value();
        else throw Exception(wrong);
    }
    return args;
}

// Element 0 of the argument's list as the group or nutrient of "**献立料理Sv" and "**献立料理成分".
int FirstListInteger(const std::string &name, const std::string &argument)
{
    const std::unique_ptr<TDynVariable> value = Evaluate(argument);
    const std::string wrong = "パラメータが正しくありません。 [" + QuotedExcerpt(name + argument) + "]";
    if (!value || value->DataType() != TDynDataType::Parameter) throw Exception(wrong);
    const auto &list = DynVarAs<TDynVarParameter>(*value);
    if (list.Count() < 1 || list.Item(0).DataType() != TDynDataType::Integer) throw Exception(wrong);
    return DynVarAs<TDynVarInteger>(list.Item(0)).Value();
}

} // namespace

TFuncs::TFuncs(const TMediaSource &source, TChartPicture picture)
    : FSource(source), FPicture(std::move(picture)), FRoot(std::make_unique<TFuncsSearchNode>())
{
    // FRoot exists by now, as AddFunc needs it. The stored handlers capture this, so they are tied
    // to the object at its present address.
    RegisterAll();
}

TFuncs::~TFuncs() = default;

// Names with a common beginning share nodes: the node that ends **献立料理 holds a handler and also
// leads on to **献立料理分量. Adding a name a second time replaces its handler.
void TFuncs::AddFunc(const std::string &name, TFuncsProc proc)
{
    TFuncsSearchNode *node = FRoot.get();
    for (const char ch : ToCp932(name)) {
        // The cast matters where char is signed: the high bytes of Japanese characters would
        // otherwise be negative indexes.
        std::unique_ptr<TFuncsSearchNode> &child = node->FChildren[static_cast<unsigned char>(ch)];
        if (!child) child = std::make_unique<TFuncsSearchNode>();
        node = child.get();
    }
    node->FProc = std::move(proc);
}

void TFuncs::Execute(const std::string &text, const TFuncsCell &cell)
{
    // The walk goes character by character so that the name and the argument are cut at a
    // character boundary of the UTF-8 text; a character CP932 cannot hold ends the walk, as
    // no command name contains one.
    const TFuncsSearchNode *node = FRoot.get();
    const TFuncsProc *found = nullptr;
    std::size_t consumed = 0;
    for (std::size_t i = 0; i < text.size() && node;) {
        const std::size_t length = Utf8Length(text, i);
        std::string bytes;
        try {
            bytes = ToCp932(text.substr(i, length));
        } catch (const EEncodingError &) {
            break;
        }
        for (const char ch : bytes) {
            node = node->FChildren[static_cast<unsigned char>(ch)].get();
            if (!node) break;
        }
        if (!node) break;
        i += length;
        if (node->FProc) {
            found = &node->FProc;
            consumed = i;
        }
    }
    if (!found) throw Exception("指定された指令[" + QuotedExcerpt(text) + "]は存在しません。");
    (*found)(text.substr(0, consumed), text.substr(consumed), cell);
}

void TFuncs::Write(const TFuncsCell &cell, int rowOffset, const std::string &text) const
{
    // Lists pass rising offsets and stay in the command's column. Lines written before the limit
    // is reached remain on the sheet when this throws.
    const long row = static_cast<long>(cell.Row) + rowOffset;
    // A list that runs off the sheet's last row has nowhere to go.
    if (row > MaxSheetRows) throw Exception("一覧がシートの最終行を越えます (" + CellRefText({cell.Row, cell.Col}) + ")。");
    cell.Worksheet.SetText({static_cast<int>(row), cell.Col}, text);
}

void TFuncs::RegisterAll()
{
    const TInterviewModel &person = FSource.Interview;
    const auto text = [this](std::function<std::string()> value) {
        return [this, value](const std::string &, const std::string &, const TFuncsCell &cell) { Write(cell, 0, value()); };
    };
    AddFunc("**名前", text([&person] { return person.Name(); }));
    AddFunc("**体重", text([&person] { return person.WeightText(); }));
    AddFunc("**身長", text([&person] { return person.HeightText(); }));
    AddFunc("**性別", text([&person] {
        const int key = person.Sex().SelectedKey();
        return std::string(key == 1 ? "男" : key == 2 ? "女" : "");
    }));
    // A record without a birthday has no age to print, rather than 0.
    AddFunc("**年齢", text([&person] { return person.HasBirthday() ? std::to_string(person.YearsOld()) : std::string(); }));
    AddFunc("**腹囲", text([&person] { return person.CircumText(); }));
    AddFunc("**標準体重", text([&person] { return person.NormalWeightText(); }));
    AddFunc("**BMI", text([&person] {
        const std::optional<Currency> bmi = person.Bmi();
        return bmi ? FormatFixed(*bmi, 1) : std::string();
    }));
    AddFunc("**肥満度", text([&person] {
        const std::optional<double> weight = FieldNumber(person.WeightText()), standard = FieldNumber(person.NormalWeightText());
        if (!weight || !standard || *standard == 0) return std::string();
        return OneDecimal((*weight - *standard) / *standard * 100);
    }));
    AddFunc("**生年月日", text([&person] {
        if (!person.HasBirthday()) return std::string();
        return TJpCalendar(person.Birthday()).EraDateText();
    }));
    AddFunc("**目標エネルギー", text([&person] { return ShortestDecimal(person.GetTargetEnergy()); }));
    // The days a list of the whole menu covers, which its last (average) line is divided by.
    AddFunc("**日数", text([this] { return std::to_string(FSource.Menu.DayCount()); }));

    const auto serving = [this](bool target) {
        return [this, target](const std::string &, const std::string &argument, const TFuncsCell &cell) {
            const std::optional<int> group = DecimalInteger(argument);
            if (!group || *group < 1 || *group > SvCount) throw Exception("置換子の引数が範囲外です [" + QuotedExcerpt(argument) + "]");
            const TBalanceXInfo &chart = FSource.Overall.Chart;
            Write(cell, 0, std::to_string(target ? chart.GetTarget(*group) : chart.GetVolume(*group)));
        };
    };
    AddFunc("**SV", serving(false));
    AddFunc("**目標SV", serving(true));
    // Display column n of the basic settings: its nutrient's figure, name or unit as the result
    // screen shows them, so a hand-out's labels follow the columns its figures come from.
    const auto column = [this](std::function<std::string(int nutrient)> value) {
        return [this, value](const std::string &, const std::string &argument, const TFuncsCell &cell) {
            const std::optional<int> column = DecimalInteger(argument);
            if (!column || *column < 1 || *column > NutritionColumnCount)
                throw Exception("置換子の引数が範囲外です [" + QuotedExcerpt(argument) + "]");
            const int nutrient = FSource.Settings.FNutritionCds[static_cast<std::size_t>(*column - 1)];
            // A column without a nutrient (0), or a code the settings file should not hold, shows nothing.
            Write(cell, 0, nutrient >= 1 && nutrient <= NutritionCount ? value(nutrient) : "");
        };
    };
    AddFunc("**成分", column([this](int nutrient) { return FormatFixed(FSource.Overall.Intake.GetValue(nutrient), 1); }));
    AddFunc("**成分名", column(NutritionName));
    AddFunc("**成分単位", column(NutritionUnit));
    // The advice a counsellor writes for the whole record: the 合計 tab's.
    AddFunc("**アドバイス", text([this] {
        const TIdStringList &advices = FSource.Menu.Advices();
        return advices.Contains(0) ? advices.GetValue(0) : std::string();
    }));

    const auto activity = [this](const std::string &name, const std::string &argument, const TFuncsCell &cell) {
        Activity(name, argument, cell);
    };
    for (const char *name : {"**行動名", "**行動開始時間", "**行動終了時間", "**行動時間", "**行動METs時", "**行動METs",
                             "**行動エネルギー"})
        AddFunc(name, activity);
    AddFunc("**METs", text([&person] { return person.MetsText(); }));
    // The listed activities' own average, as the METs window shows it: the interview's METs
    // field may have been typed, or left from before, and is not what a list of them sums up.
    AddFunc("**行動平均METs", text([this] { return FSource.METs.AverageText(); }));
    // The person's activity as a hand-out states it: on the METs page the figure the energy target
    // was computed with; on the other pages the METs field takes no part in the energy and may
    // hold a default, so the recorded activities' average stands in, or nothing without them.
    AddFunc("**身体活動METs", text([this, &person] {
        if (person.Page() == CalcPageMets) return FieldNumber(person.MetsText()) ? person.MetsText() : std::string();
        return FSource.METs.AverageText();
    }));

    const auto menu = [this](TMenuValue kind) {
        return [this, kind](const std::string &name, const std::string &argument, const TFuncsCell &cell) {
            MenuCommand(kind, name, argument, cell);
        };
    };
    AddFunc("**献立料理", menu(TMenuValue::Name));
    AddFunc("**献立料理分量", menu(TMenuValue::Ratio));
    AddFunc("**献立料理Sv", menu(TMenuValue::Sv));
    AddFunc("**献立料理成分", menu(TMenuValue::Nutrition));
    AddFunc(KomaCommand, [this](const std::string &, const std::string &argument, const TFuncsCell &cell) { Koma(argument, cell); });
}

void TFuncs::Activity(const std::string &name, const std::string &argument, const TFuncsCell &cell) const
{
    const TMETsModel &mets = FSource.METs;
    const int count = mets.RowCount() - 2;   // header and entry rows are no activities
    const std::string end = "終";
    // 終 before the number asks for everything from that activity to the last: with six activities,
    // 終4 covers rows 4 to 6.
    const bool endForm = argument.rfind(end, 0) == 0;
    const std::optional<int> n = DecimalInteger(endForm ? argument.substr(end.size()) : argument);
    // A number past the last activity, or one that cannot be read, blanks the cell instead of
    // stopping the run, so a template may have more lines than there are activities.
    if (!n || *n < 1 || *n > count) return Write(cell, 0, "");
    const std::optional<double> weight = FieldNumber(FSource.Interview.WeightText());
    // MET value times hours times body weight times 1.05: 3 METs for 2 hours at 60 kg give 378. If
    // one of the three is not a number there is no result.
    const auto energy = [&](const TMETsRow &row) -> std::optional<double> {
        const std::optional<double> value = FieldNumber(row.METs), hours = FieldNumber(row.Hours);
        if (!value || !hours || !weight) return std::nullopt;
        return *value * *hours * *weight * 1.05;
    };
    const TMETsRow &row = mets.Row(*n);
    // From the last activity to the end is a single row, so it is shown as that row with its own
    // title, not as a group under "…".
    if (!endForm || *n == count) {
        std::string value;
        if (name == "**行動名") value = row.Title;
        else if (name == "**行動開始時間") value = row.From;
        else if (name == "**行動終了時間") value = row.To;
        else if (name == "**行動時間") value = row.Hours;
        else if (name == "**行動METs時") value = row.METsHours;
        else if (name == "**行動METs") value = row.METs;
        else if (const std::optional<double> e = energy(row)) value = FormatFixed(*e, 0);
        return Write(cell, 0, value);
    }
    const TMETsRow &last = mets.Row(count);
    std::string value;
    if (name == "**行動名") {
        value = "…";
    } else if (name == "**行動開始時間") {
        value = row.From;
    } else if (name == "**行動終了時間") {
        value = last.To;
    } else if (name == "**行動時間") {
        // A time the activity reader refuses stops the run with its message; a missing one
        // leaves the cell empty.
        const std::optional<Currency> to = TMETsModel::TimeToHours(last.To), from = TMETsModel::TimeToHours(row.From);
        // This is the span from the start of row n to the end of the last row, not the sum of the
        // Hours fields: 20 to 23.5 gives 3.5.
        if (to && from) value = FormatFixed(*to - *from, 1);
    } else if (name == "**行動METs時") {
        double sum = 0;
        // Rows whose field is not a number are left out of the sum; the energy sum below does the
        // same.
        for (int k = *n; k <= count; ++k)
            if (const std::optional<double> v = FieldNumber(mets.Row(k).METsHours)) sum += *v;
        value = OneDecimal(sum);
    } else if (name == "**行動エネルギー") {
        double sum = 0;
        for (int k = *n; k <= count; ++k)
            if (const std::optional<double> e = energy(mets.Row(k))) sum += *e;
        value = FormatFixed(sum, 0);
    }
    // **行動METs has no branch in the combined form, so its cell becomes empty there.
    Write(cell, 0, value);
}

void TFuncs::MenuCommand(TMenuValue kind, const std::string &name, const std::string &argument, const TFuncsCell &cell) const
{
    int item = 0;   // group or nutrient
    if (kind == TMenuValue::Sv) {
        item = FirstListInteger(name, argument);
        if (item < 1 || item > SvCount) throw Exception("Sv値は1～5の範囲でなくてはなりません。 [" + QuotedExcerpt(name + argument) + "]");
    } else if (kind == TMenuValue::Nutrition) {
        item = FirstListInteger(name, argument);
        if (item < 1 || item > NutritionCount)
            throw Exception("成分値は1～" + std::to_string(NutritionCount) + "の範囲でなくてはなりません。 [" + QuotedExcerpt(name + argument) + "]");
    }
    const bool sums = kind == TMenuValue::Sv || kind == TMenuValue::Nutrition;
    const TMenuArgs args = ParseMenuArgs(argument, sums ? 1 : 0);
    const auto number = [&](const TServCookBean &dish) {
        return kind == TMenuValue::Sv ? dish.GetSv(item) : kind == TMenuValue::Nutrition ? dish.GetNutrition(item) : dish.FRatio;
    };
    const auto value = [&](const TServCookBean &dish) {
        return kind == TMenuValue::Name ? dish.FCookName : ShortestDecimal(number(dish));
    };
    const TMenuModel &menu = FSource.Menu;

    if (args.Index == 0) {
        int line = 0;
        Currency total;
        for (int day = 0; day < menu.DayCount(); ++day)
            for (int meal = 1; meal <= 3; ++meal) {
                if (args.Meal != 0 && args.Meal != meal) continue;
                if (args.Header)
                    Write(cell, line++, kind == TMenuValue::Name ? "【" + std::to_string(day + 1) + "日目 " + MealNames[meal - 1] + "食】" : "");
                for (const auto &dish : menu.Day(day).GetMeal(meal)) {
                    Write(cell, line++, value(*dish));
                    if (sums) total += number(*dish);
                }
            }
        if (sums) Write(cell, line, ShortestDecimal(total / Currency(menu.DayCount())));
        return;
    }

    const TMenuBean &first = menu.Day(0);
    const int headerLines = args.Header ? 1 : 0;
    if (args.Meal != 0) {
        const TServCookList &dishes = first.GetMeal(args.Meal);
        const long position = static_cast<long>(args.Index) - headerLines;
        return Write(cell, 0, position >= 0 && position < static_cast<long>(dishes.size()) ? value(*dishes[static_cast<std::size_t>(position)]) : "");
    }
    // Positions run over three blocks, breakfast, lunch and dinner, each a header position
    // (when headers are on) and one position per dish.
    long start = 0;
    for (int meal = 1; meal <= 3; ++meal) {
        const TServCookList &dishes = first.GetMeal(meal);
        const long size = headerLines + static_cast<long>(dishes.size());
        if (args.Index >= start && args.Index < start + size) {
            if (args.Header && args.Index == start)
                return Write(cell, 0, kind == TMenuValue::Name ? std::string("【") + MealNames[meal - 1] + "食】" : "");
            return Write(cell, 0, value(*dishes[static_cast<std::size_t>(args.Index - start - headerLines)]));
        }
        start += size;
    }
    Write(cell, 0, "");
}

TBalanceXInfo TFuncs::KomaChart(const std::string &argument) const
{
    // The whole argument must equal 朝, 昼 or 夕 to choose one meal; other text, or none, leaves this
    // at 0 and counts all three.
    int only = 0;
    for (int meal = 1; meal <= 3; ++meal)
        if (argument == MealNames[meal - 1]) only = meal;
    const TMenuModel &menu = FSource.Menu;
    TBalanceXInfo chart;
    bool balance = true;
    for (int g = 1; g <= SvCount; ++g) {
        Currency sum;
        for (int day = 0; day < menu.DayCount(); ++day)
            for (int meal = 1; meal <= 3; ++meal)
                if (only == 0 || only == meal)
                    for (const auto &dish : menu.Day(day).GetMeal(meal)) sum += dish->GetSv(g);
        // The average is taken first and rounded afterwards: 5 servings over 2 days are 2.5 and
        // become 2.
        const int intake = RoundHalfEven(sum / Currency(menu.DayCount()));
        const int target = FSource.Overall.Chart.GetTarget(g);
        chart.SetServing(g, {target, intake});
        // The flag holds while the groups are on target or one below it: for a target of 6,
        // intakes of 5 and 6 pass, 4 and 7 do not. One failing group settles it.
        balance = balance && (intake == target || intake == target - 1);
    }
    // With a single meal chosen, the flag is set whatever the comparison with the overall targets
    // gave.
    chart.SetBalance(only != 0 || balance);
    return chart;
}

bool TFuncs::DrawsChart(const std::string &cellText)
{
    return cellText.rfind(KomaCommand, 0) == 0;
}

void TFuncs::Koma(const std::string &argument, const TFuncsCell &cell) const
{
    const TBalanceXInfo chart = KomaChart(argument);
    const std::string png = FPicture(chart, KomaPictureSize);
    TWorksheet &sheet = cell.Worksheet;
    // The picture is fitted to the merged block around the cell, not to the cell alone.
    const TPointRect block = sheet.RangeRect(sheet.MergeAreaOf({cell.Row, cell.Col}));
    // A square as large as the block's shorter side, centred in the block.
    const double side = block.Width >= block.Height ? block.Height : block.Width;
    TPointRect picture{block.Left, block.Top, side, side};
    // One of the two differences is zero, so the square moves along one axis at most: in a block
    // of 200 by 120 it has a side of 120 and moves 40 to the right.
    if (block.Width - side > 0) picture.Left += (block.Width - side) / 2;
    if (block.Height - side > 0) picture.Top += (block.Height - side) / 2;
    sheet.InsertPicture(png, picture, "こま " + CellRefText({cell.Row, cell.Col}));
    // Removes the command text last, so it is still in the cell if drawing or inserting the
    // picture throws.
    Write(cell, 0, "");
}

} // namespace mirume
