// own
#include "ui/grid/cellinfo.h"
#include "ui/grid/displayformat.h"
#include "ui/grid/drawgridex.h"

// Qt
#include <QApplication>
#include <QPalette>

namespace mirume {

// Lets one grid cell override the grid's look: queries for font, text colour and border lines
// return the cell's own value, or else ask the grid at that moment. Setters compare first, store,
// then go through Changed, which drops the measured width and tells the grid. Seldom-set values
// live in FRare, made when the first differing value arrives. Text takes another path: SetText
// hands it to the grid. Reset writes the fields directly, without Changed. The text formats start
// as a copy of the grid's, not as a link to them.
TCellInfo::TCellInfo(TDrawGridEx *grid, int col, int row)
    : FGrid(grid), FCol(col), FRow(row), FDTFormatSet(grid->GridDTFormat())
{
}

// FColor is not read here; the grid gets the whole cell and works out the background itself.
QColor TCellInfo::Color() const
{
    return FGrid->BackgroundOf(*this);
}

QFont TCellInfo::Font() const
{
    return Rare().Font.value_or(FGrid->font());
}

QColor TCellInfo::FontColor() const
{
    return Rare().FontColor.value_or(FGrid->FontColor());
}

int TCellInfo::RightLineWidth() const
{
    return Rare().RightLineWidth.value_or(FGrid->GridLineWidthEx());
}

int TCellInfo::BottomLineWidth() const
{
    return Rare().BottomLineWidth.value_or(FGrid->GridLineWidthEx());
}

QColor TCellInfo::RightLineColor() const
{
    return Rare().RightLineColor.value_or(FGrid->LineColorOf(FGrid->IsFixedCell(FCol, FRow)));
}

QColor TCellInfo::BottomLineColor() const
{
    return Rare().BottomLineColor.value_or(FGrid->LineColorOf(FGrid->IsFixedCell(FCol, FRow)));
}

Qt::PenStyle TCellInfo::RightLineStyle() const
{
    return Rare().RightLineStyle.value_or(FGrid->GridLineStyle());
}

Qt::PenStyle TCellInfo::BottomLineStyle() const
{
    return Rare().BottomLineStyle.value_or(FGrid->GridLineStyle());
}

namespace {

// A setter that leaves the value as it was changes nothing: no repaint, no sizing again, which
// a window setting the look of every row at each refresh would otherwise cause.
template <typename Field, typename Value>
bool Replace(Field &field, const Value &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

// Cells without FRare share one constant empty record, so reading an unset attribute never
// allocates.
const TCellInfo::TRare &TCellInfo::Rare() const
{
    static const TRare none;
    return FRare ? *FRare : none;
}

template <typename Field, typename Value>
void TCellInfo::SetRare(Field TRare::*field, const Value &value)
{
    // An unset optional equals no value, so a width of 1 is stored as the cell's own even when the
    // grid's width is 1 too; the cell then no longer follows the grid. An empty display format on
    // a cell without FRare does compare equal and allocates nothing.
    if (Rare().*field == value)
        return;
    if (!FRare)
        FRare = std::make_unique<TRare>();
    (*FRare).*field = value;
    Changed();
}

QString TCellInfo::DisplayText() const
{
    const QString &format = Rare().DisplayFormat;
    if (format.isEmpty())
        return FText;
    // A text the formatter gives no result for is shown unchanged rather than blanked.
    const auto formatted = FormatDisplayValue(format.toStdString(), FText.toStdString());
    return formatted ? QString::fromStdString(*formatted) : FText;
}

void TCellInfo::SetText(const QString &text)
{
    FGrid->StoreText({FCol, FRow}, text);
}

void TCellInfo::SetColor(const QColor &color)
{
    if (Replace(FColor, color))
        Changed();
}

void TCellInfo::SetFont(const QFont &font)
{
    SetRare(&TRare::Font, font);
}

void TCellInfo::SetFontColor(const QColor &color)
{
    SetRare(&TRare::FontColor, color);
}

void TCellInfo::SetDTFormatSet(TDTFormatSet formats)
{
    if (Replace(FDTFormatSet, formats))
        Changed();
}

// A negative width becomes 0, which is stored as the cell's own and so hides the grid's width; it
// does not mean unset.
void TCellInfo::SetRightLineWidth(int width)
{
    SetRare(&TRare::RightLineWidth, std::max(0, width));
}

void TCellInfo::SetBottomLineWidth(int width)
{
    SetRare(&TRare::BottomLineWidth, std::max(0, width));
}

void TCellInfo::SetRightLineColor(const QColor &color)
{
    SetRare(&TRare::RightLineColor, color);
}

void TCellInfo::SetBottomLineColor(const QColor &color)
{
    SetRare(&TRare::BottomLineColor, color);
}

void TCellInfo::SetRightLineStyle(Qt::PenStyle style)
{
    SetRare(&TRare::RightLineStyle, style);
}

void TCellInfo::SetBottomLineStyle(Qt::PenStyle style)
{
    SetRare(&TRare::BottomLineStyle, style);
}

void TCellInfo::SetCanSelect(bool canSelect)
{
    if (Replace(FCanSelect, canSelect))
        Changed();
}

void TCellInfo::SetImeMode(TImeMode mode)
{
    if (Replace(FImeMode, mode))
        Changed();
}

void TCellInfo::SetCellFrameStyle(TCellFrameStyle style)
{
    if (Replace(FCellFrameStyle, style))
        Changed();
}

void TCellInfo::SetDisplayFormat(const QString &format)
{
    SetRare(&TRare::DisplayFormat, format);
}

void TCellInfo::SetReadOnly(bool readOnly)
{
    if (Replace(FReadOnly, readOnly))
        Changed();
}

void TCellInfo::Changed()
{
    // The width is forgotten before the grid is told, so that anything the grid measures in
    // response starts afresh.
    FMeasuredWidth = -1;
    FGrid->CellChanged({FCol, FRow});
}

void TCellInfo::Reset(bool keepLineColorAndStyle)
{
    FText.clear();
    FColor.reset();
    FDTFormatSet = {};
    FReadOnly = false;
    if (!FRare)
        return;
    FRare->Font.reset();
    FRare->FontColor.reset();
    FRare->RightLineWidth.reset();
    FRare->BottomLineWidth.reset();
    // The line widths above go in either case; only line colours and styles can be kept.
    if (!keepLineColorAndStyle) {
        FRare->RightLineColor.reset();
        FRare->BottomLineColor.reset();
        FRare->RightLineStyle.reset();
        FRare->BottomLineStyle.reset();
    }
}

QFont FontForFace(const QString &faceName, int pointSize)
{
    QFont font = QApplication::font();
    // Blanks around the stored name would defeat the comparison below. Case is ignored for the
    // ASCII spelling only.
    const QString face = faceName.trimmed();
    // The stored face of the fixed-pitch Japanese font, full-width or ASCII spelling.
    if (face == QStringLiteral("ＭＳ ゴシック") || face.compare(QStringLiteral("MS Gothic"), Qt::CaseInsensitive) == 0) {
        font.setFamilies({QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("monospace")});
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
    }
    // FontForFace(name, 9) gives 9 points; 0 or -1 leaves the size that came with the application
    // font.
    if (pointSize > 0)
        font.setPointSize(pointSize);
    return font;
}

} // namespace mirume
