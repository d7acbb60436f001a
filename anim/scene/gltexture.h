// anim/scene/gltexture.h — a texture made from a picture, one colour of which may be made
// transparent. Made and destroyed while the scene's context is current.
#pragma once

// Qt
#include <QImage>
#include <QOpenGLFunctions>

// std
#include <optional>

namespace mirume {

class TGlTexture
{
public:
    // The picture's row 0 is the texture's top (texture coordinate v = 0).
    TGlTexture(QOpenGLFunctions &gl, const QImage &picture, std::optional<QRgb> transparent = std::nullopt);
    ~TGlTexture();
    TGlTexture(const TGlTexture &) = delete;
    TGlTexture &operator=(const TGlTexture &) = delete;

    // The picture as RGBA8888 with the transparent colour's pixels (alpha ignored) at alpha 0
    // and black, so filtering at the edges never brings that colour back.
    static QImage Keyed(const QImage &picture, std::optional<QRgb> transparent);

public: // queries
    GLuint Id() const { return FId; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }

private:
    QOpenGLFunctions &FGl;
    GLuint FId = 0;
    int FWidth = 0;
    int FHeight = 0;
};

} // namespace mirume
