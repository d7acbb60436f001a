// own
#include "ui/grid/cellinfo.h"
#include "ui/grid/displayformat.h"
#include "ui/grid/drawgridex.h"

// Qt
#include <QApplication>
#include <QPalette>

namespace mirume {

TCellInfo::TCellInfo(TDrawGridEx *grid, int col, int row)
    : FGrid(grid), FCol(col), FRow(row), FDTFormatSet(grid->GridDTFormat())
{
}

QColor TCellInfo::Color() const
{
    return FGrid->BackgroundOf(*this);
}

QFont TCellInfo::Font() const
{
    return FFont.value_or(FGrid->font());
}

QColor TCellInfo::FontColor() const
{
    return FFontColor.value_or(FGrid->FontColor());
}

int TCellInfo::RightLineWidth() const
{
    return FRightLineWidth.value_or(FGrid->GridLineWidthEx());
}

int TCellInfo::BottomLineWidth() const
{
    return FBottomLineWidth.value_or(FGrid->GridLineWidthEx());
}

QColor TCellInfo::RightLineColor() const
{
    return FRightLineColor.value_or(FGrid->LineColorOf(FGrid->IsFixedCell(FCol, FRow)));
}

QColor TCellInfo::BottomLineColor() const
{
    return FBottomLineColor.value_or(FGrid->LineColorOf(FGrid->IsFixedCell(FCol, FRow)));
}

Qt::PenStyle TCellInfo::RightLineStyle() const
{
    return FRightLineStyle.value_or(FGrid->GridLineStyle());
}

Qt::PenStyle TCellInfo::BottomLineStyle() const
{
    return FBottomLineStyle.value_or(FGrid->GridLineStyle());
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

QString TCellInfo::DisplayText() const
{
    if (FDisplayFormat.isEmpty())
        return FText;
    const auto formatted = FormatDisplayValue(FDisplayFormat.toStdString(), FText.toStdString());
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
    if (Replace(FFont, font))
        Changed();
}

void TCellInfo::SetFontColor(const QColor &color)
{
    if (Replace(FFontColor, color))
        Changed();
}

void TCellInfo::SetDTFormatSet(TDTFormatSet formats)
{
    if (Replace(FDTFormatSet, formats))
        Changed();
}

void TCellInfo::SetRightLineWidth(int width)
{
    if (Replace(FRightLineWidth, std::max(0, width)))
        Changed();
}

void TCellInfo::SetBottomLineWidth(int width)
{
    if (Replace(FBottomLineWidth, std::max(0, width)))
        Changed();
}

void TCellInfo::SetRightLineColor(const QColor &color)
{
    if (Replace(FRightLineColor, color))
        Changed();
}

void TCellInfo::SetBottomLineColor(const QColor &color)
{
    if (Replace(FBottomLineColor, color))
        Changed();
}

void TCellInfo::SetRightLineStyle(Qt::PenStyle style)
{
    if (Replace(FRightLineStyle, style))
        Changed();
}

void TCellInfo::SetBottomLineStyle(Qt::PenStyle style)
{
    if (Replace(FBottomLineStyle, style))
        Changed();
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
    if (Replace(FDisplayFormat, format))
        Changed();
}

void TCellInfo::SetReadOnly(bool readOnly)
{
    if (Replace(FReadOnly, readOnly))
        Changed();
}

void TCellInfo::Changed()
{
    FMeasuredWidth = -1;
    FGrid->CellChanged({FCol, FRow});
}

void TCellInfo::Reset(bool keepLineColorAndStyle)
{
    FText.clear();
    FColor.reset();
    FFont.reset();
    FFontColor.reset();
    FDTFormatSet = {};
    FReadOnly = false;
    FRightLineWidth.reset();
    FBottomLineWidth.reset();
    if (!keepLineColorAndStyle) {
        FRightLineColor.reset();
        FBottomLineColor.reset();
        FRightLineStyle.reset();
        FBottomLineStyle.reset();
    }
}

QFont FontForFace(const QString &faceName, int pointSize)
{
    QFont font = QApplication::font();
    const QString face = faceName.trimmed();
    // The stored face of the fixed-pitch Japanese font, full-width or ASCII spelling.
    if (face == QStringLiteral("ＭＳ ゴシック") || face.compare(QStringLiteral("MS Gothic"), Qt::CaseInsensitive) == 0) {
        font.setFamilies({QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("monospace")});
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
    }
    if (pointSize > 0)
        font.setPointSize(pointSize);
    return font;
}

} // namespace mirume
