// own
#include "model/yearsoldservbean.h"

namespace mirume {

TSvTargets FindTargetServings(const TYearsOldServList &table, Currency energy)
{
    if (table.empty())
        return {6, 5, 4, 2, 2};
    // Rows must ascend by FEnergy: with bounds 1400, 1800, 2200, energy 2000 stops at 1800.
    std::size_t row = table.size() - 1;
    while (row > 0 && energy < table[row]->FEnergy)
        --row;
    return table[row]->FSvs;
}

} // namespace mirume
