// own
#include "app/mainform.h"

// Qt
#include <QtTest>

using namespace mirume;

class TstMainForm : public QObject
{
    Q_OBJECT
private slots:
    void TitleIsTheProductName()
    {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowTitle(), QStringLiteral("ミルメ"));
    }
};

QTEST_MAIN(TstMainForm)
#include "tst_mainform.moc"
