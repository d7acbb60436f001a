// own
#include "app/dishtreemodel.h"
#include "app/runmasters.h"

// lower layers
#include "core/numberformat.h"
#include "model/dietcodes.h"

namespace mirume {

std::vector<TClassTab> TDishTreeModel::ClassTabs() const
{
    const TIdSetStringList &classes = FMasters.Classes();
    std::vector<TClassTab> tabs;
    for (TIdSetListCursor<std::string> cursor(classes); !cursor.Eof(); cursor.Next())
        if (cursor.Key(1) == 0)
            tabs.push_back({cursor.Key(0), classes.GetString(cursor.Path())});
    return tabs;
}

std::vector<TDishTreeDivision> TDishTreeModel::DishTree(int classTab) const
{
    // The tab's class comes from the tabs themselves, so a class code that only divisions
    // use cannot shift every later tab onto the wrong class.
    const std::vector<TClassTab> tabs = ClassTabs();
    std::vector<TDishTreeDivision> tree;
    if (classTab < 0 || classTab >= static_cast<int>(tabs.size()))
        return tree;
    const TIdSetStringList &classes = FMasters.Classes();
    const int classCd = tabs[static_cast<std::size_t>(classTab)].FClassCd;
    for (TIdSetListCursor<std::string> cursor(classes); !cursor.Eof(); cursor.Next()) {
        if (cursor.Key(0) != classCd || cursor.Key(1) == 0)
            continue;
        TDishTreeDivision division;
        division.FDivisionCd = cursor.Key(1);
        division.FName = classes.GetString(cursor.Path());
        tree.push_back(std::move(division));
    }
    // One pass over the dishes for all divisions, each keeping the master's order.
    for (const auto &cook : FMasters.Cooks()) {
        if (cook->FClassCd != classCd)
            continue;
        for (TDishTreeDivision &division : tree)
            if (division.FDivisionCd == cook->FDivisionCd) {
                division.FDishes.push_back(cook.get());
                break;
            }
    }
    return tree;
}

std::string TDishTreeModel::SvSummary(const TCookBean &dish)
{
    std::string parts;
    for (int sv = 1; sv <= SvCount; ++sv) {
        const Currency value = dish.FSvs[static_cast<std::size_t>(sv - 1)];
        if (value == Currency())
            continue;
        if (!parts.empty())
            parts += " - ";
        parts += SvShortLabel(sv) + ShortestDecimal(value);
    }
    return parts.empty() ? parts : "   【" + parts + "】";
}

std::string TDishTreeModel::DishCaption(const TCookBean &dish)
{
    return dish.FCookName + SvSummary(dish);
}

} // namespace mirume
