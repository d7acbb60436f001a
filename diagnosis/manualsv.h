// diagnosis/manualsv.h — the checks of the dialog in which the user types the five target
// servings of the result screen by hand.
#pragma once

// lower layers
#include "model/dietcodes.h"

// std
#include <array>
#include <string>
#include <vector>

namespace mirume {

// "①主食" … "⑤果物", the labels of the five edits; EListError outside 1..5.
std::string ManualSvCaption(int group);

// One message per edit that is not a whole number ("…のサービング数が半角数値ではありません。")
// or not above 0 ("…のサービング数は正の整数でなくてはなりません。"), in group order; empty
// when all five are fine.
std::vector<std::string> CheckManualSv(const std::array<std::string, SvCount> &texts);

} // namespace mirume
