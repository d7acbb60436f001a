// ui/grid/cellinfo.h — what one grid cell carries (text and look) and the small enumerations
// of the grid controls.
#pragma once

// own
#include "ui/controls/imemode.h"

// Qt
#include <QColor>
#include <QFont>
#include <QString>

// std
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

namespace mirume {

class TDrawGridEx;

// A set of the values of a small enumeration, one bit per value.
template <typename E>
class TEnumSet
{
public:
    constexpr TEnumSet() = default;
    constexpr TEnumSet(std::initializer_list<E> values)
    {
        for (E value : values)
            FBits |= Bit(value);
    }
    constexpr bool Contains(E value) const { return (FBits & Bit(value)) != 0; }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr TEnumSet &Include(E value) { FBits |= Bit(value); return *this; }
    constexpr TEnumSet &Exclude(E value) { FBits &= ~Bit(value); return *this; }
    constexpr bool operator==(const TEnumSet &) const = default;

private:
    static constexpr std::uint32_t Bit(E value) { return std::uint32_t{1} << static_cast<unsigned>(value); }
    std::uint32_t FBits = 0;
};

// Text placement in a cell. Of the horizontal values the first present wins (none: left), of
// the vertical ones likewise (none: top). dtEven spreads the characters of a line that fits
// from edge to edge; dtEvenBFSpace also leaves the same gap before the first and after the last.
enum class TDTFormat { dtLeft, dtCenter, dtRight, dtVBottom, dtVMid, dtVTop, dtMultiLine,
                       dtPathEllipses, dtEven, dtEvenBFSpace };
using TDTFormatSet = TEnumSet<TDTFormat>;

enum class TCellFrameStyle { cfsDefault, cfsButton, cfsNoFrame };

// Options beyond the usual grid ones. Column / row range selection: goeFixedColsRangeSel
// selects whole columns from the header row, goeFixedRowsRangeSel whole rows from the fixed
// column; goeColsRangeSel / goeRowsRangeSel widen every selection to whole columns / rows.
enum class TOptionEx { goeFixedColsRangeSel, goeFixedRowsRangeSel, goeColsRangeSel, goeRowsRangeSel,
                       goeOnExitChangeText, goeInvisibleHighlight, goeCanSelectMove,
                       goeCellDownNeedDblClk, goeStrongSelectedColRow };
using TOptionsEx = TEnumSet<TOptionEx>;

// The usual grid options this grid honours.
enum class TGridOption { goRangeSelect, goDrawFocusSelected, goRowSizing, goColSizing, goEditing,
                         goTabs, goRowSelect, goAlwaysShowEditor };
using TGridOptions = TEnumSet<TGridOption>;

enum class TFixedDispStyle { dsButton, dsCell };
enum class TSendKey { skNone, skLeft, skUp, skRight, skDown, skHome, skEnd };
enum class TNoDrawItem { ndiBackColor, ndiText };
using TNoDrawItems = TEnumSet<TNoDrawItem>;
enum class TGridDrawStateItem { gdSelected, gdFocused, gdFixed };
using TGridDrawState = TEnumSet<TGridDrawStateItem>;

// Every cell margin in pixels, between the cell's border and its text.
struct TDrawGridExMargin
{
    std::int16_t LeftMargin = 2;
    std::int16_t TopMargin = 2;
    std::int16_t RightMargin = 2;
    std::int16_t BottomMargin = 2;
    bool operator==(const TDrawGridExMargin &) const = default;
};

// One cell. Attributes left unset follow the grid (its colour, fixed colour, font, lines), so
// changing the grid's defaults later changes every cell that never set its own. Setters
// repaint the cell; the text goes through the grid so that its change events fire.
class TCellInfo
{
public:
    using TChangeEvent = std::function<void(TCellInfo *sender, int col, int row, QString &text)>;

    TCellInfo(TDrawGridEx *grid, int col, int row);

public: // events, fired before the grid's own OnChanging / OnChanged
    TChangeEvent OnChanging;
    TChangeEvent OnChanged;

public: // queries
    TDrawGridEx *Grid() const { return FGrid; }
    int Col() const { return FCol; }
    int Row() const { return FRow; }
    const QString &Text() const { return FText; }
    QColor Color() const;                      // the colour the cell is drawn in when not selected
    bool HasOwnColor() const { return FColor.has_value(); }
    QFont Font() const;
    QColor FontColor() const;
    TDTFormatSet DTFormatSet() const { return FDTFormatSet; }
    int RightLineWidth() const;
    int BottomLineWidth() const;
    QColor RightLineColor() const;
    QColor BottomLineColor() const;
    Qt::PenStyle RightLineStyle() const;
    Qt::PenStyle BottomLineStyle() const;
    bool CanSelect() const { return FCanSelect; }
    TImeMode ImeMode() const { return FImeMode; }
    TCellFrameStyle CellFrameStyle() const { return FCellFrameStyle; }
    const QString &DisplayFormat() const { return Rare().DisplayFormat; }
    bool ReadOnly() const { return FReadOnly; }
    // The text as drawn: formatted by DisplayFormat when that is set and the text is a number.
    QString DisplayText() const;

public: // commands
    void SetText(const QString &text);
    void SetColor(const QColor &color);
    void SetFont(const QFont &font);
    void SetFontColor(const QColor &color);
    void SetDTFormatSet(TDTFormatSet formats);
    void SetRightLineWidth(int width);
    void SetBottomLineWidth(int width);
    void SetRightLineColor(const QColor &color);
    void SetBottomLineColor(const QColor &color);
    void SetRightLineStyle(Qt::PenStyle style);
    void SetBottomLineStyle(Qt::PenStyle style);
    void SetCanSelect(bool canSelect);
    void SetImeMode(TImeMode mode);
    void SetCellFrameStyle(TCellFrameStyle style);
    void SetDisplayFormat(const QString &format);
    void SetReadOnly(bool readOnly);

private:
    friend class TDrawGridEx;
    void Changed();
    // ClearCells: back to the grid's look; selection, input method and frame stay.
    void Reset(bool keepLineColorAndStyle);

    // What few cells set: a font and text colour of their own, lines, a display format. Kept
    // apart, so that a cell setting none of them (most of a long master's 500,000) pays one
    // pointer instead of some 140 bytes.
    struct TRare
    {
        std::optional<QFont> Font;
        std::optional<QColor> FontColor;
        std::optional<int> RightLineWidth;
        std::optional<int> BottomLineWidth;
        std::optional<QColor> RightLineColor;
        std::optional<QColor> BottomLineColor;
        std::optional<Qt::PenStyle> RightLineStyle;
        std::optional<Qt::PenStyle> BottomLineStyle;
        QString DisplayFormat;
    };
    // The cell's own, or one with nothing set.
    const TRare &Rare() const;
    // Stores value in a field of the cell's own (made on first use) and repaints, unless the
    // cell already has that value.
    template <typename Field, typename Value>
    void SetRare(Field TRare::*field, const Value &value);

    TDrawGridEx *FGrid;
    int FCol;
    int FRow;
    QString FText;
    std::optional<QColor> FColor;
    TDTFormatSet FDTFormatSet;
    bool FCanSelect = true;
    TImeMode FImeMode = TImeMode::imDontCare;
    TCellFrameStyle FCellFrameStyle = TCellFrameStyle::cfsDefault;
    bool FReadOnly = false;
    std::unique_ptr<TRare> FRare;
    // The width of the display text as last measured for fitting its column; any change of the
    // cell forgets it, and a text that differs from the measured one is measured again.
    mutable QString FMeasuredText;
    mutable int FMeasuredWidth = -1;
};

// The font a window's stored face name stands for here: "ＭＳ ゴシック" (and its ASCII spelling)
// becomes a monospaced Japanese font, anything else the desktop's UI font. A size of 0 or less
// keeps the UI font's size.
QFont FontForFace(const QString &faceName, int pointSize = 0);

} // namespace mirume
