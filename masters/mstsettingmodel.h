// masters/mstsettingmodel.h — the basic settings without widgets: the choices of the four
// selections, the ten nutrient display codes with their names, and the save that writes the
// settings file and only then makes the new values the run's.
#pragma once

// own
#include "masters/selectmodel.h"

// lower layers
#include "core/changenotifier.h"
#include "core/gridcells.h"
#include "core/idsetlist.h"
#include "model/settings.h"

// std
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirume {

using TKeyItems = std::vector<std::pair<int, std::string>>;

// The four selections' keys as the window reads them from its combo boxes.
struct TSettingChoices
{
    int FCalcMethod = 0;
    int FTastyClassCd = 0;
    int FProteinCalcMethod = 0;
    int FCarbonCalcMethod = 0;
    // The client register's server ([Clients] Database); none keeps what the setting was.
    std::optional<std::string> FClientsDatabase;
    bool operator==(const TSettingChoices &) const = default;
};

class TMstSettingModel
{
public:
    // The grid or a choice differs from what was loaded: closing without saving loses an edit.
    bool Modified() const;
    // Rows 1-10 of the code grid from the settings; the luxury-food items from the classes.
    TMstSettingModel(const TSettings &settings, const TIdSetStringList &classes);

public: // the selections' items, key and text
    static TKeyItems CalcItems();
    static TKeyItems ProteinItems();
    static TKeyItems CarbonItems();
    // Key 0 with an empty text, then every class in set order.
    const TKeyItems &TastyItems() const { return FTastyItems; }
    // The four selections and the register's server; at first what the settings hold.
    const TSettingChoices &Choices() const { return FChoices; }
    // What the window's selections show; a selection left empty (-1) and a server of none
    // keep what the setting was. Nothing is notified: the window shows them already.
    void SetChoices(const TSettingChoices &choices);
    // The picker's fifteen items: 0 "(指定なし)", then the nutrients 1-14.
    static TSelectItemsArray NutritionPickerItems();

public: // the code grid: header, then display columns 1-10 in rows 1-10
    const TGridCells &Cells() const { return FCells; }
    // A code cell of rows 1-10; the name cell follows (empty unless the text is 1-14).
    void SetCode(int row, const std::string &text);

public: // saving
    // The first code that is not 0-14 throws EMasterRowError ("<n>行目の成分コードが不正です。")
    // before anything changes. Otherwise writes the codes and the choices to the settings file
    // at path (atomically) and then puts the values into `target`; a failed write leaves both
    // as they were.
    void Save(const std::string &path, TSettings &target) const;

    [[nodiscard]] TConnection OnChanged(std::function<void()> listener) { return FNotifier.Subscribe(std::move(listener)); }

private:
    TKeyItems FTastyItems;
    TGridCells FCells{2};
    TChangeNotifier FNotifier;
    TSettingChoices FChoices;
    // What was loaded, for Modified.
    TGridCells FLoaded{2};
    TSettingChoices FLoadedChoices;
};

} // namespace mirume
