// own
#include "interview/interviewmodel.h"
#include "interview/metsmodel.h"

// lower layers
#include "core/exceptions.h"
#include "core/jpcalendar.h"
#include "core/numberformat.h"
#include "model/settings.h"

// std
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace mirume {

namespace {

// Holds one person's interview data and turns it into daily nutrition targets. Setters store a
// value inside a notifier scope, and those whose value bears on the targets call Recalculate,
// which takes the energy from the selected page's method, presets it in a record, lets the target
// table fill in the rest and writes the grid texts. Without a birthday the grid is empty, and
// while the lock is set the grid keeps its texts. Body measures and factors are kept as typed text
// and parsed only when used, so wrong input stays visible and is reported by ClosingMessages.
const char *const UnknownPageMessage = "栄養計算方法が不明です。";

// Accepts pages from 0 up to CalcPageCount - 1. SetPage passes -1 as the fallback to use it as a
// plain test, while the settings value falls back to the intake page.
int ValidPageOr(int page, int fallback)
{
    return page >= 0 && page < CalcPageCount ? page : fallback;
}

// NPC/N ratio by invasion degree: the harder the body is hit, the more protein per calorie.
int NpcPerNitrogen(int invasionKey)
{
    // An unknown degree is treated like degree 2.
    switch (invasionKey) {
    case 0: return 180;
    case 1: return 150;
    case 2: return 120;
    case 3: return 100;
    default: return 120;
    }
}

// The one check behind every closing message: empty passes, as a field not filled in is not
// an error, only a field filled in wrongly.
void CheckNumberText(std::vector<std::string> &messages, const std::string &word, const std::string &text,
                     bool zeroAllowed)
{
    if (text.empty())
        return;
    // At most one message per field, the first that applies. The word is put in front as the
    // field's name, so callers pass it as the user sees it.
    const std::optional<double> value = TryParseReal(text);
    if (!value)
        messages.push_back(word + "に、半角の数値が指定されていません。");
    else if (*value < 0)
        messages.push_back(word + "に負の数値は指定できません。");
    else if (*value == 0 && !zeroAllowed)
        messages.push_back(word + "にゼロは指定できません。");
}

} // namespace

// The rows live for the whole run, so the returned reference may be kept. They are display text
// only: no calculation here reads the ranges. The first row is the table's title, and a row with
// an empty value and a colon heads the indented rows after it.
const std::vector<TReferenceRow> &ReferenceRows(TReferenceTable table)
{
    static const std::vector<TReferenceRow> activity = {
        {"生活活動強度", ""},     {"自力歩行不可能", "1.2"}, {"軽労作", "1.3"},
        {"中労作", "1.4～1.5"}, {"重労作", "1.5～2.0"},
    };
    static const std::vector<TReferenceRow> stress = {
        {"ストレス係数", ""},
        {"手術後：大手術", "1.2"},
        {"手術後：小手術", "1.1"},
        {"外傷：", ""},
        {"　複合外傷(人工呼吸器使用)", "1.5～1.7"},
        {"　筋肉", "1.25～1.5"},
        {"　頭部", "1.6"},
        {"　骨折", "1.15～1.3"},
        {"　ステロイド使用", "1.6～1.7"},
        {"褥瘡", "1.2～1.6"},
        {"悪性新生物", "1.1～1.45"},
        {"熱傷：", ""},
        {"　0～20%体表面積", "1.0～1.5"},
        {"　20～40%体表面積", "1.5～1.85"},
        {"　40～100%体表面積", "1.85～2.05"},
        {"感染症：", ""},
        {"　軽症(流感など)", "1.2～1.5"},
        {"　重症(敗血症など)", "1.5～1.8"},
    };
    return table == TReferenceTable::ActivityFactors ? activity : stress;
}

TInterviewModel::TInterviewModel(const TNutritionTargets &targets, const TSettings &settings, TClock now)
    : FTargets(targets), FSettings(settings), FNow(std::move(now)),
      FSex(SexItems(), 0), FPregnancy(PregnancyItems(), 0), FMilk(MilkItems(), 0), FInvasion(InvasionItems(), 0),
      // The designed items; the first birthday change replaces them by what the table offers.
      FActivityLevel(DesignedActivityLevels(), 0),
      FActivityFactor("1.5"), FStressFactor("1.0"), FMets("1.00")
{
    // A calculation method in the settings that is no known page becomes the intake page, so
    // CalcEnergy does not throw for it.
    FPage = ValidPageOr(FSettings.FCalcMethod, CalcPageIntake);
    // A broken target table is reported at the start, not at the first birthday typed: it is
    // tried once for a person born today, then the interview starts without a birthday.
    FBirthday = DateOf(Now());
    // Only the message is kept, so a failure here does not stop the model from being built. The
    // lines after it take the trial birthday and its targets away again, whether or not it
    // succeeded.
    try {
        Recalculate();
    } catch (const Exception &e) {
        FStartupMessage = e.Message();
    }
    FBirthday = NullDate;
    FTargetTexts = {};
    FBuilding = false;
}

const std::vector<TKeyItem> &TInterviewModel::DesignedActivityLevels()
{
    static const std::vector<TKeyItem> items = {{1, "Ⅰ"}, {2, "Ⅱ"}, {3, "Ⅲ"}};
    return items;
}

const std::vector<TKeyItem> &TInterviewModel::SexItems()
{
    static const std::vector<TKeyItem> items = {{1, "男"}, {2, "女"}};
    return items;
}

const std::vector<TKeyItem> &TInterviewModel::PregnancyItems()
{
    static const std::vector<TKeyItem> items = {{0, "妊娠していない"}, {1, "妊娠初期"}, {2, "妊娠中期"}, {3, "妊娠末期"}};
    return items;
}

const std::vector<TKeyItem> &TInterviewModel::MilkItems()
{
    static const std::vector<TKeyItem> items = {{0, "していない"}, {1, "している"}};
    return items;
}

const std::vector<TKeyItem> &TInterviewModel::InvasionItems()
{
    static const std::vector<TKeyItem> items = {{0, "超低度侵襲"}, {1, "低度侵襲"}, {2, "中度侵襲"}, {3, "高度侵襲"}};
    return items;
}

// Throws for an unknown page, unlike ActivityLevelCaption, whose empty text for an unknown level
// is an answer SelectActivityLevel relies on.
std::string TInterviewModel::PageCaption(int page)
{
    switch (page) {
    case CalcPageIntake: return "食事摂取基準";
    case CalcPageTee: return "TEE基準";
    case CalcPageMets: return "METs基準";
    default: throw Exception(UnknownPageMessage);
    }
}

std::string TInterviewModel::ActivityLevelCaption(int level)
{
    switch (level) {
    case 1: return "Ⅰ　低い";
    case 2: return "Ⅱ　ふつう";
    case 3: return "Ⅲ　高い";
    default: return "";
    }
}

// An injected clock takes the place of the system time when one is given. Every age here is
// measured against it, so ages depend on the moment of the call and are not stored.
double TInterviewModel::Now() const
{
    return FNow ? FNow() : NowDateTime();
}

// Zero means either a child under one or no birthday at all; ask HasBirthday where the difference
// matters.
int TInterviewModel::YearsOld() const
{
    return HasBirthday() ? TJpCalendar(FBirthday).YearsOld(Now()) : 0;
}

double TInterviewModel::ExactAge() const
{
    return HasBirthday() ? TJpCalendar(FBirthday).ExactAge(Now()) : 0;
}

std::string TInterviewModel::AgeText() const
{
    // Rounding down makes a birthday still to come negative: -0.2 becomes -1 and shows as "-- 歳",
    // while 4.9 shows as "4 歳".
    const double years = std::floor(ExactAge());
    if (!HasBirthday() || years < 0)
        return "-- 歳";
    return std::to_string(static_cast<long long>(years)) + " 歳";
}

bool TInterviewModel::BirthdayInFuture() const
{
    // Whole days are compared, so a person born today does not count as born in the future.
    return HasBirthday() && DateOf(FBirthday) > DateOf(Now());
}

bool TInterviewModel::PregnancyEnabled() const
{
    return FSex.SelectedKey() == 2;
}

// Rows count from 1 and the array from 0, hence the check before the shift by one.
const std::string &TInterviewModel::TargetText(int row) const
{
    CheckCodeIndex(row, NutritionCount);
    return FTargetTexts[row - 1];
}

Currency TInterviewModel::GetTargetEnergy() const
{
    // Read back from the grid's first text, so an energy typed by hand counts as well as a
    // calculated one. It therefore has the one decimal of the grid.
    return ParseCurrencyOrZero(FTargetTexts[0]);
}

std::optional<Currency> TInterviewModel::Bmi() const
{
    const std::optional<double> height = TryParseReal(FHeight), weight = TryParseReal(FWeight);
    // Both values must be finite numbers before they are converted to fixed point.
    if (!height || !weight || !std::isfinite(*height) || !std::isfinite(*weight))
        return std::nullopt;
    Currency h, w;
    try {
        h = Currency::FromDouble(*height);
        w = Currency::FromDouble(*weight);
    } catch (const EMathError &) {
        return std::nullopt;
    }
    // Zero would be a division by zero below, and a negative height would vanish in the square.
    if (h <= Currency())
        return std::nullopt;
    // In ten-thousandths of kg and cm the index is w × 10^8 ÷ h²; in tenths, w × 10^9 ÷ h².
    __extension__ typedef unsigned __int128 TWide;
    // Squaring a 64-bit raw value needs 128 bits. The whole calculation stays in integers, so no
    // binary fraction can tip the rounding.
    const TWide square = static_cast<TWide>(h.Raw()) * static_cast<TWide>(h.Raw());
    const TWide numerator = static_cast<TWide>(std::llabs(w.Raw())) * 1000000000u;
    // Adding half the divisor rounds to the nearest tenth. For 60 kg and 170 cm the raw values are
    // 600000 and 1700000, the numerator is 6 × 10^14 and the square 2.89 × 10^12; the quotient
    // 207.6 becomes 208, which is 20.8.
    const TWide tenths = (2 * numerator + square) / (2 * square);
    // A tiny height can give a huge index; the limit makes sure the multiplication by 1000 still
    // fits in 64 bits.
    if (tenths > static_cast<TWide>(std::numeric_limits<std::int64_t>::max() / 1000))
        return std::nullopt;
    const auto raw = static_cast<std::int64_t>(tenths) * 1000;
    // The rounding worked on the weight's absolute value, so the sign is put back here and halves
    // round away from zero on both sides.
    return Currency::FromRaw(w.Raw() < 0 ? -raw : raw);
}

// Collects what the target table needs to know about the person. Recalculate and
// RebuildActivityLevels call it with a birthday already set, since the age is taken from FBirthday
// without a check.
TTargetPerson TInterviewModel::TargetPerson() const
{
    TTargetPerson person;
    // Cut, not rounded: rounding counted the person a year older in the last minutes before a birthday.
    person.Age = Currency::FromRaw(TJpCalendar(FBirthday).ExactAgeTenThousandths(Now()));
    person.SexKey = FSex.SelectedKey();
    person.LevelKey = FActivityLevel.SelectedKey();
    person.PregnancyKey = FPregnancy.SelectedKey();
    person.MilkKey = FMilk.SelectedKey();
    person.Building = FBuilding;
    return person;
}

Currency TInterviewModel::CalcEnergy() const
{
    switch (FPage) {
    case CalcPageIntake:
        return FTargets.EnergyFromTargets(TargetPerson());
    case CalcPageTee: {
        const std::optional<double> weight = TryParseReal(FWeight);
        const std::optional<double> height = weight ? TryParseReal(FHeight) : std::nullopt;
        // A missing or unreadable weight or height gives an energy of zero rather than an
        // exception, as the user may be halfway through typing.
        if (!weight || !height)
            return Currency();
        // The formula takes whole years, not the exact age that the target table gets.
        const int age = YearsOld();
        double bee = 0;
        // The Harris-Benedict equations, with weight in kilograms and height in centimetres. A man
        // of 60 kg, 170 cm and 40 years gets 66.47 + 825 + 850 - 270 = 1471.47; factors of 1.5 and
        // 1.0 make it 2207.205.
        if (FSex.SelectedKey() == 1)
            bee = 66.47 + 13.75 * *weight + 5.0 * *height - 6.75 * age;
        else if (FSex.SelectedKey() == 2)
            bee = 655.1 + 9.56 * *weight + 1.85 * *height - 4.68 * age;
        // The basal value is brought to four decimals before the factors are applied, so the
        // result can differ in the last digits from one straight multiplication.
        const Currency basal = Currency::FromDouble(bee);
        const std::optional<double> activity = TryParseReal(FActivityFactor);
        const std::optional<double> stress = activity ? TryParseReal(FStressFactor) : std::nullopt;
        if (!activity || !stress)
            return Currency();
        return Currency::FromDouble(basal.ToDouble() * *activity * *stress);
    }
    case CalcPageMets: {
        const Currency mets = ParseCurrencyOrZero(FMets);
        const Currency weight = ParseCurrencyOrZero(FWeight);
        // METs × kilograms × hours × 1.05 gives kilocalories for a day: 60 kg at 1.5 gives 60 ×
        // 1.5 × 24 × 1.05 = 2268.
        return Currency::FromDouble(weight.ToDouble() * mets.ToDouble() * 24 * 1.05);
    }
    default:
        throw Exception(UnknownPageMessage);
    }
}

std::vector<std::string> TInterviewModel::TargetMessages() const
{
    std::vector<std::string> messages;
    // Zero passes here, unlike in the body measures, because a target of nothing is a possible
    // value.
    for (int row = 1; row <= NutritionCount; ++row)
        CheckNumberText(messages, NutritionName(row), FTargetTexts[row - 1], true);
    return messages;
}

// Gathers the problems to show before closing; an empty list means there is none. The activity and
// stress factors and the METs value are checked only on the page that uses them, so a bad text on
// another page does not hold the user up.
std::vector<std::string> TInterviewModel::ClosingMessages() const
{
    std::vector<std::string> messages;
    if (BirthdayInFuture())
        messages.push_back("誕生日が未来になっています");
    CheckNumberText(messages, "身長", FHeight, false);
    CheckNumberText(messages, "体重", FWeight, false);
    CheckNumberText(messages, "腹囲", FCircum, false);
    if (FPage == CalcPageTee) {
        CheckNumberText(messages, "生活活動係数", FActivityFactor, false);
        CheckNumberText(messages, "ストレス係数", FStressFactor, false);
    }
    if (FPage == CalcPageMets)
        CheckNumberText(messages, "METs・時", FMets, false);
    for (std::string &message : TargetMessages())
        messages.push_back(std::move(message));
    // The replaced activity level is reported last, and again at each closing until the birthday
    // or the level is set anew or the interview is reset.
    if (!FLevelNote.empty())
        messages.push_back(FLevelNote);
    return messages;
}

void TInterviewModel::SetName(const std::string &text)
{
    TChangeNotifier::TScope scope(FNotifier);
    FName = text;
}

void TInterviewModel::SetBirthday(double dayNumber)
{
    // Clearing the birthday brings back the designed levels with the first one selected, since the
    // offered levels depend on age.
    if (dayNumber == NullDate) {
        TChangeNotifier::TScope scope(FNotifier);
        FBirthday = NullDate;
        FLevelNote.clear();
        FActivityLevel.SetItems(DesignedActivityLevels());
        FActivityLevel.SelectIndex(0);
        Recalculate();
        return;
    }
    if (!std::isfinite(dayNumber))
        throw EConvertError::InvalidDate();
    // The two checks stand before the scope and the first assignment, so a rejected date leaves
    // the model as it was.
    DecodeDate(dayNumber);   // throws for a day outside the calendar before anything changes
    TChangeNotifier::TScope scope(FNotifier);
    FBirthday = DateOf(dayNumber);
    FLevelNote.clear();
    // The levels come before the calculation because the selected level is part of what the target
    // table is asked with. The old note goes first, as it speaks of the former age.
    RebuildActivityLevels();
    Recalculate();
}

void TInterviewModel::SelectSex(int key)
{
    TChangeNotifier::TScope scope(FNotifier);
    FSex.SelectKey(key);
    // Must come before Recalculate, or targets for a man would still be worked out with the
    // pregnancy and nursing chosen before.
    ApplySexRule();
    Recalculate();
}

void TInterviewModel::SelectPregnancy(int key)
{
    // A choice made while the sex is not 女 is dropped without an error. Code that fills in a
    // stored person must therefore select the sex first.
    if (!PregnancyEnabled())
        return;
    TChangeNotifier::TScope scope(FNotifier);
    FPregnancy.SelectKey(key);
    Recalculate();
}

void TInterviewModel::SelectMilk(int key)
{
    if (!PregnancyEnabled())
        return;
    TChangeNotifier::TScope scope(FNotifier);
    FMilk.SelectKey(key);
    Recalculate();
}

void TInterviewModel::SelectInvasion(int key)
{
    TChangeNotifier::TScope scope(FNotifier);
    // The degree enters the targets only when protein is set by the NPC/N ratio; with the other
    // setting the recalculation does not use it.
    FInvasion.SelectKey(key);
    Recalculate();
}

void TInterviewModel::SelectActivityLevel(int key)
{
    TChangeNotifier::TScope scope(FNotifier);
    FLevelNote.clear();
    const std::vector<TKeyItem> &items = FActivityLevel.Items();
    const bool offered = std::any_of(items.begin(), items.end(), [key](const TKeyItem &i) { return i.Key == key; });
    // A key without a caption is no level at all and goes to SelectKey as it is, without a note;
    // the same happens when the list is empty.
    if (!offered && !items.empty() && !ActivityLevelCaption(key).empty()) {
        // A stored level this age does not have (高い at 75 and over) takes the nearest one, the
        // higher on a tie, and the closing check says so rather than changing the energy silently.
        const TKeyItem *nearest = &items.front();
        // The comparison with <= lets a later item win a tie, which is the higher one as the list
        // ascends. With levels 1 and 2 offered, key 3 has distances 2 and 1 and takes 2; with 1
        // and 3, key 2 is one away from both and takes 3.
        for (const TKeyItem &item : items)
            if (std::abs(item.Key - key) <= std::abs(nearest->Key - key))
                nearest = &item;
        FActivityLevel.SelectKey(nearest->Key);
        FLevelNote = "身体活動レベル「" + ActivityLevelCaption(key) + "」はこの年齢にないため、「" + nearest->Caption +
                     "」にしました。";
    } else {
        FActivityLevel.SelectKey(key);
    }
    Recalculate();
}

void TInterviewModel::SetHeightText(const std::string &text)
{
    TChangeNotifier::TScope scope(FNotifier);
    FHeight = text;
    // Every height change overwrites the normal weight, including one typed by hand. A weight
    // typed afterwards stays until the height changes again.
    UpdateNormalWeight();
    Recalculate();
}

void TInterviewModel::SetWeightText(const std::string &text)
{
    TChangeNotifier::TScope scope(FNotifier);
    FWeight = text;
    Recalculate();
}

void TInterviewModel::SetNormalWeightText(const std::string &text)
{
    TChangeNotifier::TScope scope(FNotifier);
    FNormalWeight = text;
}

void TInterviewModel::SetCircumText(const std::string &text)
{
    TChangeNotifier::TScope scope(FNotifier);
    FCircum = text;
}

void TInterviewModel::SetActivityFactorText(const std::string &text)
{
    TChangeNotifier::TScope scope(FNotifier);
    FActivityFactor = text;
    Recalculate();
}

void TInterviewModel::SetStressFactorText(const std::string &text)
{
    TChangeNotifier::TScope scope(FNotifier);
    FStressFactor = text;
    Recalculate();
}

void TInterviewModel::SetMetsText(const std::string &text)
{
    TChangeNotifier::TScope scope(FNotifier);
    FMets = text;
    Recalculate();
}

// An empty average means no row covers any time; the present METs value is then kept instead of
// being cleared.
void TInterviewModel::TakeMETsResult(const TMETsModel &mets)
{
    if (!mets.AverageText().empty())
        SetMetsText(mets.AverageText());
}

void TInterviewModel::SetPage(int page)
{
    if (ValidPageOr(page, -1) < 0)
        throw Exception(UnknownPageMessage);
    TChangeNotifier::TScope scope(FNotifier);
    FPage = page;
    Recalculate();
}

void TInterviewModel::SetLock(bool locked)
{
    // Setting the same state again does nothing, so it does not recalculate over targets typed by
    // hand.
    if (locked == FLocked)
        return;
    TChangeNotifier::TScope scope(FNotifier);
    FLocked = locked;
    // When locking, Recalculate returns at once because the flag is already set. When unlocking,
    // it runs and replaces the texts that were protected until now.
    Recalculate();
}

void TInterviewModel::SetTargetText(int row, const std::string &text)
{
    CheckCodeIndex(row, NutritionCount);
    TChangeNotifier::TScope scope(FNotifier);
    // The text is stored unchecked and affects no other row. It lasts until the next
    // recalculation, unless the lock is set.
    FTargetTexts[row - 1] = text;
}

void TInterviewModel::ShowReference(TReferenceTable table)
{
    TChangeNotifier::TScope scope(FNotifier);
    FShownReference = table;
}

void TInterviewModel::Recalculate()
{
    // The lock comes before the birthday test, so a locked grid keeps its texts even when the
    // birthday is cleared.
    if (FLocked)
        return;
    TChangeNotifier::TScope scope(FNotifier);
    if (!HasBirthday()) {
        FTargetTexts = {};
        return;
    }
    TNutritionData record;
    // The energy goes in first because the protein ratio below reads it back from the record.
    record.SetEnergy(CalcEnergy());
    if (FSettings.FProteinCalcMethod == 1) {
        const double ratio = NpcPerNitrogen(FInvasion.SelectedKey());
        // Energy divided by the ratio gives grams of nitrogen, and 6.25 g of protein hold one gram
        // of it. At 1800 kcal, degree 0 gives 1800 / 180 × 6.25 = 62.5 g, degree 3 gives 112.5 g.
        record.FValues[1] = Currency::FromDouble(record.GetEnergy().ToDouble() / ratio * 6.25);
    }
    // Values already set (energy, protein by ratio) are presets the table leaves alone.
    FTargets.Calculate(TargetPerson(), record);
    // Carbohydrate as the rest of the energy, at 4 kcal per gram for protein and carbohydrate and
    // 9 for fat. It must follow the table, which supplies the fat: 2000 kcal with 75 g and 50 g
    // leaves 2000 - 300 - 450 = 1250, so 312.5 g.
    if (FSettings.FCarbonCalcMethod == 1)
        record.FValues[3] = (record.GetEnergy() - record.GetProtein() * Currency(4) - record.GetFat() * Currency(9)) /
                            Currency(4);
    std::array<std::string, NutritionCount> texts;
    for (int i = 0; i < NutritionCount; ++i)
        texts[i] = FormatFixed(record.FValues[i], 1);
    // Written only once every value is known, so a failure leaves the previous grid.
    FTargetTexts = std::move(texts);
}

void TInterviewModel::Reset()
{
    TChangeNotifier::TScope scope(FNotifier);
    // The lock is released before anything else, as Recalculate at the end would otherwise return
    // early and leave the former person's targets in the grid.
    FLocked = false;
    FLevelNote.clear();
    FName.clear();
    FHeight.clear();
    FWeight.clear();
    FNormalWeight.clear();
    FCircum.clear();
    FBirthday = NullDate;
    FSex.SelectIndex(0);
    FPregnancy.SelectIndex(0);
    FMilk.SelectIndex(0);
    FInvasion.SelectKey(0);
    FPage = ValidPageOr(FSettings.FCalcMethod, CalcPageIntake);
    FActivityFactor.clear();
    FStressFactor.clear();
    FMets.clear();
    // The list as at start-up, not what the table offers for a birthday of today (a baby's
    // single level): a cleared interview looks like a new one until a birthday is entered.
    FActivityLevel.SetItems(DesignedActivityLevels());
    FActivityLevel.SelectIndex(0);
    // With no birthday this calculates nothing and only empties the target texts.
    Recalculate();
}

// The listener is tied to the returned connection, so the caller keeps it as long as it wants to
// hear of changes.
TConnection TInterviewModel::OnChanged(std::function<void()> listener)
{
    return FNotifier.Subscribe(std::move(listener));
}

void TInterviewModel::RebuildActivityLevels()
{
    const TTargetPerson person = TargetPerson();
    std::vector<TKeyItem> items;
    for (int level = 1; level <= 3; ++level) {
        // A level counts as offered when the target table gives it an energy other than zero at
        // this person's age and sex. The table is asked for each level in turn, whatever level is
        // selected now.
        if (FTargets.CalculateForLevel(person, level).GetEnergy() != Currency())
            items.push_back({level, ActivityLevelCaption(level)});
    }
    // An unchanged list keeps its selection untouched.
    if (items == FActivityLevel.Items())
        return;
    // A level that is no longer offered gives way to the next higher one, or to none.
    const int key = FActivityLevel.SelectedKey();
    // The key was read beforehand because the selection belongs to the list being replaced.
    FActivityLevel.SetItems(std::move(items));
    FActivityLevel.SelectKey(key);
}

void TInterviewModel::ApplySexRule()
{
    if (PregnancyEnabled())
        return;
    // The first item of both lists has key 0, which stands for not pregnant and not nursing.
    FPregnancy.SelectIndex(0);
    FMilk.SelectIndex(0);
}

void TInterviewModel::UpdateNormalWeight()
{
    const Currency metres = ParseCurrencyOrZero(FHeight) / Currency(100);
    Currency weight;
    try {
        // The weight at a body mass index of 22: 170 cm gives 1.7 × 1.7 × 22 = 63.58, shown as
        // 63.6.
        weight = Currency::FromDouble(metres.ToDouble() * metres.ToDouble() * 22);
    } catch (const EMathError &) {
        // A height no one has: leave the box empty rather than keep a stale weight.
        weight = Currency();
    }
    // Zero, as from an empty height, becomes an empty text and not "0.0".
    FNormalWeight = weight != Currency() ? FormatFixed(weight, 1) : std::string();
}

} // namespace mirume
