// own
#include "diagnosis/forms/balancex.h"

// lower layers
#include "diagnosis/charts/balancexpainter.h"

// Qt
#include <QPainter>

namespace mirume {

TBalanceX::TBalanceX(QWidget *parent) : QWidget(parent)
{
    // Qt no longer clears the background with this attribute, so PaintBalanceX has to cover the
    // whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FInfo.SetOwner([this] { update(); });
}

TBalanceX::~TBalanceX()
{
    // The callback captures this widget, so it is removed before FInfo and the QWidget base are
    // destroyed.
    FInfo.SetOwner({});
}

QColor TBalanceX::Color() const { return ColorFromRef(FInfo.Color()); }

void TBalanceX::SetColor(const QColor &color)
{
    FInfo.SetColor(ColorToRef(color));
    update();
}

void TBalanceX::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    PaintBalanceX(FInfo, painter, rect());
}

} // namespace mirume
