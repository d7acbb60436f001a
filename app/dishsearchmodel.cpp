// own
#include "app/dishsearchmodel.h"
#include "app/dishtreemodel.h"
#include "app/runmasters.h"

// lower layers
#include "core/namesearch.h"
#include "foods/dishmatch.h"
#include "model/cookbean.h"

// std
#include <algorithm>

namespace mirume {

std::string TDishSearchGroup::Caption() const
{
    return FClassName + " ／ " + FDivisionName;
}

TDishSearchModel::TDishSearchModel(const TDishTreeModel &tree) : FTree(tree)
{
}

// Judged by the terms and not by the text: a text that yields no terms counts as no query, even
// though Text returns it.
bool TDishSearchModel::Active() const
{
    return !SearchTerms(FText).empty();
}

int TDishSearchModel::MatchCount() const
{
    std::size_t count = 0;
    for (const TDishSearchGroup &group : FGroups)
        count += group.FDishes.size();
    return static_cast<int>(count);
}

std::string TDishSearchModel::StatusText() const
{
    // Separates "no query" from "no match": without this test, an empty search box would report
    // that no dish was found.
    if (!Active())
        return {};
    const int count = MatchCount();
    return count == 0 ? "該当する料理はありません" : std::to_string(count) + "件";
}

// Rebuilds the groups only. FSelected may still point to a dish of an earlier search or master, so
// the callers set the selection anew before they notify.
void TDishSearchModel::Search()
{
    FGroups.clear();
    const std::vector<TQueryTerm> terms = QueryTerms(FText, FTree.Masters().Foods().ReadingsIfAny());
    if (terms.empty())
        return;
    const std::vector<TClassTab> tabs = FTree.ClassTabs();
    // The position in ClassTabs doubles as the argument of DishTree and as the group's FClassTab,
    // so the tabs must be walked by index.
    for (int tab = 0; tab < static_cast<int>(tabs.size()); ++tab) {
        for (const TDishTreeDivision &division : FTree.DishTree(tab)) {
            TDishSearchGroup group{tab, tabs[static_cast<std::size_t>(tab)].FName, division.FName, {}};
            for (const TCookBean *dish : division.FDishes) {
                if (DishMatches(dish->FCookName, dish->FCookCd, FTree.Masters().Recipes(), terms))
                    group.FDishes.push_back(dish);
            }
            // Divisions without a match are left out. SetText and Refresh rely on this when they
            // take the first dish of the first group without checking that it has one.
            if (!group.FDishes.empty())
                FGroups.push_back(std::move(group));
        }
    }
}

// Listeners are notified after both groups and selection are renewed, so they find the two in
// step.
void TDishSearchModel::SetText(const std::string &text)
{
    TChangeNotifier::TScope scope(FNotifier);
    FText = text;
    Search();
    SetSelected(FGroups.empty() ? nullptr : FGroups.front().FDishes.front());
    FNotifier.Notify();
}

void TDishSearchModel::Select(const TCookBean *dish)
{
    for (const TDishSearchGroup &group : FGroups) {
        // Compares pointers, not codes, so a dish object from an earlier master is not found and
        // the selection stays.
        if (std::find(group.FDishes.begin(), group.FDishes.end(), dish) != group.FDishes.end()) {
            TChangeNotifier::TScope scope(FNotifier);
            SetSelected(dish);
            FNotifier.Notify();
            return;
        }
    }
}

// The old dish is looked up by its saved code and never through FSelected, whose target may be
// gone after a reload. If several matches share the code, the first one is taken.
void TDishSearchModel::Refresh()
{
    TChangeNotifier::TScope scope(FNotifier);
    const std::optional<int> code = FSelectedCode;
    Search();
    const TCookBean *selected = nullptr;
    for (const TDishSearchGroup &group : FGroups)
        for (const TCookBean *dish : group.FDishes)
            if (!selected && code && dish->FCookCd == *code)
                selected = dish;
    // Reached when nothing was selected before or the old dish no longer matches. Without groups
    // the selection becomes null.
    if (!selected && !FGroups.empty())
        selected = FGroups.front().FDishes.front();
    SetSelected(selected);
    FNotifier.Notify();
}

// The one place that changes the selection, so that pointer and code stay a pair. The code is read
// while the dish is still valid.
void TDishSearchModel::SetSelected(const TCookBean *dish)
{
    FSelected = dish;
    FSelectedCode = dish ? std::optional<int>(dish->FCookCd) : std::nullopt;
}

TConnection TDishSearchModel::OnChanged(std::function<void()> listener)
{
    return FNotifier.Subscribe(std::move(listener));
}

} // namespace mirume
