// own
#include "anim/scene/glscene.h"

// lower layers
#include "core/exceptions.h"

// Qt
#include <QOpenGLContext>

// std
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>

namespace mirume {

namespace {

// Colours arrive as the bytes of a little-endian 0xAARRGGBB word: B, G, R, A.
static_assert(std::endian::native == std::endian::little);

// Lit per vertex, as fixed-function lighting did, which keeps the software renderer fast.
const char *const LitVertexShader = R"(
attribute vec3 aPosition;
attribute vec3 aNormal;
attribute vec4 aDiffuse;
attribute vec4 aSpecular;
uniform mat4 uModelViewProjection;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec3 uEye;
uniform vec3 uLightDirection;
uniform float uLightDiffuse;
uniform float uLightSpecular;
uniform float uLightAmbient;
uniform float uLightOn;
uniform float uPower;
varying vec4 vColour;
void main()
{
    vec4 diffuse = aDiffuse.zyxw;
    vec3 specular = aSpecular.zyx;
    vec3 world = (uModel * vec4(aPosition, 1.0)).xyz;
    vec3 n = normalize(uNormalMatrix * aNormal);
    vec3 toLight = -normalize(uLightDirection);
    float d = max(dot(n, toLight), 0.0);
    vec3 h = normalize(toLight + normalize(uEye - world));
    float s = d > 0.0 ? pow(max(dot(n, h), 0.0), uPower) : 0.0;
    vec3 lit = diffuse.rgb * (uLightAmbient + uLightDiffuse * d) + specular * (uLightSpecular * s);
    vColour = vec4(mix(diffuse.rgb, lit, uLightOn), diffuse.a);
    gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
}
)";

// Shared by the lit and the gradient programs: both vertex shaders hand over a finished colour in
// vColour, so nothing is left here but passing on the interpolated value.
const char *const LitFragmentShader = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec4 vColour;
void main()
{
    gl_FragColor = vColour;
}
)";

const char *const TexturedVertexShader = R"(
attribute vec3 aPosition;
attribute vec2 aTexCoord;
uniform mat4 uMatrix;
varying vec2 vTexCoord;
void main()
{
    vTexCoord = aTexCoord;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// Alpha acts as a cut-out rather than as blending: a discarded pixel writes neither colour nor
// depth, and a kept one is written fully opaque. That lets sprites be drawn with depth writes on
// and in any order.
const char *const TexturedFragmentShader = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D uTexture;
varying vec2 vTexCoord;
void main()
{
    vec4 colour = texture2D(uTexture, vTexCoord);
    if (colour.a < 0.5)
        discard;
    gl_FragColor = vec4(colour.rgb, 1.0);
}
)";

// Positions are already in clip space, so no matrix is needed. With z and w both 1 every pixel
// lands at depth 1, the far plane, which Render relies on to reset the depth buffer.
const char *const GradientVertexShader = R"(
attribute vec2 aPosition;
attribute vec4 aDiffuse;
varying vec4 vColour;
void main()
{
    vColour = aDiffuse;
    gl_Position = vec4(aPosition, 1.0, 1.0);
}
)";

// Fixed attribute slots, the same for all three programs, so the drawing code can set up vertex
// arrays without asking each program for its locations.
enum TAttribute : GLuint { Position = 0, Normal, Diffuse, Specular, TexCoord };

// Floats per corner: x y z u v of a textured rectangle, x y r g b a of the background.
constexpr int QuadFloats = 4 * 6;

enum class TProgramKind { Lit, Textured, Gradient };

// Compiles and links one program. The kind decides which attribute names are bound, since the
// shaders share aPosition but differ in the rest. Either failure throws with the program's log.
void Build(QOpenGLShaderProgram &program, const char *vertex, const char *fragment, TProgramKind kind)
{
    if (!program.addShaderFromSourceCode(QOpenGLShader::Vertex, vertex)
        || !program.addShaderFromSourceCode(QOpenGLShader::Fragment, fragment)) {
        throw Exception("3D描画のシェーダーをコンパイルできません: " + program.log().trimmed().toStdString());
    }
    // Attribute locations take effect at link time, so every binding has to come before link().
    program.bindAttributeLocation("aPosition", Position);
    if (kind == TProgramKind::Lit) {
        program.bindAttributeLocation("aNormal", Normal);
        program.bindAttributeLocation("aSpecular", Specular);
    }
    if (kind != TProgramKind::Textured)
        program.bindAttributeLocation("aDiffuse", Diffuse);
    else
        program.bindAttributeLocation("aTexCoord", TexCoord);
    if (!program.link())
        throw Exception("3D描画のシェーダーをリンクできません: " + program.log().trimmed().toStdString());
}

} // namespace

// Needs a current context before anything else, because loading the OpenGL functions, compiling
// and creating the buffer all act on it. Any failure throws, so a constructed scene has its three
// programs and the quad buffer ready.
TGlScene::TGlScene()
{
    if (!QOpenGLContext::currentContext())
        throw Exception("OpenGLのコンテキストがありません。");
    FGl.initializeOpenGLFunctions();
    Build(FLitProgram, LitVertexShader, LitFragmentShader, TProgramKind::Lit);
    Build(FTexturedProgram, TexturedVertexShader, TexturedFragmentShader, TProgramKind::Textured);
    Build(FGradientProgram, GradientVertexShader, LitFragmentShader, TProgramKind::Gradient);
    if (!FQuad.create())
        throw Exception("3D描画のバッファを作成できません。");
    FQuad.setUsagePattern(QOpenGLBuffer::DynamicDraw);
    FQuad.bind();
    // Sized for the larger of its two uses: the background takes 4 × 6 floats (96 bytes), a sprite
    // 4 × 5 (80 bytes). Later writes only replace the contents, so a wider corner layout would
    // need a larger QuadFloats.
    FQuad.allocate(int(QuadFloats * sizeof(float)));
    FQuad.release();
}

// Members go in reverse order of declaration: textures and meshes before the frames that meshes
// refer to, and all of them before FGl, which the textures hold by reference. Keep that order in
// the class.
TGlScene::~TGlScene() = default;

// The scene owns the frame. Holding it through a unique_ptr keeps the returned reference valid
// when the vector grows, which matters because meshes, the camera and child frames are given its
// address.
TGlFrame &TGlScene::CreateFrame(const TGlFrame &parent)
{
    FFrames.push_back(std::make_unique<TGlFrame>(&parent));
    return *FFrames.back();
}

TGlMesh &TGlScene::CreateMesh(const TMeshData &mesh, const TGlFrame &frame)
{
    FMeshes.push_back(std::make_unique<TGlMesh>(mesh, frame));
    return *FMeshes.back();
}

TGlTexture &TGlScene::CreateTexture(const QImage &picture, std::optional<QRgb> transparent)
{
    FTextures.push_back(std::make_unique<TGlTexture>(FGl, picture, transparent));
    return *FTextures.back();
}

QMatrix4x4 TGlScene::ViewMatrix() const
{
    // The camera frame's axes are orthonormal, so its inverse is exact.
    return FCamera->WorldMatrix().inverted();
}

// Maps z = Near to depth −1 and z = Far to +1 after the division by w, which is the view-space z
// itself. With Near 1 and Far 3 the third row is 2z − 3: z = 1 gives −1 / 1 = −1, z = 3 gives 3 /
// 3 = 1. Near must be above zero and differ from Far.
QMatrix4x4 TGlScene::ProjectionMatrix() const
{
    // Depth grows away from the viewer, so z is not negated as OpenGL's own convention would.
    const double ys = 1 / std::tan(FProjection.ViewAngle / 2);
    // Aspect is height ÷ width, so it multiplies here: a viewport twice as wide as high (0.5)
    // halves the horizontal scale and keeps shapes undistorted.
    const double xs = ys * FProjection.Aspect;
    const double n = FProjection.Near, f = FProjection.Far;
    return QMatrix4x4(float(xs), 0, 0, 0,
                      0, float(ys), 0, 0,
                      0, 0, float((f + n) / (f - n)), float(-2 * f * n / (f - n)),
                      0, 0, 1, 0);
}

std::optional<QPointF> TGlScene::Project(const TGlFrame &frame, const QVector3D &point) const
{
    // Read from right to left: frame to world, world to camera, camera to clip space. Here w is
    // the distance along the viewing axis, so zero or less means the point is not in front of the
    // camera and cannot be divided through.
    const QVector4D clip = ProjectionMatrix() * ViewMatrix() * frame.WorldMatrix() * QVector4D(point, 1);
    if (clip.w() <= 0)
        return std::nullopt;
    const double x = (clip.x() / clip.w() + 1) / 2 * FViewport.width();
    // Clip space has y upwards and pixels count downwards, hence the subtraction: in a viewport
    // 100 high, y / w = 1 gives row 0 and −1 gives row 100. The viewport's own offset is not
    // added, and points outside it are still returned.
    const double y = (1 - clip.y() / clip.w()) / 2 * FViewport.height();
    return QPointF(x, y);
}

// The world position is fixed now, so moving the frame afterwards does not move the sprite, while
// the camera is read only when drawing. The texture is kept by address and must live until Render
// has emptied the queue.
void TGlScene::QueueSprite(const TGlTexture &texture, const TGlFrame &frame, const QVector3D &position, float width,
                           float height)
{
    FSprites.push_back({&texture, frame.WorldMatrix().map(position), width, height});
}

// Draws four corners of x y z u v as a triangle strip, in the order top-left, bottom-left,
// top-right, bottom-right. The caller sets depth, blending and culling.
void TGlScene::DrawTextured(const TGlTexture &texture, const QMatrix4x4 &matrix, const float (*corners)[5])
{
    FQuad.bind();
    FQuad.write(0, corners, int(4 * 5 * sizeof(float)));
    FTexturedProgram.bind();
    FTexturedProgram.setUniformValue("uMatrix", matrix);
    FTexturedProgram.setUniformValue("uTexture", 0);
    FGl.glActiveTexture(GL_TEXTURE0);
    FGl.glBindTexture(GL_TEXTURE_2D, texture.Id());
    FGl.glEnableVertexAttribArray(Position);
    FGl.glEnableVertexAttribArray(TexCoord);
    // The null pointer and the offset below count from the start of the buffer bound at this
    // moment, so FQuad must still be bound here.
    FGl.glVertexAttribPointer(Position, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    FGl.glVertexAttribPointer(TexCoord, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                              reinterpret_cast<const void *>(3 * sizeof(float)));
    FGl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    FGl.glDisableVertexAttribArray(Position);
    FGl.glDisableVertexAttribArray(TexCoord);
    FGl.glBindTexture(GL_TEXTURE_2D, 0);
    FTexturedProgram.release();
    FQuad.release();
}

void TGlScene::DrawBackground(const TGlGradient &gradient)
{
    const auto corner = [](float x, float y, const QColor &c) {
        return std::array<float, 6>{x, y, float(c.redF()), float(c.greenF()), float(c.blueF()), 1.0f};
    };
    // Both corners of an edge share a colour, so the strip interpolates from top to bottom only.
    // The gradient's own alpha is ignored, and every corner gets 1.
    const std::array<std::array<float, 6>, 4> corners = {corner(-1, 1, gradient.Top), corner(-1, -1, gradient.Bottom),
                                                         corner(1, 1, gradient.Top), corner(1, -1, gradient.Bottom)};
    static_assert(sizeof corners == QuadFloats * sizeof(float));
    FQuad.bind();
    FQuad.write(0, corners.data(), int(sizeof corners));
    FGradientProgram.bind();
    FGl.glEnableVertexAttribArray(Position);
    FGl.glEnableVertexAttribArray(Diffuse);
    FGl.glVertexAttribPointer(Position, 2, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    FGl.glVertexAttribPointer(Diffuse, 4, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                              reinterpret_cast<const void *>(2 * sizeof(float)));
    FGl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    FGl.glDisableVertexAttribArray(Position);
    FGl.glDisableVertexAttribArray(Diffuse);
    FGradientProgram.release();
    FQuad.release();
}

// One pass over all meshes in creation order, called by Render once for the opaque triangles and
// once for the translucent ones. Blending and depth writes are set by the caller; culling is
// switched here and left off.
void TGlScene::DrawMeshes(const QMatrix4x4 &viewProjection, bool translucent)
{
    FLitProgram.bind();
    // The camera frame's fourth column is its origin in the world, the point the shader measures
    // highlights from.
    FLitProgram.setUniformValue("uEye", FCamera->WorldMatrix().column(3).toVector3D());
    FLitProgram.setUniformValue("uLightDirection", FLight.Direction);
    FLitProgram.setUniformValue("uLightDiffuse", FLight.Diffuse);
    FLitProgram.setUniformValue("uLightSpecular", FLight.Specular);
    FLitProgram.setUniformValue("uLightAmbient", FLight.Ambient);
    FLitProgram.setUniformValue("uLightOn", FLight.Enabled ? 1.0f : 0.0f);
    for (const int attribute : {Position, Normal, Diffuse, Specular})
        FGl.glEnableVertexAttribArray(GLuint(attribute));
    for (const auto &mesh : FMeshes) {
        const int count = translucent ? mesh->TranslucentIndexCount() : mesh->OpaqueIndexCount();
        if (count == 0)
            continue;
        const QMatrix4x4 model = mesh->Frame().WorldMatrix();
        FLitProgram.setUniformValue("uModelViewProjection", viewProjection * model);
        FLitProgram.setUniformValue("uModel", model);
        // Normals need the inverse transpose of the model matrix to stay perpendicular to the
        // surface when a frame scales unevenly.
        FLitProgram.setUniformValue("uNormalMatrix", model.normalMatrix());
        FLitProgram.setUniformValue("uPower", mesh->SpecularPower());
        mesh->Vertices().bind();
        mesh->Indices().bind();
        const auto at = [](std::size_t offset) { return reinterpret_cast<const void *>(offset); };
        FGl.glVertexAttribPointer(Position, 3, GL_FLOAT, GL_FALSE, sizeof(TMeshVertex), at(offsetof(TMeshVertex, Position)));
        FGl.glVertexAttribPointer(Normal, 3, GL_FLOAT, GL_FALSE, sizeof(TMeshVertex), at(offsetof(TMeshVertex, Normal)));
        // GL_TRUE scales the bytes to 0 … 1. The word 0x80FF0000 lies in memory as 00 00 FF 80 and
        // arrives as (0, 0, 1, 0.5); the shader's zyxw turns it into red at half alpha.
        FGl.glVertexAttribPointer(Diffuse, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TMeshVertex), at(offsetof(TMeshVertex, Diffuse)));
        FGl.glVertexAttribPointer(Specular, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TMeshVertex), at(offsetof(TMeshVertex, Specular)));
        // Translucent indices follow the opaque ones in the same buffer. The draw call wants a
        // byte offset, so 300 opaque indices of two bytes put the translucent ones at byte 600.
        const std::size_t first = translucent ? std::size_t(mesh->OpaqueIndexCount()) : 0;
        if (translucent) {
            // Far sides first, then near sides: each translucent mesh is seen through itself
            // in the right order, as long as it is convex seen from the camera.
            FGl.glEnable(GL_CULL_FACE);
            FGl.glCullFace(GL_FRONT);
            FGl.glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, at(first * sizeof(std::uint16_t)));
            FGl.glCullFace(GL_BACK);
            FGl.glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, at(first * sizeof(std::uint16_t)));
            FGl.glDisable(GL_CULL_FACE);
        } else {
            if (mesh->BackFacesHidden()) {
                FGl.glEnable(GL_CULL_FACE);
                FGl.glCullFace(GL_BACK);
            }
            FGl.glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, at(first));
            // Switched off for every mesh, so a mesh with hidden back faces does not affect the
            // next one or the sprites.
            FGl.glDisable(GL_CULL_FACE);
        }
        mesh->Indices().release();
        mesh->Vertices().release();
    }
    for (const int attribute : {Position, Normal, Diffuse, Specular})
        FGl.glDisableVertexAttribArray(GLuint(attribute));
    FLitProgram.release();
}

// Builds the rectangle from the camera's own right and up axes, which makes it face the camera
// whatever the frame's rotation. Used by both drawing and DrawnBounds, so the two agree on a
// sprite's extent.
std::array<QVector3D, 4> TGlScene::Corners(const TSprite &sprite) const
{
    const QMatrix4x4 camera = FCamera->WorldMatrix();
    const QVector3D x = camera.column(0).toVector3D() * (sprite.Width / 2);
    const QVector3D y = camera.column(1).toVector3D() * (sprite.Height / 2);
    return {sprite.WorldPosition - x + y, sprite.WorldPosition - x - y, sprite.WorldPosition + x + y,
            sprite.WorldPosition + x - y};
}

// Projects each mesh corner and queued sprite corner and grows a box round them. Render empties
// the sprite queue, so this has to be asked before it, with the same camera, projection and
// viewport.
QRect TGlScene::DrawnBounds() const
{
    const QRect whole(QPoint(0, 0), FViewport.size());
    const QMatrix4x4 viewProjection = ProjectionMatrix() * ViewMatrix();
    // The box starts inside out, so the first point sets both sides; if nothing is added it stays
    // that way and the result is an empty rectangle.
    double left = whole.width(), top = whole.height(), right = 0, bottom = 0;
    // A triangle's pixels lie within the box of its projected corners.
    const auto add = [&](const QMatrix4x4 &matrix, const QVector3D &point) {
        const QVector4D clip = matrix * QVector4D(point, 1);
        if (clip.w() <= 0)
            return false;
        const double x = (clip.x() / clip.w() + 1) / 2 * whole.width();
        const double y = (1 - clip.y() / clip.w()) / 2 * whole.height();
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        return true;
    };
    for (const auto &mesh : FMeshes) {
        const QMatrix4x4 matrix = viewProjection * mesh->Frame().WorldMatrix();
        for (const QVector3D &point : mesh->Positions()) {
            if (!add(matrix, point))
                return whole;
        }
    }
    for (const TSprite &sprite : FSprites) {
        for (const QVector3D &corner : Corners(sprite)) {
            if (!add(viewProjection, corner))
                return whole;
        }
    }
    if (right < left || bottom < top)
        return {};
    // QRect includes both its corner points. Edges at 10.4 and 20.2 become columns 9 to 22:
    // rounded outwards, then one pixel more for the margin.
    const QRect box(QPoint(int(std::floor(left)) - 1, int(std::floor(top)) - 1),
                    QPoint(int(std::ceil(right)) + 1, int(std::ceil(bottom)) + 1));
    return box & whole;
}

void TGlScene::Render(const QColor &clear, std::optional<QRect> only)
{
    FGl.glViewport(FViewport.x(), FViewport.y(), FViewport.width(), FViewport.height());
    if (only) {
        // OpenGL counts rows from the bottom.
        const QRect part = *only & QRect(QPoint(0, 0), FViewport.size());
        // The scissor limits glClear as well as drawing, so it has to be on before the background.
        // In a viewport 100 high, a part at row 10 and 20 high starts 100 − 10 − 20 = 70 rows
        // above the viewport's bottom.
        FGl.glEnable(GL_SCISSOR_TEST);
        FGl.glScissor(FViewport.x() + part.x(), FViewport.y() + FViewport.height() - part.y() - part.height(),
                      part.width(), part.height());
    }
    // Seen from the front, corners that turn outwards by the right-hand rule run clockwise
    // on the screen, because depth grows away from the viewer.
    FGl.glFrontFace(GL_CW);
    FGl.glDisable(GL_CULL_FACE);
    FGl.glDisable(GL_BLEND);
    // glClear leaves the depth buffer alone while depth writes are masked, so they are switched on
    // before it.
    FGl.glDepthMask(GL_TRUE);
    FGl.glEnable(GL_DEPTH_TEST);
    if (FBackground) {
        // The background paints every pixel at the far plane, which leaves the depth cleared
        // to 1 as well. A software renderer clears only part of a target by drawing a
        // rectangle with a shader of its own, compiled again in every new context.
        FGl.glDepthFunc(GL_ALWAYS);
        DrawBackground(*FBackground);
    } else {
        FGl.glClearColor(float(clear.redF()), float(clear.greenF()), float(clear.blueF()), float(clear.alphaF()));
        FGl.glClearDepthf(1.0f);
        FGl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    FGl.glDepthFunc(GL_LEQUAL);

    const QMatrix4x4 viewProjection = ProjectionMatrix() * ViewMatrix();
    DrawMeshes(viewProjection, false);

    // Sprites come after the opaque meshes and write depth themselves, so translucent triangles
    // drawn later are hidden behind them or blended over them correctly.
    for (const TSprite &sprite : FSprites) {
        const auto [topLeft, bottomLeft, topRight, bottomRight] = Corners(sprite);
        const float corners[4][5] = {{topLeft.x(), topLeft.y(), topLeft.z(), 0, 0},
                                     {bottomLeft.x(), bottomLeft.y(), bottomLeft.z(), 0, 1},
                                     {topRight.x(), topRight.y(), topRight.z(), 1, 0},
                                     {bottomRight.x(), bottomRight.y(), bottomRight.z(), 1, 1}};
        DrawTextured(*sprite.Texture, viewProjection, corners);
    }
    FSprites.clear();

    // The target's alpha stays opaque: the window system takes it as the coverage of a
    // premultiplied picture, and a translucent band would come out in false colours.
    FGl.glEnable(GL_BLEND);
    // Colour is mixed by the source's alpha, while the zero and one factors keep the alpha already
    // in the target. A triangle with alpha 64 contributes 64 / 255, about a quarter.
    FGl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Translucent triangles are still tested against the depth of opaque things but do not write
    // their own, so one translucent surface never hides another.
    FGl.glDepthMask(GL_FALSE);
    DrawMeshes(viewProjection, true);
    FGl.glDepthMask(GL_TRUE);
    FGl.glDisable(GL_BLEND);
    FGl.glDisable(GL_SCISSOR_TEST);
}

} // namespace mirume
