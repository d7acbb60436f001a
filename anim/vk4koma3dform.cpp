// own
#include "anim/vk4koma3dform.h"
#include "anim/komascene.h"

// lower layers
#include "core/exceptions.h"

// Qt
#include <QLabel>
#include <QLayout>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

// std
#include <algorithm>
#include <cstring>
#include <malloc.h>

namespace mirume {

namespace {

// Draws an animated spinning top into an off-screen OpenGL framebuffer and shows it as an ordinary
// image in a widget. Each timer tick advances the animation and, while the widget can be seen,
// draws the scene, copies the changed pixels into the picture and asks for a repaint of just that
// part. Painting draws a frame itself only when the picture is out of date or of the wrong size.
// The context, surface, scene, framebuffer and picture live and die together: they are dropped
// some time after the widget is closed and rebuilt by the next draw.
constexpr int PeriodMs = 20;
constexpr int ReleaseDelayMs = 1000;

// An existing layout takes the content in either case. Without one, giveLayout decides between a
// new layout that follows the panel's size and a geometry set once from the panel's current
// contents.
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

// Makes the context current on the surface for a scope.
class TCurrent
{
public:
    // Throws when the context can't be made current. The destructor doesn't run then, so there is
    // no doneCurrent without a matching makeCurrent.
    TCurrent(QOpenGLContext &context, QOffscreenSurface &surface) : FContext(context)
    {
        if (!FContext.makeCurrent(&surface))
            throw Exception(TVK4Koma3dForm::UnavailableMessage().toStdString());
    }
    ~TCurrent() { FContext.doneCurrent(); }
    TCurrent(const TCurrent &) = delete;
    TCurrent &operator=(const TCurrent &) = delete;

private:
    QOpenGLContext &FContext;
};

} // namespace

TVK4Koma3dForm::TVK4Koma3dForm(const TKomaParams &params, QWidget *parent)
    : QWidget(parent), FAnimation(params), FPeriods(PeriodMs)
{
    setObjectName(QStringLiteral("VK4Koma3dForm"));
    setWindowFlag(Qt::FramelessWindowHint);
    // Every pixel is painted by the scene's picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(1, 1);

    // Throws before the timer starts when there is no OpenGL. The half-made widget then leaves the
    // panel's children as its base class is destroyed.
    Build();

    // A closed result screen is kept by its owner for the next opening: the context and the
    // scene (tens of megabytes in a software renderer) go back a moment after it is hidden and
    // are built again when it is shown.
    FRelease.setSingleShot(true);
    FRelease.setInterval(ReleaseDelayMs);
    connect(&FRelease, &QTimer::timeout, this, [this] {
        if (!isVisible())
            Release();
    });

    FTimer.setInterval(PeriodMs);
    FTimer.setTimerType(Qt::PreciseTimer);
    connect(&FTimer, &QTimer::timeout, this, &TVK4Koma3dForm::TimerTick);
    FClock.start();
    FPeriods.Start(0);
    FTimer.start();
}

TVK4Koma3dForm::~TVK4Koma3dForm()
{
    Release();
}

// Ends with no context current, so DrawFrame makes it current again for itself. A failure inside
// the scene is reported with the same message as a missing context.
void TVK4Koma3dForm::Build()
{
    const std::string unavailable = UnavailableMessage().toStdString();
    FContext = std::make_unique<QOpenGLContext>();
    FSurface = std::make_unique<QOffscreenSurface>();
    if (!FContext->create())
        throw Exception(unavailable);
    // The surface needs the context's format before it is created, or makeCurrent may refuse the
    // pair.
    FSurface->setFormat(FContext->format());
    FSurface->create();
    if (!FSurface->isValid())
        throw Exception(unavailable);
    try {
        TCurrent current(*FContext, *FSurface);
        FScene = std::make_unique<TKomaScene>(FAnimation.Params(), ClientPixels());
    } catch (const Exception &) {
        throw Exception(unavailable);
    }
}

void TVK4Koma3dForm::Release()
{
    // Already released, as when the form is destroyed after its delayed release.
    if (!FContext)
        return;
    // The scene's buffers and textures belong to this window's context.
    if (FContext->makeCurrent(FSurface.get())) {
        FScene.reset();
        FFramebuffer.reset();
        FContext->doneCurrent();
    }
    FScene.reset();
    FFramebuffer.reset();
    FContext.reset();
    FSurface.reset();
    FPicture = QImage();
    FRows = {};
    // With this and the null picture, the next paint finds its frame out of date and draws, which
    // builds everything anew.
    FAdvancesDrawn = -1;
    // The renderer's threads free into heaps of their own, which keep the pages otherwise.
    malloc_trim(0);
}

void TVK4Koma3dForm::showEvent(QShowEvent *event)
{
    // Shown again within the delay, the form keeps its renderer.
    FRelease.stop();
    QWidget::showEvent(event);
}

void TVK4Koma3dForm::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous())   // closed, not minimised
        FRelease.start();
    QWidget::hideEvent(event);
}

QString TVK4Koma3dForm::UnavailableMessage()
{
    return QStringLiteral("3Dコマの描画ができない環境です。");
}

TVK4Koma3dForm *TVK4Koma3dForm::Create(QWidget *panel, const TKomaParams &params)
{
    auto form = std::make_unique<TVK4Koma3dForm>(params, panel);
    TVK4Koma3dForm *made = form.get();
    // Queued, because Failed can be emitted from inside paintEvent: hiding and replacing the form
    // waits until that call has returned.
    connect(made, &TVK4Koma3dForm::Failed, panel, [made, panel] {
        made->hide();
        made->deleteLater();
        ShowUnavailable(panel, false);
    }, Qt::QueuedConnection);
    return form.release();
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
    // Device pixels: 380 by 260 at a ratio of 1.5 gives 570 by 390. A side of zero becomes 1, so
    // the framebuffer is never empty.
    return QSize(std::max(1, qRound(width() * ratio)), std::max(1, qRound(height() * ratio)));
}

// Returns the changed part in device pixels. Failures leave as exceptions, which both callers turn
// into Fail.
QRect TVK4Koma3dForm::DrawFrame()
{
    if (!FContext)
        Build();
    TCurrent current(*FContext, *FSurface);
    const QSize pixels = ClientPixels();
    if (!FFramebuffer || FFramebuffer->size() != pixels) {
        FFramebuffer.reset();
        FFramebuffer = std::make_unique<QOpenGLFramebufferObject>(pixels, QOpenGLFramebufferObject::Depth);
        if (!FFramebuffer->isValid())
            throw Exception(UnavailableMessage().toStdString());
        // A new framebuffer holds no earlier frame: the scene draws the next one whole.
        FScene->Resize(pixels);
    }
    if (FPicture.size() != pixels)
        FPicture = QImage(pixels, QImage::Format_RGB32);
    FPicture.setDevicePixelRatio(devicePixelRatioF());
    FFramebuffer->bind();
    const QRect changed = FScene->RenderChanges(FAnimation);
    // Must come before the release, since glReadPixels reads from the bound framebuffer.
    ReadBack(changed);
    FFramebuffer->release();
    FAdvancesDrawn = FAdvances;
    ++FFramesRendered;
    return changed;
}

void TVK4Koma3dForm::ReadBack(const QRect &part)
{
    if (part.isEmpty())
        return;
    QOpenGLFunctions &gl = *FContext->functions();
    const qsizetype rowBytes = qsizetype(part.width()) * 4;
    FRows.resize(std::size_t(rowBytes * part.height()));
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // OpenGL counts rows from the bottom: in a picture 260 high, a part at y 40 with height 100
    // starts at 260 - 40 - 100 = 120.
    const int fromBottom = FPicture.height() - part.y() - part.height();
    // Desktop OpenGL hands the pixels over in the picture's own byte order; OpenGL ES only
    // as RGBA, swapped here.
    const bool es = FContext->isOpenGLES();
    gl.glReadPixels(part.x(), fromBottom, part.width(), part.height(), es ? GL_RGBA : GL_BGRA,
                    es ? GL_UNSIGNED_BYTE : GL_UNSIGNED_INT_8_8_8_8_REV, FRows.data());
    for (int row = 0; row < part.height(); ++row) {
        // The rows arrive bottom first, so the part's top row is the last one read.
        const uchar *from = FRows.data() + (part.height() - 1 - row) * rowBytes;
        uchar *to = FPicture.scanLine(part.y() + row) + qsizetype(part.x()) * 4;
        if (!es) {
            std::memcpy(to, from, std::size_t(rowBytes));
            continue;
        }
        auto *pixel = reinterpret_cast<QRgb *>(to);
        for (int x = 0; x < part.width(); ++x, from += 4)
            pixel[x] = qRgb(from[0], from[1], from[2]);
    }
}

void TVK4Koma3dForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // After a visible tick the counts agree and the picture is merely copied. They differ after
    // ticks spent hidden, and the size differs after a resize.
    if (!FFailed && (FAdvancesDrawn != FAdvances || FPicture.size() != ClientPixels())) {
        try {
            DrawFrame();
        } catch (const std::exception &e) {
            Fail(QString::fromUtf8(e.what()));
        }
    }
    if (FFailed) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    painter.drawImage(QPointF(0, 0), FPicture);
}

bool TVK4Koma3dForm::CanBeSeen() const
{
    return isVisible() && !window()->isMinimized();
}

void TVK4Koma3dForm::TimerTick()
{
    // Advances by the time elapsed, not by one period a tick, so late ticks don't slow the top.
    FAnimation.Advance(FPeriods.Take(FClock.elapsed()));
    ++FAdvances;
    if (FFailed || !CanBeSeen())
        return;
    // Drawn here rather than when painted, so that only the part that changed is repainted.
    try {
        const QRect changed = DrawFrame();
        const qreal ratio = FPicture.devicePixelRatio();
        // Back to logical units, rounded outwards so no changed pixel is missed: at a ratio of
        // 1.5, device columns 10 to 31 become 6 to 21.
        update(QRectF(changed.x() / ratio, changed.y() / ratio, changed.width() / ratio, changed.height() / ratio)
                   .toAlignedRect());
    } catch (const std::exception &e) {
        Fail(QString::fromUtf8(e.what()));
        update();
    }
}

// Only the first failure counts. It ends the animation for good, and from then on paintEvent fills
// the widget with the window colour.
void TVK4Koma3dForm::Fail(const QString &message)
{
    if (FFailed)
        return;
    FFailed = true;
    FTimer.stop();
    emit Failed(message);
}

} // namespace mirume
