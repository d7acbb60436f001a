// model/servcookbean.h — a dish as served in a menu: a full copy of the dish taken when it
// was added (later master edits do not reach it) and a portion ratio.
#pragma once

// own
#include "model/cookbean.h"

namespace mirume {

class TServCookBean : public TCookBean
{
public:
    TServCookBean() = default;
    // Ratio 1, then the dish's values.
    explicit TServCookBean(const TCookBean &dish);

    // The dish's values; the ratio only when the source is itself a served dish, so copying a
    // plain dish keeps the ratio at 1.
    void Assign(const TCookBean &source) override;
    std::unique_ptr<TCookBean> Clone() const override;
    // Typed clone for menus, which hold served dishes only.
    std::unique_ptr<TServCookBean> CloneServed() const;

public: // queries: the stored value times the ratio, to a ten-thousandth, ties to even.
    // Every sum over a menu goes through these, so the ratio is applied everywhere.
    Currency GetNutrition(int nutritionIndex) const override;
    Currency GetSv(int svIndex) const override;

public:
    Currency FRatio = 1;
};

} // namespace mirume
