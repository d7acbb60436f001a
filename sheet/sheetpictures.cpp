// own
#include "sheet/sheetpictures.h"

// lower layers
#include "core/exceptions.h"

// Qt
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

// The resource lives in this static library; without this call the linker may drop it.
static void InitSheetResources() { Q_INIT_RESOURCE(sheetpictures); }

namespace mirume {

QImage RenderBalancePicture(TBalancePicture picture)
{
    InitSheetResources();
    const QString path = picture == TBalancePicture::Good ? QStringLiteral(":/sheet/velko_good.svg")
                                                          : QStringLiteral(":/sheet/velko_weight.svg");
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        throw Exception(std::string("結果シートの画像 ") + BalancePictureName(picture) + " を読み込めません。");
    QImage image(BalancePictureSize, BalancePictureSize, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, BalancePictureSize, BalancePictureSize));
    return image;
}

} // namespace mirume
