// testsupport/dishes.h — the dishes tests put on menus and in masters: a name and only what the
// test sets on it, e.g. Dish("焼き鮭").Code(3).Sv(3, 1).Nutrient(Salt, 0.7).
#pragma once

// lower layers
#include "core/currency.h"
#include "model/cookbean.h"

// std
#include <memory>
#include <string>

namespace mirume::test {

class TDish
{
public:
    explicit TDish(std::string name);

    TDish &Code(int code);
    TDish &Class(int classCd, int divisionCd);
    // Servings of group 1-5; a double goes through Currency's rounding as typed values do.
    TDish &Sv(int group, Currency servings);
    TDish &Sv(int group, double servings) { return Sv(group, Currency::FromDouble(servings)); }
    TDish &Sv(int group, int servings) { return Sv(group, Currency(servings)); }
    TDish &Nutrient(int code, Currency value);
    TDish &Nutrient(int code, double value) { return Nutrient(code, Currency::FromDouble(value)); }

    operator TCookBean() const { return FDish; }
    // For the owning lists of the masters.
    std::unique_ptr<TCookBean> Owned() const { return std::make_unique<TCookBean>(FDish); }

private:
    TCookBean FDish;
};

inline TDish Dish(std::string name)
{
    return TDish(std::move(name));
}

} // namespace mirume::test
