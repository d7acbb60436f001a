// ui/grid/cellpainter.h — drawing a cell's text and its own border lines, beside the cell-text
// layout that measures the same text. The grid widget decides colours, fonts and states; these
// only draw, so what a cell shows can be checked on a plain picture.
#pragma once

// own
#include "ui/grid/cellinfo.h"

class QColor;
class QPainter;
class QRect;

namespace mirume {

// The cell's display text in rect less the margins, aligned by its formats (else the grid's):
// a line too wide for a single-line cell ends in an ellipsis; dtEven and dtEvenBFSpace spread
// the characters of a line that fits over the whole width. Pen and font are the painter's.
void PaintCellText(QPainter &painter, const TCellInfo &cell, const QRect &rect, const TDrawGridExMargin &margins,
                   const TDTFormatSet &gridFormats, const QColor &color);

// The cell's own right and bottom lines, inside the grid line space of lineWidth pixels that
// follows rect; a wider line grows into the cell.
void PaintCellBorders(QPainter &painter, const TCellInfo &cell, const QRect &rect, int lineWidth);

} // namespace mirume
