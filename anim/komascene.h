// anim/komascene.h — the spinning-top scene on the 3D layer: the frames of the top and the
// camera, the top's mesh, the background, the light and the character textures, drawn from
// the state of a TKomaAnimation. The window and the off-screen tools share it.
#pragma once

// own
#include "anim/komaanimation.h"
#include "anim/scene/glscene.h"

// Qt
#include <QSize>

// std
#include <array>
#include <memory>
#include <optional>

namespace mirume {

class TKomaScene
{
public:
    // Sets the scene up for a client size in device pixels, in the current context. Throws
    // when the context cannot run the scene.
    TKomaScene(const TKomaParams &params, const QSize &clientSize);
    ~TKomaScene();

    // The gradient behind the top: white at the top, light blue RGB (128, 128, 255) at the bottom.
    static TGlGradient Background();

public: // queries
    const TGlScene &Scene() const { return *FScene; }
    const TGlFrame &TopFrame() const { return *FTop; }
    QSize ClientSize() const { return FClientSize; }

public: // commands
    // Projection and viewport for a new client size.
    void Resize(const QSize &clientSize);
    // Places the top and the character for the animation's state and draws one frame.
    void Render(const TKomaAnimation &animation);
    // The same frame drawn over the one drawn last into the same target, at the same size:
    // only the part where either of the two shows the top or its character is drawn again,
    // since the sky around them stays as it was. Returns that part, in pixels from the
    // top-left (the whole frame when nothing was drawn since the scene was made or resized).
    QRect RenderChanges(const TKomaAnimation &animation);

private:
    void Place(const TKomaAnimation &animation);

    std::unique_ptr<TGlScene> FScene;
    TGlFrame *FTop = nullptr;
    std::array<const TGlTexture *, KomaPictureCount> FPictures{};
    QSize FClientSize;
    std::optional<QRect> FLastDrawn;   // where the top and the character were in the last frame
};

} // namespace mirume
