// own
#include "media/komapicture.h"

// lower layers
#include "core/exceptions.h"
#include "diagnosis/balancexinfo.h"
#include "diagnosis/charts/balancexpainter.h"

// Qt
#include <QBuffer>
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
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A light compression: the picture is mostly flat colour, and the workbook is zipped again.
    if (!image.save(&buffer, "PNG", 80)) throw Exception("こまの図を画像にできませんでした。");
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace mirume
