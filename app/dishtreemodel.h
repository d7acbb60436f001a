// app/dishtreemodel.h — the dish tree of the main window as the masters give it: a tab per
// class, its divisions, their dishes, and how a dish is captioned.
#pragma once

// lower layers
#include "model/masterfiles.h"

// std
#include <string>
#include <vector>

namespace mirume {

class TRunMasters;

// One class tab: its code and name.
struct TClassTab
{
    int FClassCd = 0;
    std::string FName;
};

// One division node of the dish tree with its dishes, which point into the dish master and stay
// valid until it is loaded again.
struct TDishTreeDivision
{
    int FDivisionCd = 0;
    std::string FName;
    std::vector<const TCookBean *> FDishes;
};

class TDishTreeModel
{
public:
    // The masters outlive the model; what it answers follows them as they are reloaded.
    explicit TDishTreeModel(const TRunMasters &masters) : FMasters(masters) {}
    const TRunMasters &Masters() const { return FMasters; }

    // One tab per class entry, in ascending class code.
    std::vector<TClassTab> ClassTabs() const;
    // The divisions of the class on that tab, in ascending division code, each with its dishes
    // in master order; empty for a tab that is not there.
    std::vector<TDishTreeDivision> DishTree(int classTab) const;
    // The dish's name and its servings: "A   【副菜 1 - 主菜 2】", the name alone when every
    // serving is 0.
    static std::string DishCaption(const TCookBean &dish);
    static std::string SvSummary(const TCookBean &dish);

private:
    const TRunMasters &FMasters;
};

} // namespace mirume
