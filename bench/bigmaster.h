// bench/bigmaster.h — a dish master of many dishes in the shipped format: the shipped rows
// again and again under new codes, in a shuffled order (so a loader's sort has work).
#pragma once

// lower layers
#include "model/masterfiles.h"

// std
#include <algorithm>
#include <random>
#include <string>

namespace mirume::bench {

inline void WriteLargeCookMaster(const std::string &shippedDefaults, const std::string &path, int dishCount)
{
    TCookList shipped;
    LoadCookMaster(shippedDefaults + "/" + CookMasterFileName, shipped);
    TCookList cooks;
    for (int i = 0; i < dishCount; ++i) {
        auto dish = shipped[static_cast<std::size_t>(i) % shipped.size()]->Clone();
        dish->FCookCd = 100000 + i;
        cooks.push_back(std::move(dish));
    }
    std::shuffle(cooks.begin(), cooks.end(), std::mt19937(20240401));
    SaveCookMaster(path, cooks);
}

} // namespace mirume::bench
