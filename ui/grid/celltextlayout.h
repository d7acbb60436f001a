// ui/grid/celltextlayout.h — how a cell's text lies in its area. Painting and the automatic
// row height both ask here, so a row is always as tall as the text it paints.
#pragma once

// own
#include "ui/grid/cellinfo.h"

// Qt
#include <QString>

class QFontMetrics;

namespace mirume {

// The formats that apply to a cell: its own, else the grid's.
TDTFormatSet EffectiveDTFormats(const TDTFormatSet &cellFormats, const TDTFormatSet &gridFormats);

// The text with every CR LF and lone CR as LF.
QString NormalisedCellText(QString text);

// Qt's text flags for the formats: the vertical and horizontal alignment, and for a
// multi-line cell wrapping anywhere, so a run without blanks breaks where the width ends.
// dtEven and dtEvenBFSpace align left here; their spacing is the painter's.
int CellTextFlags(const TDTFormatSet &formats);

// The height in pixels the text needs when laid out with those flags in width pixels
// (margins excluded); one line for an empty text.
int CellTextHeight(const QFontMetrics &metrics, const QString &text, int width, const TDTFormatSet &formats);

} // namespace mirume
