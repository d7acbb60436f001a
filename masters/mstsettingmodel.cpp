// own
#include "masters/mstsettingmodel.h"
#include "masters/mastersaving.h"

// lower layers
#include "core/numberformat.h"
#include "core/rowerror.h"
#include "model/dietcodes.h"

namespace mirume {

namespace {

// The settings window and its picker name the nutrients in full; two of the names differ
// from the record's own ("レチノール当量", "食物繊維総量").
const char *const SettingNutritionNames[NutritionCount] = {
    "エネルギー", "たんぱく質",     "脂質",      "炭水化物",   "カリウム",       "カルシウム",   "鉄",
    "レチノール当量", "ビタミンB1", "ビタミンB2", "ビタミンC", "コレステロール", "食物繊維総量", "食塩相当量"};

// Keeps a working copy of the basic settings, checks it and saves it. The constructor fills the
// cells and choices and keeps a second copy of both, which Modified compares with the current
// state. SetCode and SetChoices change the working copy only; the name cell is worked out from the
// code on loading and on each change. Save builds a complete new settings value, writes it to the
// file and assigns it to the target last.
std::string CodeName(const std::string &text)
{
    const auto code = TryParseInt(text);
    return code && *code >= 1 && *code <= NutritionCount ? SettingNutritionNames[*code - 1] : "";
}

} // namespace

TMstSettingModel::TMstSettingModel(const TSettings &settings, const TIdSetStringList &classes)
{
    FTastyItems.push_back({0, ""});
    for (int i = 0; i < classes.Count({}); ++i) {
        const int classCd = classes.IdAt({}, i);
        // A class without a name is still listed, with an empty text, so its code can be selected.
        const std::string *name = classes.Find({classCd, 0}, true);
        FTastyItems.push_back({classCd, name ? *name : std::string()});
    }
    FCells.SetRowCount(NutritionColumnCount + 1);
    for (int i = 0; i < NutritionColumnCount; ++i) {
        const std::string code = std::to_string(settings.FNutritionCds[static_cast<std::size_t>(i)]);
        // Row 0 is left for the header, so the setting at index 0 goes to row 1 and the one at
        // index 9 to row 10.
        FCells.SetRow(i + 1, {code, CodeName(code)});
    }
    // Copied only after all rows are filled; an earlier copy would make an untouched window count
    // as modified.
    FLoaded = FCells;
    FChoices = {settings.FCalcMethod, settings.FTastyClassCd, settings.FProteinCalcMethod, settings.FCarbonCalcMethod,
                settings.FClientsDatabase};
    FLoadedChoices = FChoices;
}

TKeyItems TMstSettingModel::CalcItems()
{
    // Save stores these keys, not the texts, so renumbering them would change the meaning of
    // settings files already written.
    return {{0, "食事摂取基準"}, {1, "TEE基準"}, {2, "METs基準"}};
}

TKeyItems TMstSettingModel::ProteinItems()
{
    return {{0, "食事摂取基準算出"}, {1, "窒素必要量算出"}};
}

TKeyItems TMstSettingModel::CarbonItems()
{
    return {{0, "食事摂取基準算出"}, {1, "P/F/C比率算出"}};
}

void TMstSettingModel::SetChoices(const TSettingChoices &choices)
{
    // A negative key falls back to the loaded value, not to the last choice: with 2 loaded and 1
    // chosen since, a selection of -1 gives 2 again.
    const auto take = [](int choice, int loaded) { return choice >= 0 ? choice : loaded; };
    FChoices = {take(choices.FCalcMethod, FLoadedChoices.FCalcMethod),
                take(choices.FTastyClassCd, FLoadedChoices.FTastyClassCd),
                take(choices.FProteinCalcMethod, FLoadedChoices.FProteinCalcMethod),
                take(choices.FCarbonCalcMethod, FLoadedChoices.FCarbonCalcMethod),
                choices.FClientsDatabase ? choices.FClientsDatabase : FLoadedChoices.FClientsDatabase};
}

TSelectItemsArray TMstSettingModel::NutritionPickerItems()
{
    TSelectItemsArray items{{0, "(指定なし)"}};
    for (int k = 1; k <= NutritionCount; ++k)
        items.push_back({k, SettingNutritionNames[k - 1]});
    return items;
}

void TMstSettingModel::SetCode(int row, const std::string &text)
{
    // Unchanged text returns early, so it causes no notification and no needless refresh.
    if (row < 1 || row > NutritionColumnCount || FCells.Text(0, row) == text)
        return;
    TChangeNotifier::TScope scope(FNotifier);
    // Any text is kept, even an invalid one, so the user can go on correcting it: "5" gets the
    // fifth name, "15" gets an empty name and is refused only by Save.
    FCells.SetRow(row, {text, CodeName(text)});
    FNotifier.Notify();
}

void TMstSettingModel::Save(const std::string &path, TSettings &target) const
{
    // Working on a copy keeps the target whole when a later row throws, and carries over the
    // settings this window does not edit.
    TSettings next = target;
    for (int row = 1; row <= NutritionColumnCount; ++row) {
        // Text that is not a number becomes -1 and so fails the same range test as a negative
        // code; 0 passes as no nutrient.
        const int code = TryParseInt(FCells.Text(0, row)).value_or(-1);
        if (code < 0 || code > NutritionCount)
            throw EMasterRowError(row, std::to_string(row) + "行目の成分コードが不正です。");
        next.FNutritionCds[static_cast<std::size_t>(row - 1)] = code;
    }
    next.FCalcMethod = FChoices.FCalcMethod;
    next.FTastyClassCd = FChoices.FTastyClassCd;
    next.FProteinCalcMethod = FChoices.FProteinCalcMethod;
    next.FCarbonCalcMethod = FChoices.FCarbonCalcMethod;
    next.FClientsDatabase = FChoices.FClientsDatabase.value_or(next.FClientsDatabase);
    WriteMaster("基本設定", [&] { WriteSettings(path, next); });
    // Reached only if the write did not throw. The loaded copies are not renewed, so Modified
    // stays true after a save.
    target = next;
}

bool TMstSettingModel::Modified() const
{
    return FCells != FLoaded || FChoices != FLoadedChoices;
}

} // namespace mirume
