// anim/vk4koma3dform.h — the 3D spinning top of the result screen: a borderless child that
// fills the screen's 3D panel, advanced by a 20 ms timer and drawn with OpenGL.
//
// Frames are drawn only when the timer asks for one and the window can be seen (not hidden,
// its top-level window not minimised); the animation's speed follows the elapsed periods, not
// the frames drawn, so a slow renderer shows the same motion with fewer frames.
#pragma once

// own
#include "anim/komaanimation.h"
#include "anim/periodcounter.h"

// Qt
#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QString>
#include <QTimer>

// std
#include <memory>

namespace mirume {

class TKomaScene;

class TVK4Koma3dForm : public QOpenGLWidget
{
    Q_OBJECT

public:
    explicit TVK4Koma3dForm(const TKomaParams &params, QWidget *parent = nullptr);
    ~TVK4Koma3dForm() override;

    // "3Dコマの描画ができない環境です。"
    static QString UnavailableMessage();

    // Makes the animation as a child of the panel, not yet shown or laid out. Throws
    // Exception(UnavailableMessage()) when OpenGL cannot run the scene here. A failure found
    // later, when the window is first drawn, deletes the window and leaves a label with the
    // message in the panel (in its layout, if it has one); keep the result in a QPointer.
    static TVK4Koma3dForm *Create(QWidget *panel, const TKomaParams &params);
    // Create, then fills the panel with the window (a panel without a layout is given one
    // without margins); when it cannot be made the panel shows the message instead and
    // nothing is returned.
    static TVK4Koma3dForm *Mount(QWidget *panel, const TKomaParams &params);

public: // queries
    const TKomaAnimation &Animation() const { return FAnimation; }
    bool Initialised() const { return FScene != nullptr; }
    long long FramesRendered() const { return FFramesRendered; }

signals:
    // The scene could not be set up or drawn; the window draws nothing from then on.
    void Failed(const QString &message);

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    void TimerTick();
    bool CanBeSeen() const;
    void Fail(const QString &message);
    QSize ClientPixels() const;

    TKomaAnimation FAnimation;
    std::unique_ptr<TKomaScene> FScene;
    QTimer FTimer;
    QElapsedTimer FClock;
    TPeriodCounter FPeriods;
    int FTicksUnseenByContext = 0;
    bool FFailed = false;
    long long FFramesRendered = 0;
};

} // namespace mirume
