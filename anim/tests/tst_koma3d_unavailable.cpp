// Without any OpenGL (the off-screen platform with no X display behind it) the panel says so
// and its window goes on working.

// own
#include "anim/vk4koma3dform.h"

// lower layers
#include "core/exceptions.h"

// Qt
#include <QApplication>
#include <QLabel>
#include <QTest>

namespace mirume {

class TstKoma3dUnavailable : public QObject
{
    Q_OBJECT

private slots:
    void panelShowsTheMessage()
    {
        QWidget window;
        auto *panel = new QWidget(&window);
        panel->resize(380, 260);
        QVERIFY(TVK4Koma3dForm::Mount(panel, {}) == nullptr);
        window.show();
        const QLabel *label = panel->findChild<QLabel *>();
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("3Dコマの描画ができない環境です。"));
        QVERIFY(label->isVisible());
        QVERIFY(panel->findChild<TVK4Koma3dForm *>() == nullptr);
    }

    // A host that lays out the window itself is told by an error with the same message.
    void createThrowsTheMessage()
    {
        QWidget panel;
        try {
            TVK4Koma3dForm::Create(&panel, {});
            QFAIL("made a window without OpenGL");
        } catch (const Exception &e) {
            QCOMPARE(QString::fromStdString(e.Message()), TVK4Koma3dForm::UnavailableMessage());
        }
        QVERIFY(panel.findChild<TVK4Koma3dForm *>() == nullptr);
    }
};

} // namespace mirume

int main(int argc, char **argv)
{
    // The off-screen platform borrows GLX from an X display when it finds one.
    qunsetenv("DISPLAY");
    QApplication app(argc, argv);
    mirume::TstKoma3dUnavailable test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_koma3d_unavailable.moc"
