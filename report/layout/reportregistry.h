// report/layout/reportregistry.h — makes the report classes known to the object stream.
#pragma once

namespace mirume {

// Registers TReport, TReportElement, TPxElmText, TPxElmImage, TPxElmShape, TPxElmLine,
// TPxElmChart and TCustomPapyrex by class name; safe to call any number of times.
void RegisterReportClasses();

} // namespace mirume
