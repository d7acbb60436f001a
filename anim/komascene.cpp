// own
#include "anim/komascene.h"
#include "anim/komameshbuilder.h"
#include "anim/komapictures.h"

// std
#include <algorithm>
#include <cmath>

namespace mirume {

namespace {

// Under the sky, which covers every pixel.
const QColor ClearColour(221, 221, 221);

QVector3D ToQt(const TVector3 &v)
{
    return QVector3D(float(v.X), float(v.Y), float(v.Z));
}

} // namespace

TGlGradient TKomaScene::Background()
{
    return {QColor(255, 255, 255), QColor(128, 128, 255)};
}

// Needs a current context, as the scene's textures and mesh are created here. The frames and
// textures are kept as plain pointers into FScene, so they are of use only while it lives.
TKomaScene::TKomaScene(const TKomaParams &params, const QSize &clientSize) : FScene(std::make_unique<TGlScene>())
{
    TGlScene &scene = *FScene;
    Resize(clientSize);

    FTop = &scene.CreateFrame(scene.Root());
    FTop->SetPosition(ToQt(TKomaAnimation::TopPosition()));
    // A throwaway animation at spin 0, made only to get the tilted base axes from params; Place
    // sets the orientation anew from the real animation before each draw.
    const TKomaAnimation initial(params);
    const TFrameAxes top = initial.TopBaseAxes();
    FTop->SetOrientation(ToQt(top.Direction), ToQt(top.Up));

    TGlFrame &camera = scene.CreateFrame(scene.Root());
    camera.SetPosition(ToQt(TKomaAnimation::CameraPosition()));
    const TFrameAxes view = TKomaAnimation::CameraAxes();
    camera.SetOrientation(ToQt(view.Direction), ToQt(view.Up));
    scene.SetCamera(camera);

    // Every band is closed but for its underside, which faces down and away from a camera
    // that looks down onto the top.
    scene.CreateMesh(BuildKomaMesh(params.Ratios).Mesh, *FTop).SetBackFacesHidden(true);
    scene.SetBackground(Background());
    // Each texture is stored under its TKomaPicture value, so Place can index FPictures directly
    // with an animation's Picture(): 0 to 4 while running, 5 or 6 when tired.
    for (int i = 0; i < KomaPictureCount; ++i)
        FPictures[i] = &scene.CreateTexture(KomaPictureBitmap(TKomaPicture(i)), KomaTransparentColour);

    TGlLight light;
    light.Direction = {1, 0, 0};
    light.Diffuse = 0.5f;
    light.Specular = 0.6f;
    light.Ambient = 0.5f;
    light.Enabled = true;
    scene.SetLight(light);
}

TKomaScene::~TKomaScene() = default;

void TKomaScene::Resize(const QSize &clientSize)
{
    // At least 1 × 1, because both sides serve as divisors below and a collapsed window can report
    // 0.
    FClientSize = QSize(std::max(clientSize.width(), 1), std::max(clientSize.height(), 1));
    const double width = FClientSize.width(), height = FClientSize.height();
    TGlProjection projection;
    // The vertical view angle of a square panel; a wider panel widens it with its shape. A
    // taller one keeps the square's horizontal angle, so the top is never cut at the sides.
    constexpr double squareAngle = 0.4619989196455578;
    // With a 800 × 400 panel the angle is 2 × 0.462 = 0.924; with 400 × 800 it is 2 × atan(2 ×
    // tan(0.231)), about 0.88.
    projection.ViewAngle = width >= height ? width / height * squareAngle
                                           : 2 * std::atan(height / width * std::tan(squareAngle / 2));
    projection.Aspect = height / width;
    projection.Near = 0.01;
    projection.Far = 10000;
    FScene->SetProjection(projection);
    FScene->SetViewport(QRect(QPoint(0, 0), FClientSize));
    // The remembered rectangle was measured in the old size's pixels, so it is dropped and the
    // next RenderChanges covers the whole frame.
    FLastDrawn.reset();
}

// Turns the top and queues one sprite, tired or running. Both drawing methods call it before
// asking for DrawnBounds, so that the bounds belong to the new state.
void TKomaScene::Place(const TKomaAnimation &animation)
{
    const TFrameAxes axes = animation.TopAxes();
    FTop->SetOrientation(ToQt(axes.Direction), ToQt(axes.Up));
    if (animation.ShowsTired()) {
        const TAnimateClass &tired = animation.Tired();
        FScene->QueueSprite(*FPictures[tired.Picture()], FScene->Root(), ToQt(tired.Position()), float(tired.Width()),
                            float(tired.Height()));
    } else {
        // The sprite hangs on the top's frame, unlike the tired one on the root. Its place comes
        // from RunningPosition(), not running.Position(), which lacks the hop until the first
        // Advance: y is 6.35 against 6.3.
        const TAnimateClass &running = animation.Running();
        FScene->QueueSprite(*FPictures[running.Picture()], *FTop, ToQt(animation.RunningPosition()),
                            float(running.Width()), float(running.Height()));
    }
}

void TKomaScene::Render(const TKomaAnimation &animation)
{
    Place(animation);
    FLastDrawn = FScene->DrawnBounds();
    FScene->Render(ClearColour);
}

QRect TKomaScene::RenderChanges(const TKomaAnimation &animation)
{
    Place(animation);
    const QRect drawn = FScene->DrawnBounds();
    // The old area must be redrawn to bring back the sky where the figure was, the new one to show
    // it: x 100–199 before and 110–209 now give 100–209.
    const QRect changed = FLastDrawn ? drawn | *FLastDrawn : QRect(QPoint(0, 0), FClientSize);
    // Only this frame's bounds are kept, not the union, or the redrawn area would grow from frame
    // to frame.
    FLastDrawn = drawn;
    FScene->Render(ClearColour, changed);
    return changed;
}

} // namespace mirume
