// anim/scene/glscene.h — the small 3D layer the animation draws with: a hierarchy of frames, a
// camera frame with a perspective projection and a viewport, meshes attached to frames, one
// directional light, a background picture stretched over the whole viewport and camera-facing
// sprites queued for the next frame. It knows nothing of what it draws.
//
// Everything is made, drawn and destroyed while the same OpenGL context is current. The
// shaders keep to the GLSL that OpenGL 2.1 and Mesa's software renderer both run.
#pragma once

// own
#include "anim/scene/glframe.h"
#include "anim/scene/glmesh.h"
#include "anim/scene/gltexture.h"

// Qt
#include <QColor>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QPointF>
#include <QRect>

// std
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace mirume {

struct TGlProjection
{
    double ViewAngle = 0.8;  // radians, from the bottom to the top of the viewport
    double Aspect = 1;       // height ÷ width of the viewport
    double Near = 0.01;
    double Far = 10000;
};

// A directional light; the greys scale the vertex colours (diffuse and ambient) and the
// vertex specular colours.
struct TGlLight
{
    QVector3D Direction{1, 0, 0};   // where the light travels
    float Diffuse = 0.5f;
    float Specular = 0.6f;
    float Ambient = 0.5f;
    bool Enabled = true;
};

struct TGlGradient
{
    QColor Top, Bottom;
};

class TGlScene
{
public:
    // Compiles the shaders in the current context; throws with the compiler's log when the
    // context cannot run them.
    TGlScene();
    ~TGlScene();
    TGlScene(const TGlScene &) = delete;
    TGlScene &operator=(const TGlScene &) = delete;

public: // queries
    TGlFrame &Root() { return FRoot; }
    const TGlFrame &Root() const { return FRoot; }
    const QRect &Viewport() const { return FViewport; }
    // Where a point of a frame appears, in viewport pixels from the top-left; nothing for a
    // point behind the camera.
    std::optional<QPointF> Project(const TGlFrame &frame, const QVector3D &point) const;

public: // building
    TGlFrame &CreateFrame(const TGlFrame &parent);
    TGlMesh &CreateMesh(const TMeshData &mesh, const TGlFrame &frame);
    TGlTexture &CreateTexture(const QImage &picture, std::optional<QRgb> transparent = std::nullopt);
    void SetCamera(const TGlFrame &frame) { FCamera = &frame; }
    void SetProjection(const TGlProjection &projection) { FProjection = projection; }
    void SetViewport(const QRect &viewport) { FViewport = viewport; }
    void SetLight(const TGlLight &light) { FLight = light; }
    // Behind everything: the viewport shaded from one colour at its top to another at its
    // bottom, interpolated per pixel. A software renderer draws it several times faster than a
    // textured rectangle, and it costs about half of a frame otherwise.
    void SetBackground(std::optional<TGlGradient> gradient) { FBackground = gradient; }

public: // drawing
    // A rectangle of width × height centred on a point of a frame, facing the camera, drawn
    // in the next Render only. Pixels of alpha below one half are left out.
    void QueueSprite(const TGlTexture &texture, const TGlFrame &frame, const QVector3D &position, float width,
                     float height);
    // The part of the viewport that the meshes and the sprites queued so far cover, in
    // viewport pixels from the top-left, a pixel wider on every side than the corners fall;
    // the whole viewport when a corner lies behind the camera.
    QRect DrawnBounds() const;
    // Starts from the background (without one, from the colour) at depth 1, draws the opaque
    // triangles, the sprites and then the translucent triangles (far sides first), and
    // empties the queue.
    // With a part given (viewport pixels from the top-left), only the pixels within it change:
    // the rest of the target keeps what an earlier Render left there.
    void Render(const QColor &clear, std::optional<QRect> only = std::nullopt);

private:
    struct TSprite
    {
        const TGlTexture *Texture;
        QVector3D WorldPosition;
        float Width, Height;
    };

    std::array<QVector3D, 4> Corners(const TSprite &sprite) const;   // top-left, bottom-left, top-right, bottom-right
    QMatrix4x4 ViewMatrix() const;
    QMatrix4x4 ProjectionMatrix() const;
    void DrawMeshes(const QMatrix4x4 &viewProjection, bool translucent);
    void DrawTextured(const TGlTexture &texture, const QMatrix4x4 &matrix, const float (*corners)[5]);
    void DrawBackground(const TGlGradient &gradient);

    QOpenGLFunctions FGl;
    QOpenGLShaderProgram FLitProgram;
    QOpenGLShaderProgram FTexturedProgram;
    QOpenGLShaderProgram FGradientProgram;
    QOpenGLBuffer FQuad{QOpenGLBuffer::VertexBuffer};
    TGlFrame FRoot;
    const TGlFrame *FCamera = &FRoot;
    TGlProjection FProjection;
    QRect FViewport{0, 0, 1, 1};
    TGlLight FLight;
    std::optional<TGlGradient> FBackground;
    std::vector<std::unique_ptr<TGlFrame>> FFrames;
    std::vector<std::unique_ptr<TGlMesh>> FMeshes;
    std::vector<std::unique_ptr<TGlTexture>> FTextures;
    std::vector<TSprite> FSprites;
};

} // namespace mirume
