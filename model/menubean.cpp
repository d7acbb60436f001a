// own
#include "model/menubean.h"

// lower layers
#include "core/exceptions.h"

namespace mirume {

TServCookList &TMenuBean::GetMeal(int mealKind)
{
    switch (mealKind) {
    case 1: return FBreakfast;
    case 2: return FLunch;
    case 3: return FDinner;
    default: throw Exception("不明な食事区分");
    }
}

const TServCookList &TMenuBean::GetMeal(int mealKind) const
{
    return const_cast<TMenuBean *>(this)->GetMeal(mealKind);
}

void TMenuBean::Assign(const TMenuBean &source)
{
    // Clones are made before anything is appended, so a self-assignment never walks a list
    // it is growing, and a failed clone leaves the receiver unchanged.
    TServCookList copies[3];
    for (int kind = 1; kind <= 3; ++kind)
        for (const auto &dish : source.GetMeal(kind))
            copies[kind - 1].push_back(dish->CloneServed());
    for (int kind = 1; kind <= 3; ++kind) {
        TServCookList &meal = GetMeal(kind);
        for (auto &dish : copies[kind - 1])
            meal.push_back(std::move(dish));
    }
}

std::unique_ptr<TMenuBean> TMenuBean::Clone() const
{
    auto clone = std::make_unique<TMenuBean>();
    clone->Assign(*this);
    return clone;
}

bool TMenuBean::IsEmpty() const
{
    return FBreakfast.empty() && FLunch.empty() && FDinner.empty();
}

} // namespace mirume
