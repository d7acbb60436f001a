// own
#include "ui/formkit.h"

// lower layers
#include "core/rowerror.h"
#include "testsupport/widgetinput.h"
#include "ui/grid/ctrlgrid.h"

// Qt
#include <QtTest>

using namespace mirume;

class TestFormKit : public QObject
{
    Q_OBJECT

private slots:
    void TheTextEdgeTurnsCrLfIntoLfAndBack();
    void EditsDuringARefreshAreNoUsersAndAFailedCommandRefreshes();
    void AnErrorNamingARowMakesItsCellCurrent();
};

void TestFormKit::TheTextEdgeTurnsCrLfIntoLfAndBack()
{
    // why names the case in a failure report. back is what the round trip gives and need not equal
    // model: a lone CR shows as one break and returns as CR LF.
    struct Case { const char *why; std::string model; QString ui; std::string back; };
    const Case cases[] = {
        {"CR LF", "一行目\r\n二行目", QStringLiteral("一行目\n二行目"), "一行目\r\n二行目"},
        {"a lone CR", "a\rb", QStringLiteral("a\nb"), "a\r\nb"},
        {"no break", "ごはん", QStringLiteral("ごはん"), "ごはん"},
        {"a trailing break", "x\r\n", QStringLiteral("x\n"), "x\r\n"},
    };
    for (const Case &c : cases) {
        QVERIFY2(ToUi(c.model) == c.ui, c.why);
        QVERIFY2(FromUi(c.ui) == c.back, c.why);
    }
    QCOMPARE(FromUi(QStringLiteral("a\r\nb")), std::string("a\r\nb"));   // a pasted CR LF is not doubled
}

void TestFormKit::EditsDuringARefreshAreNoUsersAndAFailedCommandRefreshes()
{
    test::TMessageCapture messages;
    QWidget form;
    int refreshes = 0;
    int edits = 0;
    TFormBinding binding(&form, [&] { ++refreshes; });
    {
        const TFormBinding::TRefreshing outer(binding);
        {
            const TFormBinding::TRefreshing inner(binding);   // a refresh that refreshes a part again
        }
        // Still true after the inner guard has gone, so nested refreshes need a depth and not a
        // single flag.
        QVERIFY(binding.Refreshing());
        // Inside a refresh Edit drops the action, which is why edits is still 0 below.
        binding.Edit([&] { ++edits; });
    }
    QVERIFY(!binding.Refreshing());
    QCOMPARE(edits, 0);
    binding.Edit([&] { ++edits; });
    QCOMPARE(edits, 1);
    QCOMPARE(refreshes, 0);

    // Command catches the exception, shows its message, refreshes the form once and returns false.
    // A command that succeeds returns true and causes no refresh.
    QVERIFY(!binding.Command([] { throw Exception("身長に、半角の数値が指定されていません。"); }));
    QCOMPARE(refreshes, 1);
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("身長に、半角の数値が指定されていません。")});
    QVERIFY(binding.Command([] {}));
    QCOMPARE(refreshes, 1);
}

void TestFormKit::AnErrorNamingARowMakesItsCellCurrent()
{
    TCtrlGrid grid;
    grid.SetColCountEx(3);
    grid.SetRowCountEx(5);
    // Column first, then row. The start differs from the target in both, so a move of only one
    // would be noticed.
    grid.SetCurrentCell(2, 1);
    bool thrown = false;
    try {
        // The column comes from the caller and the row from the error, giving column 1, row 3. The
        // error is then passed on to the handler below.
        FocusRowOnError(grid, 1, [] { throw EMasterRowError(3, "3行目の成分コードが不正です。"); });
    } catch (const EMasterRowError &) {
        thrown = true;
    }
    QVERIFY(thrown);
    QCOMPARE(grid.Col(), 1);
    QCOMPARE(grid.Row(), 3);

    FocusRowOnError(grid, 2, [] {});
    QCOMPARE(grid.Row(), 3);
    QVERIFY_THROWS_EXCEPTION(Exception, FocusRowOnError(grid, 2, [] { throw Exception("x"); }));
    QCOMPARE(grid.Col(), 1);   // an error without a row moves nothing
}

QTEST_MAIN(TestFormKit)
#include "tst_formkit.moc"
