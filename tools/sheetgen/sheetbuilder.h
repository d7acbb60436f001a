// tools/sheetgen/sheetbuilder.h — a template description turned into the report-set template
// the result sheet loads.
#pragma once

// own
#include "tools/sheetgen/layoutdescription.h"

// std
#include <memory>

namespace mirume {

class TPxReportSet;

// One section template per described section, its elements in description order (later ones
// paint over earlier ones). Texts never size themselves, so the sheet's font fitting keeps
// every filled text inside its box.
std::unique_ptr<TPxReportSet> BuildReportSet(const TLayoutSheet &sheet);

} // namespace mirume
