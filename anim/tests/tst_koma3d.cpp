// The spinning top drawn by OpenGL under a real X server with Mesa's software renderer: the
// scene into an off-screen framebuffer, probed at the places the scene projects its parts to,
// and the window in a panel of a top-level window.

// own
#include "anim/komameshbuilder.h"
#include "anim/komascene.h"
#include "anim/vk4koma3dform.h"

// Qt
#include <QApplication>
#include <QLabel>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPointer>
#include <QTest>

// std
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>

namespace mirume {

namespace {

const QSize PanelSize(380, 260);

struct TBand
{
    TKomaPart Part;
    double Bottom, Top;
    QColor Colour;
};
const TBand Bands[] = {
    {TKomaPart::Group1, 5.4, 6.0, QColor(221, 180, 35)},
    {TKomaPart::Group2, 4.5, 5.4, QColor(127, 169, 116)},
    {TKomaPart::Group3, 3.1, 4.5, QColor(231, 134, 123)},
    {TKomaPart::Group4, 0.0, 3.1, QColor(155, 122, 154)},
    {TKomaPart::Group5, 0.0, 3.1, QColor(102, 156, 183)},
};
const QColor AxisColour(90, 191, 218);

// Hues of lit colours: lighting scales a colour and the highlight adds a little grey, so the
// hue stays while brightness changes.
bool HasHueOf(const QColor &pixel, const QColor &expected)
{
    if (pixel.hsvSaturation() < std::max(25, expected.hsvSaturation() * 6 / 10))
        return false;
    const int d = std::abs(pixel.hsvHue() - expected.hsvHue());
    return std::min(d, 360 - d) <= 14;
}

// A context and framebuffer of the panel's size, current for the test's life.
class TOffscreenTarget
{
public:
    bool Create()
    {
        if (!FContext.create())
            return false;
        FSurface.setFormat(FContext.format());
        FSurface.create();
        if (!FContext.makeCurrent(&FSurface))
            return false;
        FFramebuffer = std::make_unique<QOpenGLFramebufferObject>(PanelSize, QOpenGLFramebufferObject::Depth);
        return FFramebuffer->isValid();
    }

    // A window drawing in between leaves no context current.
    void MakeCurrent() { FContext.makeCurrent(&FSurface); }

    // The scene for the parameters after the given periods, drawn once.
    QImage Draw(const TKomaParams &params, int periods, std::unique_ptr<TKomaScene> &scene)
    {
        // A window drawing in between leaves no context current.
        FContext.makeCurrent(&FSurface);
        FFramebuffer->bind();
        scene = std::make_unique<TKomaScene>(params, PanelSize);
        TKomaAnimation animation(params);
        if (periods > 0)
            animation.Advance(periods);
        scene->Render(animation);
        FContext.functions()->glFinish();
        FFramebuffer->release();
        return FFramebuffer->toImage();
    }

    // One state of an animation at another size, as a window of that size draws it.
    QImage Draw(const TKomaAnimation &animation, const QSize &size)
    {
        FContext.makeCurrent(&FSurface);
        QOpenGLFramebufferObject framebuffer(size, QOpenGLFramebufferObject::Depth);
        framebuffer.bind();
        {
            TKomaScene scene(animation.Params(), size);
            scene.Render(animation);
        }
        framebuffer.release();
        return framebuffer.toImage();
    }

private:
    QOpenGLContext FContext;
    QOffscreenSurface FSurface;
    std::unique_ptr<QOpenGLFramebufferObject> FFramebuffer;
};

// The point of a band's outer face that the camera sees best: on the rim at mid height, at
// the angle nearest to the camera, turned a little towards the left to stay clear of the
// running character.
QPoint FrontProbe(const TKomaScene &scene, double ratio, double height, double turnLeft)
{
    const double w = WideningFactor(ratio);
    const double r = height / 3 * w * 0.97;
    const QMatrix4x4 world = scene.TopFrame().WorldMatrix();
    double bestAngle = 0, bestX = 1e9;
    for (int i = 0; i < 360; ++i) {
        const double a = i * std::numbers::pi / 180;
        const QVector3D p = world.map(QVector3D(float(r * std::cos(a)), float(height), float(r * std::sin(a))));
        if (p.x() < bestX) {
            bestX = p.x();
            bestAngle = a;
        }
    }
    const double a = bestAngle + turnLeft;
    const auto point = scene.Scene().Project(scene.TopFrame(),
                                             QVector3D(float(r * std::cos(a)), float(height), float(r * std::sin(a))));
    return point ? point->toPoint() : QPoint(-1, -1);
}

QColor PixelAt(const QImage &image, const QPoint &point)
{
    return image.rect().contains(point) ? QColor(image.pixel(point)) : QColor();
}

} // namespace

class TstKoma3d : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bandColoursOfAMetTarget();
    void missingWedgeOfAShortBand_data();
    void missingWedgeOfAShortBand();
    void tiltedSilhouetteAgainstUpright();
    void characterFollowsTheBalance_data();
    void characterFollowsTheBalance();
    void backgroundGradient();
    void changedPartsLeaveNothingBehind_data();
    void changedPartsLeaveNothingBehind();
    void topStaysWholeAndCentredInItsPanel_data();
    void topStaysWholeAndCentredInItsPanel();
    void windowDrawsOnlyWhileItCanBeSeen();

private:
    TOffscreenTarget FTarget;
};

void TstKoma3d::initTestCase()
{
    QVERIFY2(FTarget.Create(), "no OpenGL under this X server");
}

void TstKoma3d::bandColoursOfAMetTarget()
{
    const TKomaParams params{{1, 1, 1, 1, 1}, 0};
    // Group 4 faces the camera before the first turn, group 5 after half a turn.
    for (const int periods : {0, 102}) {
        std::unique_ptr<TKomaScene> scene;
        const QImage image = FTarget.Draw(params, periods, scene);
        // The picture is shown as premultiplied colours: the translucent band must leave the
        // target opaque, or it would come out in false colours.
        int notOpaque = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                notOpaque += qAlpha(image.pixel(x, y)) != 255;
        }
        QCOMPARE(notOpaque, 0);
        for (const TBand &band : Bands) {
            const bool front = band.Part != (periods == 0 ? TKomaPart::Group5 : TKomaPart::Group4);
            if (!front)
                continue;
            const double height = band.Part >= TKomaPart::Group4 ? 2.3 : (band.Bottom + band.Top) / 2;
            const QPoint at = FrontProbe(*scene, 1, height, 0.35);
            const QColor pixel = PixelAt(image, at);
            const QByteArray where = QByteArray::number(static_cast<int>(band.Part) + 1) + " at " +
                                     QByteArray::number(at.x()) + "," + QByteArray::number(at.y()) + ": " +
                                     pixel.name().toLatin1();
            if (band.Part == TKomaPart::Group1) {
                // Translucent: its yellow over what lies behind it.
                QVERIFY2(std::min(pixel.red(), pixel.green()) - pixel.blue() > 30, where.constData());
            } else {
                QVERIFY2(HasHueOf(pixel, band.Colour), where.constData());
            }
        }
        const auto axis = scene->Scene().Project(scene->TopFrame(), QVector3D(0, 6.25f, 0));
        QVERIFY(axis);
        QVERIFY(HasHueOf(PixelAt(image, axis->toPoint()), AxisColour));
    }
}

void TstKoma3d::missingWedgeOfAShortBand_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("periods");
    QTest::addColumn<bool>("bandSeen");
    QTest::newRow("met: the front shows 主菜") << 1.0 << 0 << true;
    QTest::newRow("half: the missing half faces the camera") << 0.5 << 0 << false;
    QTest::newRow("half: half a turn later the built half does") << 0.5 << 102 << true;
}

void TstKoma3d::missingWedgeOfAShortBand()
{
    QFETCH(double, ratio);
    QFETCH(int, periods);
    QFETCH(bool, bandSeen);
    const TBand &band = Bands[2];
    std::unique_ptr<TKomaScene> scene;
    const QImage image = FTarget.Draw({{1, 1, ratio, 1, 1}, 0}, periods, scene);
    // Low in the band, where a look through the gap ends on the upper face of the cone below.
    const QPoint at = FrontProbe(*scene, ratio, 3.35, 0);
    const QColor pixel = PixelAt(image, at);
    QCOMPARE(HasHueOf(pixel, band.Colour), bandSeen);
}

void TstKoma3d::tiltedSilhouetteAgainstUpright()
{
    // A quarter turn in, the lean of the tilted top points sideways on the screen.
    std::unique_ptr<TKomaScene> upright, tilted;
    const QImage uprightImage = FTarget.Draw({{1, 1, 1, 1, 1}, 0}, 51, upright);
    const QImage tiltedImage = FTarget.Draw({{1, 1, 1, 1, 1}, 120}, 51, tilted);
    const QVector3D axisPoint(0, 6.25f, 0);
    const QPoint uprightAxis = upright->Scene().Project(upright->TopFrame(), axisPoint)->toPoint();
    const QPoint tiltedAxis = tilted->Scene().Project(tilted->TopFrame(), axisPoint)->toPoint();
    QVERIFY2(std::abs(tiltedAxis.x() - uprightAxis.x()) > 15, "the lean moves the axis sideways");
    QVERIFY(HasHueOf(PixelAt(uprightImage, uprightAxis), AxisColour));
    QVERIFY(!HasHueOf(PixelAt(uprightImage, tiltedAxis), AxisColour));
    QVERIFY(HasHueOf(PixelAt(tiltedImage, tiltedAxis), AxisColour));
    QVERIFY(!HasHueOf(PixelAt(tiltedImage, uprightAxis), AxisColour));
}

void TstKoma3d::characterFollowsTheBalance_data()
{
    QTest::addColumn<int>("tilt");
    QTest::addColumn<bool>("tiredSeen");
    QTest::newRow("balanced: running on the top") << 0 << false;
    QTest::newRow("unbalanced: tired beside it") << 120 << true;
}

void TstKoma3d::characterFollowsTheBalance()
{
    QFETCH(int, tilt);
    QFETCH(bool, tiredSeen);
    std::unique_ptr<TKomaScene> scene;
    const QImage image = FTarget.Draw({{1, 1, 1, 1, 1}, tilt}, 0, scene);
    // The character's shirt: the middle of the tired picture, a little above the middle of
    // the running one.
    const QColor shirt(240, 138, 93);
    const auto tiredPoint = scene->Scene().Project(scene->Scene().Root(), QVector3D(-1.5f, 2.5f, -1.6f));
    QVERIFY(tiredPoint);
    QCOMPARE(HasHueOf(PixelAt(image, tiredPoint->toPoint()), shirt), tiredSeen);
    const TKomaAnimation animation({{1, 1, 1, 1, 1}, tilt});
    const TVector3 running = animation.RunningPosition();
    const auto runningPoint = scene->Scene().Project(
        scene->TopFrame(), QVector3D(float(running.X), float(running.Y + 0.15), float(running.Z)));
    QVERIFY(runningPoint);
    QCOMPARE(HasHueOf(PixelAt(image, runningPoint->toPoint()), shirt), !tiredSeen);
}

void TstKoma3d::changedPartsLeaveNothingBehind_data()
{
    QTest::addColumn<int>("tilt");
    QTest::addColumn<double>("ratio");
    QTest::newRow("balanced: the running character hops on the spinning top") << 0 << 1.0;
    QTest::newRow("out of balance: a short band turns on the tilted top, the tired character beside") << 120 << 0.4;
}

void TstKoma3d::changedPartsLeaveNothingBehind()
{
    QFETCH(int, tilt);
    QFETCH(double, ratio);
    const TKomaParams params{{1, 1.3, ratio, 0.6, 1}, tilt};
    TKomaAnimation animation(params);
    FTarget.MakeCurrent();
    QOpenGLFramebufferObject kept(PanelSize, QOpenGLFramebufferObject::Depth);
    const QRect whole(QPoint(0, 0), PanelSize);
    TKomaScene scene(params, PanelSize);
    kept.bind();
    QCOMPARE(scene.RenderChanges(animation), whole);
    // Uneven steps, as a busy machine's timer gives them; every frame drawn only where it
    // changed must end up as the whole frame a fresh scene draws of the same state.
    for (int frame = 1; frame <= 60; ++frame) {
        animation.Advance(frame % 7);
        FTarget.MakeCurrent();
        kept.bind();
        const QRect changed = scene.RenderChanges(animation);
        QVERIFY2(whole.contains(changed) && changed.width() * changed.height() < whole.width() * whole.height() / 2,
                 "the sky around the top is left as it is");
        if (frame % 20 == 0) {
            kept.release();
            QCOMPARE(kept.toImage(), FTarget.Draw(animation, PanelSize));
        }
    }
}

void TstKoma3d::topStaysWholeAndCentredInItsPanel_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("the panel at the screen's first size") << PanelSize;
    QTest::newRow("a maximised screen's panel, taller than wide") << QSize(300, 620);
    QTest::newRow("a very wide panel") << QSize(760, 260);
}

void TstKoma3d::topStaysWholeAndCentredInItsPanel()
{
    QFETCH(QSize, size);
    const TKomaAnimation animation({{1, 1, 1, 1, 1}, 0});
    const QImage image = FTarget.Draw(animation, size);
    // Every pixel of a band's colour belongs to the top; their extent is the top's.
    int left = size.width(), right = -1, top = size.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel(image.pixel(x, y));
            if (std::any_of(std::begin(Bands), std::end(Bands),
                            [&](const TBand &band) { return HasHueOf(pixel, band.Colour); })) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    QVERIFY2(right > left, "the top is drawn");
    QVERIFY2(left > 0 && right < size.width() - 1, "no band touches the left or right edge");
    QVERIFY2(top > 0 && bottom < size.height() - 1, "no band touches the top or bottom edge");
    const int centre = (left + right) / 2;
    QVERIFY2(std::abs(centre - size.width() / 2) <= size.width() / 20,
             qPrintable(QStringLiteral("centred: %1 of %2").arg(centre).arg(size.width())));
}

void TstKoma3d::backgroundGradient()
{
    std::unique_ptr<TKomaScene> scene;
    const QImage image = FTarget.Draw({{1, 1, 1, 1, 1}, 0}, 0, scene);
    // Down the left edge, clear of the top: white, then evenly bluer, to (128, 128, 255).
    const int last = image.height() - 1;
    for (const int y : {0, last / 4, last / 2, last * 3 / 4, last}) {
        const QColor pixel(image.pixel(2, y));
        const int expected = 255 - (127 * y + last / 2) / last;
        QVERIFY2(std::abs(pixel.red() - expected) <= 2 && std::abs(pixel.green() - expected) <= 2 && pixel.blue() == 255,
                 qPrintable(QStringLiteral("row %1: %2, expected %3").arg(y).arg(pixel.name()).arg(expected)));
    }
}

void TstKoma3d::windowDrawsOnlyWhileItCanBeSeen()
{
    QWidget window;
    window.resize(PanelSize + QSize(20, 20));
    auto *panel = new QWidget(&window);
    panel->setGeometry(QRect(QPoint(10, 10), PanelSize));
    const QPointer<TVK4Koma3dForm> form = TVK4Koma3dForm::Mount(panel, {{1, 1, 0.5, 1, 1}, 120});
    QVERIFY(form);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY_WITH_TIMEOUT(form && form->FramesRendered() > 3, 5000);
    QCOMPARE(form->size(), PanelSize);
    QVERIFY(panel->findChild<QLabel *>() == nullptr);

    // What the window shows is the scene, the same within the window around it.
    const QImage shown = form->grab().toImage();
    QCOMPARE(shown.size(), PanelSize * form->devicePixelRatioF());
    const QImage composed =
        window.grab().toImage().copy(QRect(panel->pos(), PanelSize)).convertToFormat(QImage::Format_RGB32);
    const QImage own = shown.convertToFormat(QImage::Format_RGB32);
    int notBackground = 0, different = 0;   // the gradient's blue is always full
    for (int y = 0; y < own.height(); ++y) {
        for (int x = 0; x < own.width(); ++x) {
            const QRgb a = own.pixel(x, y), b = composed.pixel(x, y);
            notBackground += qBlue(a) < 250;
            different += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 24;
        }
    }
    QVERIFY(notBackground > own.width() * own.height() / 20);
    QCOMPARE(different, 0);

    // Hidden: the animation goes on, nothing is drawn.
    form->hide();
    QTest::qWait(50);
    const long long drawn = form->FramesRendered();
    const int spin = form->Animation().Spin();
    QTest::qWait(300);
    QCOMPARE(form->FramesRendered(), drawn);
    QVERIFY(form->Animation().Spin() != spin);

    form->show();
    QTRY_VERIFY_WITH_TIMEOUT(form->FramesRendered() > drawn, 5000);

    // Minimised: nothing is drawn either.
    window.showMinimized();
    QTest::qWait(50);
    const long long beforeMinimised = form->FramesRendered();
    QTest::qWait(300);
    QCOMPARE(form->FramesRendered(), beforeMinimised);

    QTest::qWait(1500);
    QVERIFY2(form->HoldsRenderer(), "minimised, it keeps its renderer for when it is restored");

    // Closed (hidden, not minimised): the renderer's memory goes back a moment later; shown
    // again it is built anew, and a new size reaches the window through the panel's layout
    // and is drawn as a scene made at that size draws it.
    window.showNormal();
    form->hide();
    QTRY_VERIFY_WITH_TIMEOUT(!form->HoldsRenderer(), 5000);
    const long long beforeShown = form->FramesRendered();
    form->show();
    panel->resize(300, 200);
    QTRY_COMPARE_WITH_TIMEOUT(form->size(), QSize(300, 200), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(form->FramesRendered() > beforeShown && form->HoldsRenderer(), 5000);
    const QImage resized = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const TKomaAnimation state = form->Animation();
    QCOMPARE(resized, FTarget.Draw(state, QSize(300, 200)).convertToFormat(QImage::Format_RGB32));
}

} // namespace mirume

QTEST_MAIN(mirume::TstKoma3d)
#include "tst_koma3d.moc"
