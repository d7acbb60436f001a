// report/layout/pxpen.h — pen styles of shapes and lines, stored as their ordinal.
#pragma once

// Qt
#include <QPen>

// std
#include <cstdint>

namespace mirume {

enum class TPxPenStyle : std::int32_t {
    psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame, psUserStyle, psAlternate
};

// An ordinal outside the list reads as solid.
TPxPenStyle PenStyleFromOrdinal(std::int32_t ordinal);
// The Qt pen style that draws it; lines draw the last two as solid, shapes draw them as
// the nearest Qt style.
Qt::PenStyle ToQtPenStyle(TPxPenStyle style, bool forLine);

} // namespace mirume
