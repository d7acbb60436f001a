// ui/grid/celltextlayout.h — how a cell's text lies in its area. Painting and the automatic
// row height both ask here, so a row is always as tall as the text it paints.
#pragma once

// own
#include "ui/grid/cellinfo.h"

// Qt
#include <QString>

class QFontMetrics;
class QSize;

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

// The width in pixels of the text's widest line (margins excluded): what a column needs to show
// it without an ellipsis.
int CellTextWidth(const QFontMetrics &metrics, const QString &text);

// True when the painter would show the text cut in an area of that size (margins excluded): a
// single-line cell's line wider than the area ends in an ellipsis, and lines past the area's
// bottom are not seen. A single line is never counted cut by its height, as it is drawn whole
// where the margins leave it a pixel short.
bool CellTextCut(const QFontMetrics &metrics, const QString &text, const QSize &area, const TDTFormatSet &formats);

} // namespace mirume
