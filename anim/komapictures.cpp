// own
#include "anim/komapictures.h"

// lower layers
#include "core/exceptions.h"

// Qt
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

// std
#include <array>

namespace mirume {

namespace {

QImage DrawPicture(TKomaPicture picture)
{
    static const char *const Names[KomaPictureCount] = {"running1", "running2", "running3", "running4",
                                                        "running5", "tired1",   "tired2"};
    const bool running = picture <= Running5;
    const QSize size = running ? QSize(300, 263) : QSize(640, 453);
    QSvgRenderer renderer(QStringLiteral(":/anim/pictures/%1.svg").arg(QString::fromLatin1(Names[picture])));
    if (!renderer.isValid())
        throw Exception(std::string("キャラクターの画像を読み込めません: ") + Names[picture]);

    QImage drawn(size, QImage::Format_ARGB32);   // not premultiplied: straight colours below
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    // A bitmap has no partial transparency: the edge pixels that are mostly picture become
    // opaque, the rest become the transparent colour, so no background tint fringes the figure.
    QImage bitmap(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(bitmap.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int alpha = qAlpha(in[x]);
            if (alpha < 128) {
                out[x] = KomaTransparentColour;
            } else {
                out[x] = qRgb(qRed(in[x]), qGreen(in[x]), qBlue(in[x]));
                if (out[x] == KomaTransparentColour)
                    out[x] = qRgb(51, 100, 150);
            }
        }
    }
    return bitmap;
}

} // namespace

QImage KomaPictureBitmap(TKomaPicture picture)
{
    // Drawn once: every result tab makes its window, and with it the textures, again.
    static std::array<QImage, KomaPictureCount> drawn;
    if (picture < 0 || picture >= KomaPictureCount)
        throw Exception("キャラクターの画像番号が範囲外です。");
    if (drawn[picture].isNull())
        drawn[picture] = DrawPicture(picture);
    return drawn[picture];
}

} // namespace mirume
