// own
#include "ui/commandguard.h"

// lower layers
#include "core/changenotifier.h"
#include "core/exceptions.h"
#include "ui/controls/messagedisplay.h"

// Qt
#include <QDialog>
#include <QMainWindow>
#include <QtTest>

// std
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>

using namespace mirume;

namespace {

using TThrower = std::function<void()>;
using TWindowMaker = std::function<std::unique_ptr<QWidget>()>;

// Holds one call of the message handler as the tests see it. The field order must match the brace
// list {parent, kind, text} that init() appends.
struct TShown
{
    QWidget *Parent = nullptr;
    TMessageDisplay::TKind Kind = TMessageDisplay::TKind::Information;
    QString Text;
};

} // namespace

// QTest stores table columns as QVariant, so both function types need registering before addColumn
// and QFETCH can carry them. The macro specialises a Qt template and therefore has to stand
// outside the anonymous namespace.
Q_DECLARE_METATYPE(TThrower)
Q_DECLARE_METATYPE(TWindowMaker)

class TestCommandGuard : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each test function, and again for each data
    // row, so one row's messages cannot leak into the next.
    void init();
    void cleanup();
    void AFailureIsShownOnceAfterTheRefresh_data();
    void AFailureIsShownOnceAfterTheRefresh();
    void ACommandThatEndsShowsNothing();
    void AFailingRefreshDoesNotHideTheFailure();

private:
    QList<TShown> FShown;
    TMessageDisplay::THandler FOldHandler;
};

void TestCommandGuard::init()
{
    FShown.clear();
    // SetHandler hands back the handler it replaces. The new one captures this object, so
    // cleanup() has to put the old one back before the object goes away.
    FOldHandler = TMessageDisplay::SetHandler([this](QWidget *parent, TMessageDisplay::TKind kind, const QString &text) {
        FShown.append({parent, kind, text});
    });
}

void TestCommandGuard::cleanup()
{
    TMessageDisplay::SetHandler(FOldHandler);
}

void TestCommandGuard::AFailureIsShownOnceAfterTheRefresh_data()
{
    QTest::addColumn<TWindowMaker>("window");
    QTest::addColumn<TThrower>("thrower");
    QTest::addColumn<QString>("expected");

    const TWindowMaker mainWindow = [] { return std::make_unique<QMainWindow>(); };
    const TWindowMaker dialog = [] { return std::make_unique<QDialog>(); };
    const TWindowMaker none = [] { return std::unique_ptr<QWidget>(); };

    QTest::newRow("our error's CR LF becomes one line break")
        << dialog << TThrower([] { throw Exception("目標成分値が正しく与えられていません。\r\n式: =$NUT1*"); })
        << QStringLiteral("目標成分値が正しく与えられていません。\n式: =$NUT1*");
    QTest::newRow("a derived error shows its own message")
        << mainWindow << TThrower([] { throw ERangeError("日のタブ 9 はありません。"); })
        << QStringLiteral("日のタブ 9 はありません。");
    // std::bad_alloc is a std::exception too, yet no general first line is expected here. A guard
    // therefore has to tell it apart before it treats standard exceptions as a group.
    QTest::newRow("out of memory is said in Japanese")
        << mainWindow << TThrower([] { throw std::bad_alloc(); }) << QStringLiteral("メモリが不足しています。");
    // Standard errors get the general sentence, a line break and then what(). The CR LF inside
    // what() must shrink to one line break here as well.
    QTest::newRow("a standard error's UTF-8 what() in the main window")
        << mainWindow << TThrower([] { throw std::runtime_error("ファイル「献立.mls」\r\nが読めません"); })
        << QStringLiteral("予期しないエラーが発生しました。\nファイル「献立.mls」\nが読めません");
    QTest::newRow("a standard error's UTF-8 what() in a dialog")
        << dialog << TThrower([] { throw std::out_of_range("範囲外です"); })
        << QStringLiteral("予期しないエラーが発生しました。\n範囲外です");
    QTest::newRow("a standard error's UTF-8 what() before any window")
        << none << TThrower([] { throw std::invalid_argument("データフォルダ"); })
        << QStringLiteral("予期しないエラーが発生しました。\nデータフォルダ");
    QTest::newRow("a window's refresh that fails as the command's scope ends")
        << mainWindow << TThrower([] {
               // Locals die in reverse order: the scope goes first, while the subscription and the
               // notifier still exist. The expected text shows that the subscriber's exception
               // must reach the guard like one thrown by the command itself.
               TChangeNotifier notifier;
               const TConnection window = notifier.Subscribe([] { throw Exception("表示を更新できません。"); });
               TChangeNotifier::TScope scope(notifier);
               notifier.Notify();
           })
        << QStringLiteral("表示を更新できません。");
    // An int has no message to add, so the general sentence stands alone, without a second line.
    QTest::newRow("something that is no exception at all")
        << dialog << TThrower([] { throw 42; }) << QStringLiteral("予期しないエラーが発生しました。");
}

void TestCommandGuard::AFailureIsShownOnceAfterTheRefresh()
{
    QFETCH(TWindowMaker, window);
    QFETCH(TThrower, thrower);
    QFETCH(QString, expected);

    const std::unique_ptr<QWidget> parent = window();
    int refreshed = 0;
    // A list size cannot be -1, so a refresh that did not run cannot pass for one that saw an
    // empty list.
    int shownAtRefresh = -1;
    const bool ran = RunGuarded(parent.get(), thrower, [&] {
        ++refreshed;
        shownAtRefresh = static_cast<int>(FShown.size());
    });
    QVERIFY(!ran);
    QCOMPARE(refreshed, 1);
    QCOMPARE(shownAtRefresh, 0);   // the window is back in order before the box opens
    // Must come before the front() calls: a failed QCOMPARE leaves the function, and front() on an
    // empty list is undefined.
    QCOMPARE(FShown.size(), 1);
    QCOMPARE(FShown.front().Parent, parent.get());
    QCOMPARE(FShown.front().Kind, TMessageDisplay::TKind::Error);
    QCOMPARE(FShown.front().Text, expected);
}

void TestCommandGuard::ACommandThatEndsShowsNothing()
{
    int ran = 0, refreshed = 0;
    QVERIFY(RunGuarded(nullptr, [&] { ++ran; }, [&] { ++refreshed; }));
    QCOMPARE(ran, 1);
    QCOMPARE(refreshed, 0);
    QVERIFY(FShown.isEmpty());
}

// Both callbacks throw. The guard has to absorb the second exception, still return false and show
// the command's message alone, because that is the one the user needs.
void TestCommandGuard::AFailingRefreshDoesNotHideTheFailure()
{
    QVERIFY(!RunGuarded(
        nullptr, [] { throw Exception("保存できません。"); }, [] { throw std::runtime_error("refresh"); }));
    QCOMPARE(FShown.size(), 1);
    QCOMPARE(FShown.front().Text, QStringLiteral("保存できません。"));
}

// Expands to a main() with a QApplication, which the windows in the table need. The .moc include
// follows because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestCommandGuard)
#include "tst_commandguard.moc"
