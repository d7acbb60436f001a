// own
#include "model/dragcook.h"
#include "model/menubean.h"

// std
#include <algorithm>

namespace mirume {

void TDragCook::FinishDrop(TMenuBean &day)
{
    if (FSourceKind == FromGrid && FData) {
        TServCookList &meal = day.GetMeal(FMealKind);
        // The position is trusted only when it still holds the dragged object; otherwise the
        // object is found by identity, so a stale index never deletes another dish.
        auto it = meal.end();
        if (FIndex >= 0 && static_cast<std::size_t>(FIndex) < meal.size() && meal[FIndex].get() == FData)
            it = meal.begin() + FIndex;
        else
            it = std::find_if(meal.begin(), meal.end(), [this](const auto &d) { return d.get() == FData; });
        if (it != meal.end()) {
            meal.erase(it);
            FData = nullptr;
        }
    }
    if (FEndDrag)
        FEndDrag();
}

} // namespace mirume
