// own
#include "ui/controls/emrdefaultbutton.h"

// Qt
#include <QEnterEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace mirume {

// Paints a button's face through the current style and its caption by hand. paintEvent calls
// PaintFace first and draws the text on top, and subclasses can reuse PaintFace under captions of
// their own. The colour and alignment setters store the value and ask for a repaint.
TEMRDefaultButton::TEMRDefaultButton(QWidget *parent)
    : QAbstractButton(parent)
{
}

void TEMRDefaultButton::SetColor(const QColor &color)
{
    FColor = color;
    update();
}

void TEMRDefaultButton::SetAlignment(Qt::Alignment alignment)
{
    FAlignment = alignment;
    update();
}

QSize TEMRDefaultButton::sizeHint() const
{
    // An empty caption is measured as "X", so the button keeps the height of one line of text.
    const QSize caption = fontMetrics().size(Qt::TextSingleLine, text().isEmpty() ? QStringLiteral("X") : text());
    return {caption.width() + 16, caption.height() + 10};
}

void TEMRDefaultButton::PaintFace(QPainter &painter)
{
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    if (isChecked())
        opt.state |= QStyle::State_On;
    // Only the option's copy of the palette is changed; the widget's own palette stays as it is.
    if (FColor.isValid())
        opt.palette.setColor(QPalette::Button, FColor);
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &opt, &painter, this);
}

void TEMRDefaultButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintFace(painter);
    // The caption moves one pixel right and down while the button is held.
    const QRect area = rect().adjusted(4, 2, -4, -2).translated(isDown() ? QPoint(1, 1) : QPoint());
    if (!isEnabled()) {
        // Engraved look of a disabled caption: a white copy one pixel down and right.
        painter.setPen(Qt::white);
        painter.drawText(area.translated(1, 1), int(FAlignment | Qt::AlignVCenter), text());
        painter.setPen(QColor(128, 128, 128));
    } else {
        painter.setPen(palette().color(QPalette::ButtonText));
    }
    // Drawn last, over the white copy when disabled, in the pen chosen above.
    painter.drawText(area, int(FAlignment | Qt::AlignVCenter), text());
}

void TEMRDefaultButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    emit OnMouseEnter();
}

void TEMRDefaultButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    emit OnMouseLeave();
}

} // namespace mirume
