// own
#include "ui/controls/emrdbllinebutton.h"

// Qt
#include <QFontMetrics>
#include <QPainter>

// std
#include <algorithm>

namespace mirume {

// Draws two centred caption lines, each in its own font and colour, over the face painted by the
// base class. paintEvent calls PaintFace and not the base's paintEvent, which would draw text() a
// second time. The second font starts as a copy of the button's font and does not follow later
// changes to it.
TEMRDblLineButton::TEMRDblLineButton(QWidget *parent)
    : TEMRDefaultButton(parent)
    , FFont2(font())
{
}

void TEMRDblLineButton::SetCaption2(const QString &caption)
{
    FCaption2 = caption;
    update();
}

void TEMRDblLineButton::SetFont2(const QFont &font)
{
    FFont2 = font;
    // sizeHint measures this font, so the layout has to ask for the size again.
    updateGeometry();
    update();
}

void TEMRDblLineButton::SetFontColor(const QColor &color)
{
    FFontColor = color;
    update();
}

void TEMRDblLineButton::SetFont2Color(const QColor &color)
{
    FFont2Color = color;
    update();
}

QSize TEMRDblLineButton::sizeHint() const
{
    const QFontMetrics fm1(font());
    const QFontMetrics fm2(FFont2);
    const int w = std::max(fm1.horizontalAdvance(text()), fm2.horizontalAdvance(FCaption2));
    return {w + 12, fm1.height() + fm2.height() + 8};
}

void TEMRDblLineButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintFace(painter);

    const QFontMetrics fm1(font());
    const QFontMetrics fm2(FFont2);
    // Centres both lines as one block: in a height of 48 with lines of 16 and 20, the first starts
    // at 6 and the second at 22, each one lower while pressed.
    const int top = (height() - fm1.height() - fm2.height()) / 2 + (isDown() ? 1 : 0);
    const int shift = isDown() ? 1 : 0;
    const QRect line1(shift, top, width(), fm1.height());
    const QRect line2(shift, top + fm1.height(), width(), fm2.height());

    auto drawLine = [&](const QRect &r, const QFont &f, const QColor &c, const QString &s) {
        painter.setFont(f);
        if (!isEnabled()) {
            // The white copy goes down first so that the grey text covers it where they overlap.
            painter.setPen(Qt::white);
            painter.drawText(r.translated(1, 1), Qt::AlignHCenter | Qt::AlignTop, s);
            painter.setPen(QColor(128, 128, 128));
        } else {
            painter.setPen(c.isValid() ? c : palette().color(QPalette::ButtonText));
        }
        painter.drawText(r, Qt::AlignHCenter | Qt::AlignTop, s);
    };
    drawLine(line1, font(), FFontColor, text());
    drawLine(line2, FFont2, FFont2Color, FCaption2);
}

} // namespace mirume
