// own
#include "report/layout/pxpen.h"

namespace mirume {

// Turns a stored ordinal into a pen style and a pen style into the Qt style that draws it; the
// range check keeps the cast from yielding a value outside the enumeration.
TPxPenStyle PenStyleFromOrdinal(std::int32_t ordinal)
{
    return ordinal >= 0 && ordinal <= static_cast<std::int32_t>(TPxPenStyle::psAlternate) ? static_cast<TPxPenStyle>(ordinal)
                                                                                           : TPxPenStyle::psSolid;
}

Qt::PenStyle ToQtPenStyle(TPxPenStyle style, bool forLine)
{
    switch (style) {
    case TPxPenStyle::psDash: return Qt::DashLine;
    case TPxPenStyle::psDot: return Qt::DotLine;
    case TPxPenStyle::psDashDot: return Qt::DashDotLine;
    case TPxPenStyle::psDashDotDot: return Qt::DashDotDotLine;
    case TPxPenStyle::psClear: return Qt::NoPen;
    case TPxPenStyle::psAlternate: return forLine ? Qt::SolidLine : Qt::DotLine;
    // psSolid, psInsideFrame and psUserStyle end here, for lines and shapes alike.
    default: return Qt::SolidLine;
    }
}

} // namespace mirume
