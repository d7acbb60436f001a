// own
#include "testsupport/dishes.h"

namespace mirume::test {

// Fills one held dish record through setters that return the same object by reference, so calls
// chain and the record is copied out once the chain is done.
TDish::TDish(std::string name)
{
    FDish.FCookName = std::move(name);
}

TDish &TDish::Code(int code)
{
    FDish.FCookCd = code;
    return *this;
}

TDish &TDish::Class(int classCd, int divisionCd)
{
    FDish.FClassCd = classCd;
    FDish.FDivisionCd = divisionCd;
    return *this;
}

TDish &TDish::Sv(int group, Currency servings)
{
    FDish.SetSv(group, servings);
    return *this;
}

TDish &TDish::Nutrient(int code, Currency value)
{
    FDish.SetNutrition(code, value);
    return *this;
}

} // namespace mirume::test
