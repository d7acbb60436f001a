// own
#include "anim/scene/gltexture.h"

// lower layers
#include "core/exceptions.h"

namespace mirume {

// Uploads a picture as a linearly filtered, edge-clamped texture and owns the resulting id until
// destruction. The constructor passes the picture through Keyed first, so the bytes reaching
// glTexImage2D are tightly ordered R, G, B, A whatever the input format. Creation, upload and
// deletion go through the same borrowed function table, which must outlive the texture.
QImage TGlTexture::Keyed(const QImage &picture, std::optional<QRgb> transparent)
{
    QImage image = picture.convertToFormat(QImage::Format_RGBA8888);
    if (!transparent)
        return image;
    const QRgb key = *transparent & RGB_MASK;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<uchar *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            uchar *p = line + 4 * x;
            // qRgb sets alpha to 0xff, so the key gets the same alpha: 0x00ff00 matches bytes 0,
            // 255, 0 whatever their own alpha.
            if (qRgb(p[0], p[1], p[2]) == (key | 0xff000000u))
                p[0] = p[1] = p[2] = p[3] = 0;
        }
    }
    return image;
}

TGlTexture::TGlTexture(QOpenGLFunctions &gl, const QImage &picture, std::optional<QRgb> transparent) : FGl(gl)
{
    if (picture.isNull())
        throw Exception("テクスチャにする画像がありません。");
    const QImage image = Keyed(picture, transparent);
    // Drains errors left by earlier calls, so the check after the upload reports only this
    // texture's.
    while (FGl.glGetError() != GL_NO_ERROR) {
    }
    FWidth = image.width();
    FHeight = image.height();
    FGl.glGenTextures(1, &FId);
    FGl.glBindTexture(GL_TEXTURE_2D, FId);
    FGl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    FGl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, FWidth, FHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.constBits());
    FGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    FGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    FGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    FGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    FGl.glBindTexture(GL_TEXTURE_2D, 0);
    if (FGl.glGetError() != GL_NO_ERROR) {
        // A throwing constructor never reaches the destructor, so the id is released here.
        FGl.glDeleteTextures(1, &FId);
        throw Exception("テクスチャを作成できません。");
    }
}

TGlTexture::~TGlTexture()
{
    FGl.glDeleteTextures(1, &FId);
}

} // namespace mirume
