// own
#include "media/komapicture.h"

// lower layers
#include "diagnosis/balancexinfo.h"
#include "diagnosis/charts/balancexpainter.h"
#include "report/layout/imagecodec.h"

// Qt
#include <QImage>
#include <QPainter>

namespace mirume {

std::string BalanceXPng(const TBalanceXInfo &chart, int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        PaintBalanceX(chart, painter, QRect(0, 0, size, size));
    }
    return EncodeImage(image, TImageFormat::Png);
}

} // namespace mirume
