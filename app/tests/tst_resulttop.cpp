// The result screen of the real start-up shows the 3D spinning top of each tab's diagnosis,
// drawn by OpenGL under a real X server.

// own
#include "app/mainform.h"
#include "app/startup.h"

// lower layers
#include "anim/vk4koma3dform.h"
#include "diagnosis/forms/resultdayform.h"
#include "testsupport/messagecapture.h"
#include "testsupport/programfolders.h"
#include "testsupport/scripteddialogs.h"
#include "ui/controls/messagedisplay.h"

// Qt
#include <QLabel>
#include <QPointer>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

namespace mirume {

class TstResultTop : public QObject
{
    Q_OBJECT

private:
    test::TProgramFolders FDir;   // the data folders, the window positions, the resources
    test::TMessageCapture FMessages;

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.IsValid());
    }


    void eachTabShowsTheTopOfItsDiagnosis()
    {
        test::TScriptedDialogs dialogs;
        const std::unique_ptr<TStartedWindows> started =
            CreateWindows(FDir.FilePath(QStringLiteral("data")).toStdString(), dialogs);
        QVERIFY(started);
        started->MainForm->OpenWorkFile(QStringLiteral(SAMPLES_DIR "/sample_woman40.mls"));
        QVERIFY2(FMessages.Texts().isEmpty(), qPrintable(FMessages.Texts().join(QLatin1Char('\n'))));
        TResultDayForm *form = started->MainForm->CreateResultScreen();
        QVERIFY(form);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));

        struct Case { const char *why; int tab; int tilt; };
        // Her average day has too much 主菜; her second day is balanced.
        const Case cases[] = {{"合計: leaning, tired beside it", 0, 120}, {"2日目: upright, running on it", 2, 0}};
        QPointer<TVK4Koma3dForm> previous;
        for (const Case &c : cases) {
            form->tbcDays()->setCurrentIndex(c.tab);
            const QPointer<TVK4Koma3dForm> top = qobject_cast<TVK4Koma3dForm *>(form->Top3D());
            QVERIFY2(top, c.why);
            QVERIFY2(!previous, "the previous tab's top is discarded");
            QCOMPARE(top->parentWidget(), form->pnl3D());
            QCOMPARE(top->Animation().Params().Tilt, c.tilt);
            const TTopAnimationParams params = form->CurrentAnimation();
            for (int g = 0; g < 5; ++g)
                QCOMPARE(top->Animation().Params().Ratios[g], params.Ratios[g]);
            QTRY_VERIFY_WITH_TIMEOUT(top && top->FramesRendered() > 2, 5000);
            QCOMPARE(top->size(), form->pnl3D()->contentsRect().size());
            QVERIFY(!form->lbl3DMessage()->isVisible());
            previous = top;
        }
        form->close();
        QVERIFY2(!previous, "closing the screen discards its top");
    }
};

} // namespace mirume

QTEST_MAIN(mirume::TstResultTop)
#include "tst_resulttop.moc"
