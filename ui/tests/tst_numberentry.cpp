// Fields without the input method (numbers, codes, times) read what a Japanese input method
// left on gives them: full-width digits, period, minus, colon and space become ASCII, in a
// line edit and in a grid cell's editor alike, while a field for Japanese text keeps them.

// own
#include "ui/controls/emredit.h"
#include "ui/controls/imemode.h"
#include "ui/grid/ctrlgrid.h"

// lower layers
#include "testsupport/widgetinput.h"

// Qt
#include <QSignalSpy>
#include <QtTest>

using namespace mirume;

class TestNumberEntry : public QObject
{
    Q_OBJECT

private slots:
    void FullWidthFormsReadAsAscii();
    void EveryKindOfNumberFieldFolds_data();
    void EveryKindOfNumberFieldFolds();
    void AGridEditorFoldsInItsNumberColumnsOnly();
};

void TestNumberEntry::FullWidthFormsReadAsAscii()
{
    struct Case { QString typed, read; };
    const Case cases[] = {
        {QStringLiteral("１５８"), QStringLiteral("158")},
        {QStringLiteral("６５．５"), QStringLiteral("65.5")},
        {QStringLiteral("－１"), QStringLiteral("-1")},
        {QStringLiteral("−２"), QStringLiteral("-2")},   // the minus sign some input methods give
        {QStringLiteral("０７：３０"), QStringLiteral("07:30")},
        {QStringLiteral("１　２"), QStringLiteral("1 2")},
        {QStringLiteral("ごはん１杯"), QStringLiteral("ごはん1杯")},   // only the forms above change
        {QStringLiteral("ＡＢ"), QStringLiteral("ＡＢ")},
    };
    for (const Case &c : cases)
        QCOMPARE(FoldNumberEntry(c.typed), c.read);
}

void TestNumberEntry::EveryKindOfNumberFieldFolds_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("folds");
    QTest::newRow("closed (numbers)") << int(TImeMode::imClose) << true;
    QTest::newRow("disabled") << int(TImeMode::imDisable) << true;
    QTest::newRow("half-width letters (codes)") << int(TImeMode::imSAlpha) << true;
    QTest::newRow("hiragana (names keep their digits)") << int(TImeMode::imHira) << false;
}

void TestNumberEntry::EveryKindOfNumberFieldFolds()
{
    QFETCH(int, mode);
    QFETCH(bool, folds);
    TEMREdit edit;
    edit.SetImeMode(static_cast<TImeMode>(mode));
    edit.show();
    edit.setFocus();
    QSignalSpy edited(&edit, &QLineEdit::textEdited);
    test::CommitText(&edit, QStringLiteral("１５８．５"));
    const QString expected = folds ? QStringLiteral("158.5") : QStringLiteral("１５８．５");
    QCOMPARE(edit.text(), expected);
    QCOMPARE(edited.size(), 1);
    QCOMPARE(edited.front().front().toString(), expected);   // listeners never see the full-width form
}

void TestNumberEntry::AGridEditorFoldsInItsNumberColumnsOnly()
{
    TCtrlGrid grid;
    grid.SetColCountEx(3);
    grid.SetRowCountEx(3);
    grid.SetColImeMode(1, TImeMode::imHira);
    grid.SetColImeMode(2, TImeMode::imClose);
    grid.SetOptions({TGridOption::goEditing});
    grid.show();
    test::TypeIntoCell(&grid, 2, 1, QStringLiteral("０７：００"));
    QCOMPARE(grid.Text(2, 1), QStringLiteral("07:00"));
    // The same editor moves on to a name column, where the input method's forms stay.
    test::TypeIntoCell(&grid, 1, 1, QStringLiteral("牛乳２本"));
    QCOMPARE(grid.Text(1, 1), QStringLiteral("牛乳２本"));
    test::TypeIntoCell(&grid, 2, 2, QStringLiteral("－３"));
    QCOMPARE(grid.Text(2, 2), QStringLiteral("-3"));
}

QTEST_MAIN(TestNumberEntry)
#include "tst_numberentry.moc"
