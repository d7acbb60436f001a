// own
#include "ui/grid/cellcontrols.h"

// Qt
#include <QAbstractItemView>
#include <QColorDialog>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace mirume {

namespace {

// Implements a colour list, a centred check box and a radio button that leaves grouping to others.
// The colour list keeps an item for a custom colour at its end; picking it opens the colour
// dialog, and the chosen colour goes through SetSelected, which adds it to the list when it is not
// there yet. FLastIndex holds the last real colour selected, to which a cancelled dialog returns.
struct TNamedColor
{
    // Given as 0xRRGGBB with the alpha bits zero; QColor::fromRgb ignores them and makes the
    // colour opaque.
    QRgb Rgb;
    const char *Name;
};

// The sixteen colours of the standard palette, then the four extended system colours.
const TNamedColor KStandardColors[] = {
    {0x000000, "黒"},       {0x800000, "マルーン"}, {0x008000, "緑"},       {0x808000, "オリーブ"},
    {0x000080, "ネイビー"}, {0x800080, "紫"},       {0x008080, "ティール"}, {0x808080, "灰色"},
    {0xC0C0C0, "銀色"},     {0xFF0000, "赤"},       {0x00FF00, "ライム"},   {0xFFFF00, "黄"},
    {0x0000FF, "青"},       {0xFF00FF, "フクシア"}, {0x00FFFF, "アクア"},   {0xFFFFFF, "白"},
};
const TNamedColor KExtendedColors[] = {
    {0xC0DCC0, "マネーグリーン"},
    {0xA6CAF0, "スカイブルー"},
    {0xFFFBF0, "クリーム"},
    {0xA0A0A4, "ミディアムグレー"},
};
// The list drops down this many pixels at most.
constexpr int KDropDownHeight = 150;

QIcon Swatch(const QColor &color)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // The outline of drawRect reaches one pixel past the given width and height, so 15 by 11 runs
    // along the edge of the 16 by 12 pixmap.
    painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    return QIcon(pixmap);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TColorBox

TColorBox::TColorBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    for (const TNamedColor &c : KStandardColors)
        AddColor(QColor::fromRgb(c.Rgb), QString::fromUtf8(c.Name));
    for (const TNamedColor &c : KExtendedColors)
        AddColor(QColor::fromRgb(c.Rgb), QString::fromUtf8(c.Name));
    addItem(QStringLiteral("カスタム..."));
    // A font height of 14 gives rows of 18 pixels and 150 / 18 = 8 visible items.
    const int rowHeight = std::max(fontMetrics().height() + 4, 16);
    setMaxVisibleItems(std::max(1, KDropDownHeight / rowHeight));
    view()->setMaximumHeight(KDropDownHeight);
    setCurrentIndex(0);
    connect(this, &QComboBox::activated, this, &TColorBox::Activated);
    // The custom item is skipped, so passing over it neither reports a colour nor overwrites the
    // index to go back to.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index != CustomItemIndex()) {
            FLastIndex = index;
            emit ColorChanged(Selected());
        }
    });
}

QColor TColorBox::Selected() const
{
    // The custom item carries no data, so the result is an invalid colour while it, or nothing, is
    // selected.
    const QVariant data = itemData(currentIndex());
    return data.isValid() ? data.value<QColor>() : QColor();
}

void TColorBox::SetSelected(const QColor &color)
{
    for (int i = 0; i < CustomItemIndex(); ++i) {
        // rgb() leaves the alpha out, so colours differing only in transparency count as the same.
        if (itemData(i).value<QColor>().rgb() == color.rgb()) {
            setCurrentIndex(i);
            return;
        }
    }
    AddColor(color, color.name(QColor::HexRgb).toUpper(), CustomItemIndex());
    // The new colour took the custom item's place and pushed it down by one: with 20 colours, it
    // goes in at 20, the custom item moves to 21, and 20 is selected.
    setCurrentIndex(CustomItemIndex() - 1);
}

void TColorBox::AddColor(const QColor &color, const QString &name, int index)
{
    if (index < 0)
        addItem(Swatch(color), name, color);
    else
        insertItem(index, Swatch(color), name, color);
}

void TColorBox::Activated(int index)
{
    // Qt emits activated for user choices only, so the setCurrentIndex calls below cannot open the
    // dialog again.
    if (index != CustomItemIndex())
        return;
    const QColor previous = itemData(FLastIndex).value<QColor>();
    const QColor chosen = QColorDialog::getColor(previous, this, QStringLiteral("色の設定"));
    // Going back after a cancel changes the index, so ColorChanged fires once more with the old
    // colour.
    if (chosen.isValid())
        SetSelected(chosen);
    else
        setCurrentIndex(FLastIndex);
}

// ---------------------------------------------------------------------------------------------
// TCenterCheckBox

TCenterCheckBox::TCenterCheckBox(QWidget *parent) : QCheckBox(parent)
{
}

void TCenterCheckBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    int contentWidth = indicator.width();
    if (!text().isEmpty())
        contentWidth += style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this) +
                        fontMetrics().horizontalAdvance(text());
    // setLeft moves the left edge alone, so the width must be set after it. A bare indicator of 13
    // pixels in a width of 100 starts at 43; content wider than the control starts at 0.
    option.rect.setLeft(std::max(0, (width() - contentWidth) / 2));
    option.rect.setWidth(contentWidth);
    painter.drawControl(QStyle::CE_CheckBox, option);
}

bool TCenterCheckBox::hitButton(const QPoint &pos) const
{
    // The box is drawn away from where Qt's own hit test expects it, so the whole control takes
    // the click.
    return rect().contains(pos);
}

// ---------------------------------------------------------------------------------------------
// TGroupRadioButton

TGroupRadioButton::TGroupRadioButton(QWidget *parent) : QRadioButton(parent)
{
    // Qt would make every radio button of the grid one group; the grid groups them itself.
    setAutoExclusive(false);
}

} // namespace mirume
