// anim/vk4koma3dform.h — the 3D spinning top of the result screen: a borderless child that
// fills the screen's 3D panel, advanced by a 20 ms timer and drawn with OpenGL.
//
// Frames are drawn only when the timer asks for one and the window can be seen (not hidden,
// its top-level window not minimised), or when it is painted while its picture shows an
// earlier state; the animation's speed follows the elapsed periods, not the frames drawn, so
// a slow renderer shows the same motion with fewer frames.
//
// The scene is drawn into a framebuffer of the window's own off-screen context and shown as
// a picture, so the window around it stays an ordinary one: an OpenGL child would make every
// frame compose the whole result screen through OpenGL, which costs a software renderer as
// much as the scene itself. It also means that every OpenGL failure shows while the window
// is made, before anything is on the screen. Each frame draws, reads back and repaints only
// the part where the top and its character were or are now; the sky around them stays in
// the framebuffer and in the picture kept from the frames before.
#pragma once

// own
#include "anim/komaanimation.h"
#include "anim/periodcounter.h"

// Qt
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QWidget>

// std
#include <memory>
#include <vector>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;

namespace mirume {

class TKomaScene;

class TVK4Koma3dForm : public QWidget
{
    Q_OBJECT

public:
    // Sets the scene up in a context of its own; throws Exception(UnavailableMessage()) when
    // OpenGL cannot run it here.
    explicit TVK4Koma3dForm(const TKomaParams &params, QWidget *parent = nullptr);
    ~TVK4Koma3dForm() override;

    // "3Dコマの描画ができない環境です。"
    static QString UnavailableMessage();

    // Makes the animation as a child of the panel, not yet shown or laid out; throws as the
    // constructor does, leaving nothing behind. A failure while drawing later deletes the
    // window and leaves a label with the message in the panel (in its layout, if it has one);
    // keep the result in a QPointer.
    static TVK4Koma3dForm *Create(QWidget *panel, const TKomaParams &params);
    // Create, then fills the panel with the window (a panel without a layout is given one
    // without margins); when it cannot be made the panel shows the message instead and
    // nothing is returned.
    static TVK4Koma3dForm *Mount(QWidget *panel, const TKomaParams &params);

public: // queries
    const TKomaAnimation &Animation() const { return FAnimation; }
    long long FramesRendered() const { return FFramesRendered; }
    // False once the window has been closed for a moment: its context and scene are gone
    // until it is drawn again.
    bool HoldsRenderer() const { return FContext != nullptr; }

signals:
    // A frame could not be drawn; the window draws nothing from then on.
    void Failed(const QString &message);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void TimerTick();
    bool CanBeSeen() const;
    void Fail(const QString &message);
    QSize ClientPixels() const;
    // Brings the kept picture to the animation's state; returns the part that changed, in
    // device pixels.
    QRect DrawFrame();
    void ReadBack(const QRect &part);
    void DrawFrameAndUpdate();
    // The context and the scene: made when the window is made and again when it is drawn after
    // a Release; Build throws as the constructor does.
    void Build();
    void Release();

    TKomaAnimation FAnimation;
    std::unique_ptr<QOpenGLContext> FContext;
    std::unique_ptr<QOffscreenSurface> FSurface;
    std::unique_ptr<QOpenGLFramebufferObject> FFramebuffer;
    std::unique_ptr<TKomaScene> FScene;
    QImage FPicture;                 // the last frame, as the window shows it
    std::vector<uchar> FRows;        // a part read back, rows from the bottom as OpenGL gives them
    long long FAdvances = 0;         // of the animation, and how many the picture shows
    long long FAdvancesDrawn = -1;
    QTimer FTimer;
    QTimer FRelease;
    QElapsedTimer FClock;
    TPeriodCounter FPeriods;
    bool FFailed = false;
    long long FFramesRendered = 0;
};

} // namespace mirume
