// app/dishsearchmodel.h — finding a dish by a part of its name across every class tab, for the
// search box above the dish tree. Kana and letters are compared the way a user means them:
// hiragana, full- and half-width katakana, full- and half-width letters and letter case are all
// one. Widget-free; the main window shows the matches in its dish tree.
#pragma once

// lower layers
#include "core/changenotifier.h"
#include "core/namesearch.h"

// std
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirume {

class TCookBean;
class TDishTreeModel;

// The matches of one division, shown under the class tab and division they belong to.
struct TDishSearchGroup
{
    int FClassTab = 0;          // index of the class tab, as TDishTreeModel::ClassTabs counts them
    std::string FClassName;
    std::string FDivisionName;
    std::vector<const TCookBean *> FDishes;   // into the main model's dish master, master order

    // "主菜 ／ 焼き物": where the dishes are found without searching.
    std::string Caption() const;
};

class TDishSearchModel
{
public:
    // The main model outlives this one; its dish master is read on every search.
    explicit TDishSearchModel(const TDishTreeModel &tree);
    TDishSearchModel(const TDishSearchModel &) = delete;
    TDishSearchModel &operator=(const TDishSearchModel &) = delete;

public: // queries
    const std::string &Text() const { return FText; }
    // A query with at least one term was typed; the tree then shows the matches, not a tab.
    bool Active() const;
    // Class tabs in tab order, divisions in code order, dishes in master order.
    const std::vector<TDishSearchGroup> &Groups() const { return FGroups; }
    int MatchCount() const;
    // The match Enter adds, or null when nothing matches.
    const TCookBean *Selected() const { return FSelected; }
    // "3件" or "該当する料理はありません"; empty while no query is typed.
    std::string StatusText() const;

public: // commands; each notifies once
    // Searches again; the first match is selected.
    void SetText(const std::string &text);
    // A dish that is not among the matches is ignored.
    void Select(const TCookBean *dish);
    // Searches again after the dish or class master was reloaded (the old matches point into
    // the old master); the selection stays on a dish of the same code where one matches.
    void Refresh();

    [[nodiscard]] TConnection OnChanged(std::function<void()> listener);

private:
    void Search();
    void SetSelected(const TCookBean *dish);

    const TDishTreeModel &FTree;
    std::string FText;
    std::vector<TDishSearchGroup> FGroups;
    const TCookBean *FSelected = nullptr;
    // The selection's code, kept apart: after a reload FSelected points into the old master.
    std::optional<int> FSelectedCode;
    TChangeNotifier FNotifier;
};

} // namespace mirume
