// own
#include "report/layout/reportregistry.h"
#include "report/layout/custompapyrex.h"
#include "report/layout/pxelmchart.h"
#include "report/layout/pxelmimage.h"
#include "report/layout/pxelmline.h"
#include "report/layout/pxelmshape.h"
#include "report/layout/pxelmtext.h"
#include "report/layout/report.h"

// lower layers
#include "core/classregistry.h"

// std
#include <mutex>

namespace mirume {

// Fills the process-wide TClassRegistry with the report classes, each under its own class name as
// a string. RegisterReportSetClasses calls this first, so loading or saving a report set finds
// these names registered.
void RegisterReportClasses()
{
    static std::once_flag once;
    // call_once makes concurrent callers wait until the first has finished, so none returns while
    // the registry is half filled.
    std::call_once(once, [] {
        TClassRegistry &registry = TClassRegistry::Instance();
        registry.Register<TReport>("TReport");
        registry.Register<TReportElement>("TReportElement");
        registry.Register<TPxElmText>("TPxElmText");
        registry.Register<TPxElmImage>("TPxElmImage");
        registry.Register<TPxElmShape>("TPxElmShape");
        registry.Register<TPxElmLine>("TPxElmLine");
        registry.Register<TPxElmChart>("TPxElmChart");
        registry.Register<TCustomPapyrex>("TCustomPapyrex");
    });
}

} // namespace mirume
