// own
#include "model/servcookbean.h"

namespace mirume {

// Keeps a dish as a menu entry and scales the nutrient and SV values it reports by its portion
// ratio.
TServCookBean::TServCookBean(const TCookBean &dish)
{
    Assign(dish);
}

void TServCookBean::Assign(const TCookBean &source)
{
    TCookBean::Assign(source);
    // A plain dish fails the cast and leaves FRatio as it was, which is 1 on a newly built object.
    if (const auto *served = dynamic_cast<const TServCookBean *>(&source))
        FRatio = served->FRatio;
}

std::unique_ptr<TCookBean> TServCookBean::Clone() const
{
    return CloneServed();
}

std::unique_ptr<TServCookBean> TServCookBean::CloneServed() const
{
    auto clone = std::make_unique<TServCookBean>();
    clone->Assign(*this);
    return clone;
}

Currency TServCookBean::GetNutrition(int nutritionIndex) const
{
    // A stored 12.5 at ratio 0.5 gives 6.25.
    return TCookBean::GetNutrition(nutritionIndex) * FRatio;
}

Currency TServCookBean::GetSv(int svIndex) const
{
    return TCookBean::GetSv(svIndex) * FRatio;
}

} // namespace mirume
