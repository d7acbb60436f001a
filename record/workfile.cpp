// own
#include "record/workfile.h"

// lower layers
#include "core/asciicase.h"
#include "core/base64.h"
#include "core/cp932.h"
#include "core/datenum.h"
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "core/idstringlist.h"
#include "core/inifile.h"
#include "core/numberformat.h"
#include "interview/interviewmodel.h"
#include "interview/metsmodel.h"
#include "model/menumodel.h"
#include "model/servcookbean.h"
#include "model/settings.h"

// std
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace mirume {

namespace {

constexpr const char *InterviewSection = "Interview";
constexpr const char *METsSection = "InterviewMETs";
constexpr const char *MenuSection = "MainForm";
constexpr const char *AdviceSection = "ResultForm";
constexpr const char *AdviceKey = "Advice";

// The menu's own limit, which its commands keep as well.
constexpr int MaxDishesPerMeal = MaxMealDishes;

std::string Num(int value) { return std::to_string(value); }

std::string MealPrefix(std::optional<int> day, int meal)
{
    return (day ? "Days" + Num(*day) + "." : std::string()) + "Menu" + Num(meal);
}

std::string DishPrefix(const std::string &mealPrefix, int dish) { return mealPrefix + ".Cook" + Num(dish); }

std::string AdviceKeyOf(int id) { return id == 0 ? std::string(AdviceKey) : AdviceKey + Num(id); }

// "Advice" is id 0, "Advice" followed by a decimal number is that id; other keys carry none.
std::optional<int> AdviceIdOf(const std::string &key)
{
    const std::string prefix = AdviceKey;
    if (key.size() < prefix.size())
        return std::nullopt;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(key[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return std::nullopt;
    const std::string digits = key.substr(prefix.size());
    if (digits.empty())
        return 0;
    // Ids are tab numbers: a sign makes no id ("Advice-4" is not tab -4).
    if (digits.size() > 9)
        return std::nullopt;
    for (std::size_t i = 0; i < digits.size(); ++i)
        if (digits[i] < '0' || digits[i] > '9')
            return std::nullopt;
    return std::stoi(digits);
}

// Bytes that are not CP932 (a cut Base64 text, a foreign file) become "?", so a damaged
// advice still loads and can be saved again.
std::string AdviceText(std::string_view bytes)
{
    try {
        return FromCp932(bytes);
    } catch (const EEncodingError &) {
    }
    std::string text;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t width = IsCp932LeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
        try {
            text += FromCp932(bytes.substr(i, width));
            i += width;
        } catch (const EEncodingError &) {
            text += '?';
            ++i;
        }
    }
    return text;
}

// Everything the file says, read before any model changes.
struct TInterviewValues
{
    std::string Name;
    double Birthday = 0;
    int Gender = 0;
    std::string Height, Weight, NormalWeight, Circum;
    int Pregnant = 0, Milk = 0, Invasion = 0;
    std::optional<int> Page;
    int ActivityLevel = 0;
    std::string ActivityFactor, StressFactor, Mets;
    std::array<std::optional<std::string>, NutritionCount> Targets;
};

struct TWorkFileContent
{
    TInterviewValues Interview;
    std::vector<TMETsRow> METsRows;
    TMenuDays Days;
    std::vector<std::pair<int, std::string>> Advices;   // in file order
};

// The counts limit what a file may make the program build, and they are read first.
[[noreturn]] void ThrowOverLimit(const TIniFile &ini, const std::string &section, const std::string &key, long long count,
                                 long long limit, const char *unit)
{
    throw Exception("保存ファイル " + ini.FileName() + " の [" + section + "] " + key + " の" + unit + " " +
                    std::to_string(count) + " は上限の " + std::to_string(limit) + " を超えているため、読み込めません。");
}

// How many days, and dishes in each meal, the file says it holds.
struct TMenuShape
{
    bool OldForm = false;   // one day whose keys have no day part
    std::vector<std::array<int, 3>> Counts;
};

// Throws when the days, the dishes of a meal or the dishes in all are beyond what a record may hold.
TMenuShape ReadMenuShape(const TIniFile &ini)
{
    const int dayCount = ini.ReadInteger(MenuSection, "Days.Count", 0);
    if (dayCount > MaxMenuDays)
        throw Exception("保存ファイル " + ini.FileName() + " の [" + MenuSection + "] Days.Count の日数 " +
                        std::to_string(dayCount) + " は上限の " + std::to_string(MaxMenuDays) +
                        " 日を超えているため、読み込めません。");
    // Older files hold one day without the day part in their keys; a count below 1 is read
    // that way too, so the menu never ends up without a day.
    TMenuShape shape;
    shape.OldForm = dayCount <= 0;
    shape.Counts.resize(shape.OldForm ? 1 : static_cast<std::size_t>(dayCount));
    long long total = 0;
    for (int d = 0; d < static_cast<int>(shape.Counts.size()); ++d) {
        for (int meal = 1; meal <= 3; ++meal) {
            const std::string key = MealPrefix(shape.OldForm ? std::nullopt : std::optional<int>(d), meal) + ".Count";
            const int count = std::max(ini.ReadInteger(MenuSection, key, 0), 0);
            if (count > MaxDishesPerMeal)
                ThrowOverLimit(ini, MenuSection, key, count, MaxDishesPerMeal, "品数");
            shape.Counts[static_cast<std::size_t>(d)][static_cast<std::size_t>(meal - 1)] = count;
            total += count;
        }
    }
    if (total > MaxMenuDishes)
        throw Exception("保存ファイル " + ini.FileName() + " の献立は全部で " + std::to_string(total) + " 品あり、上限の " +
                        std::to_string(MaxMenuDishes) + " 品を超えているため、読み込めません。");
    return shape;
}

// Digits as Num writes them: no sign, no leading zero.
bool IsPlainNumber(std::string_view text, int below)
{
    if (text.empty() || text.size() > 9 || (text.size() > 1 && text[0] == '0'))
        return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return value < below;
}

bool StartsWithFolded(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && AsciiEqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// Only the count keys ReadMenuShape reads: Days.Count, MenuM.Count, DaysD.MenuM.Count.
bool IsMenuCountKey(std::string_view key)
{
    if (AsciiEqualsIgnoreCase(key, "Days.Count"))
        return true;
    if (StartsWithFolded(key, "Days")) {
        key.remove_prefix(4);
        const std::size_t dot = key.find('.');
        if (dot == std::string_view::npos || !IsPlainNumber(key.substr(0, dot), MaxMenuDays))
            return false;
        key.remove_prefix(dot + 1);
    }
    return key.size() == 11 && StartsWithFolded(key, "Menu") && key[4] >= '1' && key[4] <= '3' &&
           AsciiEqualsIgnoreCase(key.substr(5), ".Count");
}

// The counts alone, the file passing by in pieces: a file that says it holds more than a
// record may is refused before it is held or indexed whole.
void CheckMenuCounts(const std::string &path)
{
    const TIniFile counts = TIniFile::ReadKeys(
        path, {[](std::string_view section) { return AsciiEqualsIgnoreCase(section, MenuSection); },
               [](std::string_view, std::string_view key) { return IsMenuCountKey(key); },
               // the first day count stands: one beyond the limit needs no more of the file
               [](const TIniFile &kept) { return kept.ReadInteger(MenuSection, "Days.Count", 0) > MaxMenuDays; }});
    ReadMenuShape(counts);
}

// One dish's keys, built in one buffer: a long menu reads hundreds of thousands of them.
class TDishReader
{
public:
    explicit TDishReader(const TIniFile &ini) : FIni(ini) {}

    std::unique_ptr<TServCookBean> Read(const std::string &prefix)
    {
        FKey = prefix;
        FBase = FKey.size();
        auto dish = std::make_unique<TServCookBean>();
        dish->FCookCd = FIni.ReadInteger(MenuSection, Key(".CookCd"), 0);
        dish->FCookName = FIni.ReadString(MenuSection, Key(".CookName"), "");
        // The grid's own rule: a negative portion counts as none.
        dish->FRatio = std::max(Decimal(Key(".Ratio"), Currency(1)), Currency());
        dish->FClassCd = FIni.ReadInteger(MenuSection, Key(".ClassCd"), 0);
        dish->FDivisionCd = FIni.ReadInteger(MenuSection, Key(".DivisionCd"), 0);
        for (int i = 1; i <= SvCount; ++i)
            dish->SetSv(i, Decimal(Key(".Svs", i), Currency()));
        for (int i = 1; i <= NutritionCount; ++i)
            dish->SetNutrition(i, Decimal(Key(".Nutritions", i), Currency()));
        return dish;
    }

private:
    const std::string &Key(const char *field, int number = -1)
    {
        FKey.resize(FBase);
        FKey += field;
        if (number >= 0)
            FKey += Num(number);
        return FKey;
    }
    Currency Decimal(const std::string &key, Currency fallback) const
    {
        return TryParseCurrency(FIni.ReadString(MenuSection, key, "")).value_or(fallback);
    }

    const TIniFile &FIni;
    std::string FKey;
    std::size_t FBase = 0;
};

class TWorkFileReader
{
public:
    TWorkFileReader(const TIniFile &ini, const TSettings &settings) : FIni(ini), FSettings(settings) {}

    TWorkFileContent Read()
    {
        TWorkFileContent content;
        ReadInterview(content.Interview);
        ReadMETs(content.METsRows);
        ReadMenu(content.Days);
        ReadAdvices(content.Advices);
        return content;
    }

private:
    std::string Text(const char *section, const std::string &key) const { return FIni.ReadString(section, key, ""); }
    int Integer(const char *section, const std::string &key, int fallback) const
    {
        return FIni.ReadInteger(section, key, fallback);
    }
    // Counts are bounded by what a menu may hold, not by the keys present: a day or dish the
    // file has no keys for reads with its defaults, so a hand-written file with only counts
    // still opens, and a damaged number cannot make the load allocate without end.
    void CheckCount(const char *section, const std::string &key, long long count, long long limit,
                    const char *unit) const
    {
        if (count > limit)
            ThrowOverLimit(FIni, section, key, count, limit, unit);
    }

    void ReadInterview(TInterviewValues &v) const
    {
        v.Name = Text(InterviewSection, "Name");
        // A record saved before a birthday was entered has none, and reads so again.
        v.Birthday = NullDate;
        if (const auto date = FIni.Find(InterviewSection, "BirthDay"); date && !date->empty()) {
            try {
                v.Birthday = ParseShortDate(*date);
            } catch (const EConvertError &) {
            }
        }
        v.Gender = Integer(InterviewSection, "Gender", 0);
        v.Height = Text(InterviewSection, "Height");
        v.Weight = Text(InterviewSection, "Weight");
        v.NormalWeight = Text(InterviewSection, "NormalWeight");
        v.Circum = Text(InterviewSection, "Circum");
        v.Pregnant = Integer(InterviewSection, "Pregnant", 0);
        v.Milk = Integer(InterviewSection, "Milk", 0);
        v.Invasion = Integer(InterviewSection, "Invation", 0);
        const int page = Integer(InterviewSection, "Calc", FSettings.FCalcMethod);
        if (page >= 0 && page < CalcPageCount)
            v.Page = page;
        else if (FSettings.FCalcMethod >= 0 && FSettings.FCalcMethod < CalcPageCount)
            v.Page = FSettings.FCalcMethod;
        v.ActivityLevel = Integer(InterviewSection, "AL", 0);
        v.ActivityFactor = Text(InterviewSection, "AF");
        v.StressFactor = Text(InterviewSection, "SF");
        v.Mets = Text(InterviewSection, "METs");
        for (int n = 1; n <= NutritionCount; ++n) {
            const std::string key = "TargetNuts" + Num(n);
            if (FIni.ValueExists(InterviewSection, key))
                v.Targets[n - 1] = Text(InterviewSection, key);
        }
    }

    void ReadMETs(std::vector<TMETsRow> &rows) const
    {
        const int rowCount = Integer(METsSection, "RowCount", 0);
        CheckCount(METsSection, "RowCount", rowCount, TMETsModel::MaxRowCount, "行数");
        for (int n = 1; n <= rowCount - 2; ++n) {
            TMETsRow row;
            row.Title = Text(METsSection, "Title" + Num(n));
            row.METs = Text(METsSection, "METs" + Num(n));
            row.From = Text(METsSection, "From" + Num(n));
            row.To = Text(METsSection, "To" + Num(n));
            rows.push_back(std::move(row));
        }
    }

    void ReadMenu(TMenuDays &days) const
    {
        const TMenuShape shape = ReadMenuShape(FIni);
        TDishReader dish(FIni);
        for (int d = 0; d < static_cast<int>(shape.Counts.size()); ++d) {
            auto day = std::make_unique<TMenuBean>();
            for (int meal = 1; meal <= 3; ++meal) {
                const std::string prefix = MealPrefix(shape.OldForm ? std::nullopt : std::optional<int>(d), meal);
                TServCookList &dishes = day->GetMeal(meal);
                const int count = shape.Counts[static_cast<std::size_t>(d)][static_cast<std::size_t>(meal - 1)];
                dishes.reserve(static_cast<std::size_t>(count));
                for (int k = 0; k < count; ++k)
                    dishes.push_back(dish.Read(DishPrefix(prefix, k)));
            }
            days.push_back(std::move(day));
        }
    }

    void ReadAdvices(std::vector<std::pair<int, std::string>> &advices) const
    {
        for (const std::string &key : FIni.ReadSection(AdviceSection)) {
            const std::optional<int> id = AdviceIdOf(key);
            // An advice belongs to a result tab: 0 for all days, then one per day. A larger id
            // has no tab to show it, and saving would have to write every key up to it.
            if (!id || *id > MaxMenuDays)
                continue;
            // A value that decodes to nothing is no text.
            std::string text = AdviceText(DecodeBase64(FIni.Find(AdviceSection, key).value_or("")));
            if (!text.empty())
                advices.emplace_back(*id, std::move(text));
        }
    }

    const TIniFile &FIni;
    const TSettings &FSettings;
};

// Runs one interview command; a failing recalculation is remembered and the load goes on.
class TFieldSetter
{
public:
    void operator()(const std::function<void()> &set)
    {
        try {
            set();
        } catch (const Exception &e) {
            if (std::find(FMessages.begin(), FMessages.end(), e.Message()) == FMessages.end())
                FMessages.push_back(e.Message());
        }
    }
    std::vector<std::string> TakeMessages() { return std::move(FMessages); }

private:
    std::vector<std::string> FMessages;
};

std::vector<std::string> ApplyInterview(const TInterviewValues &v, TInterviewModel &interview)
{
    TFieldSetter set;
    set([&] { interview.SetName(v.Name); });
    set([&] { interview.SetBirthday(v.Birthday); });
    set([&] { interview.SelectSex(v.Gender); });
    set([&] { interview.SetHeightText(v.Height); });
    set([&] { interview.SetWeightText(v.Weight); });
    set([&] { interview.SetNormalWeightText(v.NormalWeight); });
    set([&] { interview.SetCircumText(v.Circum); });
    set([&] { interview.SelectPregnancy(v.Pregnant); });
    set([&] { interview.SelectMilk(v.Milk); });
    set([&] { interview.SelectInvasion(v.Invasion); });
    if (v.Page)
        set([&] { interview.SetPage(*v.Page); });
    set([&] { interview.SelectActivityLevel(v.ActivityLevel); });
    set([&] { interview.SetActivityFactorText(v.ActivityFactor); });
    set([&] { interview.SetStressFactorText(v.StressFactor); });
    set([&] { interview.SetMetsText(v.Mets); });
    for (int n = 1; n <= NutritionCount; ++n)
        if (v.Targets[n - 1])
            set([&] { interview.SetTargetText(n, *v.Targets[n - 1]); });
    return set.TakeMessages();
}

// Longest value the profile reads back whole: it reads into 2048 bytes, the terminator included.
constexpr std::size_t MaxTextBytes = 2047;

// A text as the profile will read it again: blanks or quotes at its ends would be dropped, so
// such a text goes inside quotes, and one longer than a value can be is refused here rather
// than cut on the next read.
template <class TProfile>
void WriteText(TProfile &ini, const char *section, const std::string &key, const std::string &value)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const auto quote = [](char c) { return c == '"' || c == '\''; };
    const bool ends = !value.empty() && (blank(value.front()) || blank(value.back()) ||
                                         (value.size() >= 2 && quote(value.front()) && value.back() == value.front()));
    const std::string stored = ends ? '"' + value + '"' : value;
    if (stored.size() > MaxTextBytes && ToCp932(stored).size() > MaxTextBytes)
        throw EEncodingError("保存ファイルの [" + std::string(section) + "] " + key + " は長すぎるため保存できません (" +
                             std::to_string(MaxTextBytes) + " バイトまで)。");
    ini.WriteString(section, key, stored);
}

template <class TProfile>
void WriteInterview(TProfile &ini, const TInterviewModel &interview)
{
    WriteText(ini, InterviewSection, "Name", interview.Name());
    ini.WriteString(InterviewSection, "BirthDay", interview.HasBirthday() ? FormatShortDate(interview.Birthday()) : "");
    ini.WriteInteger(InterviewSection, "Gender", interview.Sex().SelectedKey());
    WriteText(ini, InterviewSection, "Height", interview.HeightText());
    WriteText(ini, InterviewSection, "Weight", interview.WeightText());
    WriteText(ini, InterviewSection, "NormalWeight", interview.NormalWeightText());
    WriteText(ini, InterviewSection, "Circum", interview.CircumText());
    ini.WriteInteger(InterviewSection, "Pregnant", interview.Pregnancy().SelectedKey());
    ini.WriteInteger(InterviewSection, "Milk", interview.Milk().SelectedKey());
    ini.WriteInteger(InterviewSection, "Invation", interview.Invasion().SelectedKey());
    ini.WriteInteger(InterviewSection, "Calc", interview.Page());
    ini.WriteInteger(InterviewSection, "AL", interview.ActivityLevel().SelectedKey());
    WriteText(ini, InterviewSection, "AF", interview.ActivityFactorText());
    WriteText(ini, InterviewSection, "SF", interview.StressFactorText());
    WriteText(ini, InterviewSection, "METs", interview.MetsText());
    for (int n = 1; n <= NutritionCount; ++n)
        WriteText(ini, InterviewSection, "TargetNuts" + Num(n), interview.TargetText(n));
}

template <class TProfile>
void WriteMETs(TProfile &ini, const TMETsModel &mets)
{
    ini.WriteInteger(METsSection, "RowCount", mets.RowCount());
    for (int n = 1; n <= mets.RowCount() - 2; ++n) {
        const TMETsRow &row = mets.Row(n);
        WriteText(ini, METsSection, "Title" + Num(n), row.Title);
        WriteText(ini, METsSection, "METs" + Num(n), row.METs);
        WriteText(ini, METsSection, "From" + Num(n), row.From);
        WriteText(ini, METsSection, "To" + Num(n), row.To);
    }
}

template <class TProfile>
void WriteMenu(TProfile &ini, const TMenuModel &menu)
{
    ini.WriteInteger(MenuSection, "Days.Count", menu.DayCount());
    for (int d = 0; d < menu.DayCount(); ++d) {
        for (int meal = 1; meal <= 3; ++meal) {
            const std::string prefix = MealPrefix(d, meal);
            const TServCookList &dishes = menu.Day(d).GetMeal(meal);
            ini.WriteInteger(MenuSection, prefix + ".Count", static_cast<int>(dishes.size()));
            for (std::size_t k = 0; k < dishes.size(); ++k) {
                const TServCookBean &dish = *dishes[k];
                // one buffer for the dish's keys: a long menu writes hundreds of thousands of them
                std::string key = DishPrefix(prefix, static_cast<int>(k));
                const std::size_t base = key.size();
                const auto field = [&](const char *name, int number = -1) -> const std::string & {
                    key.resize(base);
                    key += name;
                    if (number >= 0)
                        key += Num(number);
                    return key;
                };
                ini.WriteInteger(MenuSection, field(".CookCd"), dish.FCookCd);
                WriteText(ini, MenuSection, field(".CookName"), dish.FCookName);
                ini.WriteString(MenuSection, field(".Ratio"), ShortestDecimal(dish.FRatio));
                ini.WriteInteger(MenuSection, field(".ClassCd"), dish.FClassCd);
                ini.WriteInteger(MenuSection, field(".DivisionCd"), dish.FDivisionCd);
                // The stored values, before the ratio: the ratio is saved on its own.
                for (int i = 1; i <= SvCount; ++i)
                    ini.WriteString(MenuSection, field(".Svs", i), ShortestDecimal(dish.FSvs[i - 1]));
                for (int i = 1; i <= NutritionCount; ++i)
                    ini.WriteString(MenuSection, field(".Nutritions", i), ShortestDecimal(dish.FNutritions[i - 1]));
            }
        }
    }
}

void WriteAdvices(TIniFile &ini, const TIdStringList &advices)
{
    // Every id from 0 to the highest stored one gets its key, in id order, an empty value where
    // no text is stored: a reader that numbers the keys by their position then files each
    // text under the same day as one that reads the digits. The section's other keys stay.
    std::vector<std::pair<std::string, std::string>> others;
    for (const std::string &key : ini.ReadSection(AdviceSection))
        if (!AdviceIdOf(key))
            others.emplace_back(key, ini.Find(AdviceSection, key).value_or(""));
    std::vector<std::string> values;
    for (int i = 0; i < advices.Count(); ++i) {
        const int id = advices.IdAt(i);
        if (id < 0)
            continue;
        try {
            if (values.size() <= static_cast<std::size_t>(id))
                values.resize(static_cast<std::size_t>(id) + 1);
            values[static_cast<std::size_t>(id)] = EncodeBase64(ToCp932(advices.ValueAt(i)));
        } catch (const EEncodingError &e) {
            throw EEncodingError("アドバイスの文章を保存ファイル " + ini.FileName() + " に保存できません。" + e.Message());
        }
    }
    ini.EraseSection(AdviceSection);
    for (std::size_t id = 0; id < values.size(); ++id)
        WriteText(ini, AdviceSection, AdviceKeyOf(static_cast<int>(id)), values[id]);
    for (const auto &[key, value] : others)
        ini.WriteString(AdviceSection, key, value);
}

Exception NotASaveFile(const std::string &path)
{
    return Exception("「" + path + "」はミルメの保存ファイルではありません。");
}

// A file that is not CP932 and names none of the save file's sections is some other file, and
// the user is told so rather than where its bytes stopped being CP932; a damaged save file
// keeps that detail.
TIniFile ReadSaveFileProfile(const std::string &path)
{
    try {
        return TIniFile(path);
    } catch (const EEncodingError &) {
        std::string bytes = ReadFileBytes(path);
        std::transform(bytes.begin(), bytes.end(), bytes.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (const char *section : {InterviewSection, METsSection, MenuSection, AdviceSection}) {
            std::string header = "[" + std::string(section) + "]";
            std::transform(header.begin(), header.end(), header.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (bytes.find(header) != std::string::npos)
                throw;
        }
        throw NotASaveFile(path);
    }
}

} // namespace

void SaveWorkFile(const std::string &path, const TWorkState &work)
{
    TIniFile ini(path);
    WriteInterview(ini, work.Interview);
    WriteMETs(ini, work.METs);
    WriteMenu(ini, work.Menu);
    WriteAdvices(ini, work.Menu.Advices());
    ini.UpdateFile();
}

std::vector<std::string> LoadWorkFile(const std::string &path, const TWorkState &work, const TSettings &settings)
{
    if (DirectoryExists(path))
        throw EInOutError::CannotOpen(path, EISDIR);
    if (!FileExists(path))
        throw EInOutError::CannotOpen(path, ENOENT);
    CheckMenuCounts(path);
    const TIniFile ini = ReadSaveFileProfile(path);
    // An empty file is the emptiest save file: every value takes its default.
    std::error_code sizeError;
    bool saveFile = std::filesystem::file_size(path, sizeError) == 0 && !sizeError;
    for (const char *section : {InterviewSection, METsSection, MenuSection, AdviceSection})
        saveFile = saveFile || ini.SectionExists(section);
    if (!saveFile)
        throw NotASaveFile(path);

    TWorkFileContent content = TWorkFileReader(ini, settings).Read();
    // The advice is the file's alone: what the record before it held belongs to another person.
    TIdStringList advices;
    std::vector<int> seen;
    for (const auto &[id, text] : content.Advices) {
        // Of two keys naming one id the first counts, as with a repeated key.
        if (std::find(seen.begin(), seen.end(), id) != seen.end())
            continue;
        seen.push_back(id);
        advices.Put(id, text);
    }

    std::vector<std::string> messages = ApplyInterview(content.Interview, work.Interview);
    work.METs.ReplaceRows(content.METsRows);
    work.Menu.ReplaceDays(std::move(content.Days));
    work.Menu.ReplaceAdvices(advices);
    return messages;
}

namespace {

// Every key as the save writes it, in one text: a section's name once where it starts, then
// each key and value (unit and record separators keep the parts apart), then the advices. No
// profile is built for it: the record is compared after every change, and a long menu has
// hundreds of thousands of keys. The text goes to Take in pieces, to keep or to compare.
template <class TTake>
class TSnapshotWriter
{
public:
    explicit TSnapshotWriter(TTake take) : FTake(std::move(take)) {}

    void WriteString(std::string_view section, std::string_view key, std::string_view value)
    {
        TIniFile::CheckWritable({}, section, key, value);
        if (section != FSection) {
            FSection = section;
            Put("\x1d"), Put(section), Put("\x1e");
        }
        Put(key), Put("\x1f"), Put(value), Put("\x1e");
    }
    void WriteInteger(std::string_view section, std::string_view key, int value) { WriteString(section, key, std::to_string(value)); }

    void Write(const TInterviewModel &interview, const TMETsModel &mets, const TMenuModel &menu)
    {
        WriteInterview(*this, interview);
        WriteMETs(*this, mets);
        WriteMenu(*this, menu);
        const TIdStringList &advices = menu.Advices();
        Put("\x1d");
        for (int i = 0; i < advices.Count(); ++i)
            Put(AdviceKeyOf(advices.IdAt(i))), Put("\x1f"), Put(advices.ValueAt(i)), Put("\x1e");
    }

private:
    void Put(std::string_view part) { FTake(part); }

    TTake FTake;
    std::string FSection;
};

template <class TTake>
TSnapshotWriter<TTake> SnapshotWriter(TTake take)
{
    return TSnapshotWriter<TTake>(std::move(take));
}

} // namespace

std::string WorkSnapshot(const TInterviewModel &interview, const TMETsModel &mets, const TMenuModel &menu)
{
    std::string text;
    SnapshotWriter([&](std::string_view part) { text += part; }).Write(interview, mets, menu);
    return text;
}

bool MatchesSnapshot(const std::string &snapshot, const TInterviewModel &interview, const TMETsModel &mets,
                     const TMenuModel &menu)
{
    std::size_t at = 0;
    bool same = true;
    SnapshotWriter([&](std::string_view part) {
        same = same && at + part.size() <= snapshot.size() && snapshot.compare(at, part.size(), part) == 0;
        at += part.size();
    }).Write(interview, mets, menu);
    return same && at == snapshot.size();
}

void ClearWork(const TWorkState &work)
{
    // A failing recalculation of the reset interview must not keep the old menu alive.
    std::exception_ptr failure;
    try {
        work.Interview.Reset();
    } catch (...) {
        failure = std::current_exception();
    }
    work.METs.Clear();
    work.Menu.Clear();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace mirume
