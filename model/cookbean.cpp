// own
#include "model/cookbean.h"

// lower layers
#include "core/exceptions.h"

namespace mirume {

// Copies dishes field by field and guards their serving and nutrient arrays: each getter and
// setter passes its 1-based index through CheckCodeIndex before subtracting 1, so index 0 throws
// instead of reaching element -1.
void TCookBean::Assign(const TCookBean &source)
{
    if (&source == this)
        return;
    FCookCd = source.FCookCd;
    FCookName = source.FCookName;
    FClassCd = source.FClassCd;
    FDivisionCd = source.FDivisionCd;
    FSvs = source.FSvs;
    FNutritions = source.FNutritions;
}

std::unique_ptr<TCookBean> TCookBean::Clone() const
{
    // The class is fixed here, so a derived class must override Clone as well as Assign to keep
    // its own fields.
    auto clone = std::make_unique<TCookBean>();
    clone->Assign(*this);
    return clone;
}

Currency TCookBean::GetNutrition(int nutritionIndex) const
{
    CheckCodeIndex(nutritionIndex, NutritionCount);
    return FNutritions[nutritionIndex - 1];
}

Currency TCookBean::GetSv(int svIndex) const
{
    CheckCodeIndex(svIndex, SvCount);
    return FSvs[svIndex - 1];
}

void TCookBean::SetSv(int svIndex, Currency value)
{
    CheckCodeIndex(svIndex, SvCount);
    FSvs[svIndex - 1] = value;
}

void TCookBean::SetNutrition(int nutritionIndex, Currency value)
{
    CheckCodeIndex(nutritionIndex, NutritionCount);
    FNutritions[nutritionIndex - 1] = value;
}

} // namespace mirume
