// model/cookbean.h — one dish of the dish master.
#pragma once

// own
#include "model/dietcodes.h"

// lower layers
#include "core/currency.h"

// std
#include <array>
#include <memory>
#include <string>

namespace mirume {

class TCookBean
{
public:
    TCookBean() = default;
    virtual ~TCookBean() = default;
    // A value copy holds the master's fields only; a served dish is copied whole by Clone.
    TCookBean(const TCookBean &) = default;
    TCookBean &operator=(const TCookBean &) = default;
    TCookBean(TCookBean &&) = default;
    TCookBean &operator=(TCookBean &&) = default;

    // Copies code, name, class, division, servings and nutrients; a derived receiver adds its
    // own fields (see TServCookBean).
    virtual void Assign(const TCookBean &source);
    // A new object of the receiver's own class, filled by Assign from the receiver.
    virtual std::unique_ptr<TCookBean> Clone() const;

public: // queries; index 1-based as everywhere else, outside the range EListError
    virtual Currency GetNutrition(int nutritionIndex) const;
    virtual Currency GetSv(int svIndex) const;

public: // 1-based setters with the same range check
    void SetSv(int svIndex, Currency value);
    void SetNutrition(int nutritionIndex, Currency value);

public:
    int FCookCd = 0;            // -1 when the master's code column is not a number
    std::string FCookName;
    int FClassCd = 0;
    int FDivisionCd = 0;
    std::array<Currency, SvCount> FSvs{};                 // FSvs[i - 1] is SV index i
    std::array<Currency, NutritionCount> FNutritions{};   // FNutritions[i - 1] is nutrient i
};

} // namespace mirume
