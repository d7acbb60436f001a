// model/yearsoldservbean.h — one row of the SV target master and the lookup of the target
// servings for an energy. The file is named after age, but a row is keyed by energy.
#pragma once

// own
#include "model/dietcodes.h"

// lower layers
#include "core/currency.h"

// std
#include <array>
#include <memory>
#include <vector>

namespace mirume {

using TSvTargets = std::array<int, SvCount>;   // [i - 1] is SV index i

class TYearsOldServBean
{
public:
    Currency FEnergy;     // lower bound of the target energy, kcal
    TSvTargets FSvs{};
};

using TYearsOldServList = std::vector<std::unique_ptr<TYearsOldServBean>>;

// The row whose band holds the energy, searched from the last row backwards; the first row
// is taken for anything below the second row's bound, whatever its own bound. An empty table
// gives 6, 5, 4, 2, 2.
TSvTargets FindTargetServings(const TYearsOldServList &table, Currency energy);

} // namespace mirume
