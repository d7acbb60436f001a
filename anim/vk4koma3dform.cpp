// own
#include "anim/vk4koma3dform.h"
#include "anim/komascene.h"
#include "anim/scene/glscene.h"

// lower layers
#include "core/exceptions.h"

// Qt
#include <QLabel>
#include <QLayout>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QVBoxLayout>

namespace mirume {

namespace {

constexpr int PeriodMs = 20;
// Ticks a visible window may wait for its context before the panel gives up on OpenGL.
constexpr int TicksForContext = 50;

// Makes a context of the kind the window will get and compiles the scene's shaders in it,
// so a machine without usable OpenGL is found before anything is shown. Once it worked it
// is not tried again: every result tab makes a new window.
bool CanRunScene()
{
    static bool worked = false;
    if (worked)
        return true;
    QOpenGLContext context;
    context.setShareContext(QOpenGLContext::globalShareContext());
    if (!context.create())
        return false;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return false;
    bool ok = true;
    try {
        TGlScene probe;
    } catch (const Exception &) {
        ok = false;
    }
    context.doneCurrent();
    worked = ok;
    return ok;
}

void ShowInPanel(QWidget *panel, QWidget *content, bool giveLayout)
{
    QLayout *layout = panel->layout();
    if (!layout && giveLayout) {
        layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    if (layout) {
        layout->addWidget(content);
    } else {
        content->setGeometry(panel->contentsRect());
    }
    content->show();
}

void ShowUnavailable(QWidget *panel, bool giveLayout)
{
    auto *label = new QLabel(TVK4Koma3dForm::UnavailableMessage(), panel);
    label->setObjectName(QStringLiteral("lblKoma3dMessage"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    ShowInPanel(panel, label, giveLayout);
}

} // namespace

TVK4Koma3dForm::TVK4Koma3dForm(const TKomaParams &params, QWidget *parent)
    : QOpenGLWidget(parent), FAnimation(params), FPeriods(PeriodMs)
{
    setObjectName(QStringLiteral("VK4Koma3dForm"));
    setWindowFlag(Qt::FramelessWindowHint);
    setMinimumSize(1, 1);
    FTimer.setInterval(PeriodMs);
    FTimer.setTimerType(Qt::PreciseTimer);
    connect(&FTimer, &QTimer::timeout, this, &TVK4Koma3dForm::TimerTick);
    FClock.start();
    FPeriods.Start(0);
    FTimer.start();
}

TVK4Koma3dForm::~TVK4Koma3dForm()
{
    // The scene's buffers and textures belong to this window's context.
    if (FScene && context()) {
        makeCurrent();
        FScene.reset();
        doneCurrent();
    }
}

QString TVK4Koma3dForm::UnavailableMessage()
{
    return QStringLiteral("3Dコマの描画ができない環境です。");
}

TVK4Koma3dForm *TVK4Koma3dForm::Create(QWidget *panel, const TKomaParams &params)
{
    if (!CanRunScene())
        throw Exception(UnavailableMessage().toStdString());
    auto *form = new TVK4Koma3dForm(params, panel);
    connect(form, &TVK4Koma3dForm::Failed, panel, [form, panel] {
        form->hide();
        form->deleteLater();
        ShowUnavailable(panel, false);
    }, Qt::QueuedConnection);
    return form;
}

TVK4Koma3dForm *TVK4Koma3dForm::Mount(QWidget *panel, const TKomaParams &params)
{
    try {
        TVK4Koma3dForm *form = Create(panel, params);
        ShowInPanel(panel, form, true);
        return form;
    } catch (const Exception &) {
        ShowUnavailable(panel, true);
        return nullptr;
    }
}

QSize TVK4Koma3dForm::ClientPixels() const
{
    const qreal ratio = devicePixelRatioF();
    return QSize(qRound(width() * ratio), qRound(height() * ratio));
}

void TVK4Koma3dForm::initializeGL()
{
    if (FFailed)
        return;
    try {
        FScene = std::make_unique<TKomaScene>(FAnimation.Params(), ClientPixels());
    } catch (const std::exception &e) {
        FScene.reset();
        Fail(QString::fromUtf8(e.what()));
    }
}

void TVK4Koma3dForm::resizeGL(int, int)
{
    if (FScene)
        FScene->Resize(ClientPixels());
}

void TVK4Koma3dForm::paintGL()
{
    if (!FScene)
        return;
    try {
        FScene->Render(FAnimation);
        ++FFramesRendered;
    } catch (const std::exception &e) {
        Fail(QString::fromUtf8(e.what()));
    }
}

bool TVK4Koma3dForm::CanBeSeen() const
{
    return isVisible() && !window()->isMinimized();
}

void TVK4Koma3dForm::TimerTick()
{
    FAnimation.Advance(FPeriods.Take(FClock.elapsed()));
    if (FFailed || !CanBeSeen())
        return;
    // A window that is shown but never gets a context has no OpenGL after all.
    if (!isValid() && ++FTicksUnseenByContext > TicksForContext) {
        Fail(UnavailableMessage());
        return;
    }
    update();
}

void TVK4Koma3dForm::Fail(const QString &message)
{
    if (FFailed)
        return;
    FFailed = true;
    FTimer.stop();
    emit Failed(message);
}

} // namespace mirume
