// own
#include "diagnosis/charts/chartclasses.h"
#include "diagnosis/charts/balancexchartentity.h"
#include "diagnosis/charts/emrbarratiochart.h"

// lower layers
#include "core/classregistry.h"
#include "diagnosis/balancexinfo.h"

namespace mirume {

// Ties the chart state and the two chart entities to the names in their own StoredClassName
// constants, so the registry and the classes share one spelling.
void RegisterChartClasses()
{
    TClassRegistry &registry = TClassRegistry::Instance();
    registry.Register<TBalanceXInfo>(TBalanceXInfo::StoredClassName);
    registry.Register<TBalanceXChartEntity>(TBalanceXChartEntity::StoredClassName);
    registry.Register<TEMRBarRatioChart>(TEMRBarRatioChart::StoredClassName);
}

} // namespace mirume
