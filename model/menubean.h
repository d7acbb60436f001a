// model/menubean.h — one day of the menu: breakfast, lunch and dinner, each an owning list
// of served dishes in the order they were added.
#pragma once

// own
#include "model/servcookbean.h"

// std
#include <memory>
#include <vector>

namespace mirume {

using TServCookList = std::vector<std::unique_ptr<TServCookBean>>;

class TMenuBean
{
public:
    TMenuBean() = default;
    TMenuBean(TMenuBean &&) = default;
    TMenuBean &operator=(TMenuBean &&) = default;

    // 1 breakfast, 2 lunch, 3 dinner; any other kind throws Exception "不明な食事区分".
    TServCookList &GetMeal(int mealKind);
    const TServCookList &GetMeal(int mealKind) const;

    // Appends a clone of every dish of the source's meals to the matching meal here; the
    // receiver's own dishes stay. Assigning a menu to itself doubles each meal.
    void Assign(const TMenuBean &source);
    std::unique_ptr<TMenuBean> Clone() const;

    bool IsEmpty() const;

public:
    TServCookList FBreakfast;
    TServCookList FLunch;
    TServCookList FDinner;
};

} // namespace mirume
