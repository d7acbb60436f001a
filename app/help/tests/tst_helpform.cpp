// The help window, the keyword table and the F1 hook, on the pages the build copies into the
// resource folder; keys and clicks go through real events on the offscreen platform.

// own
#include "app/help/helpform.h"
#include "app/help/helphandler.h"
#include "app/help/helpkeywords.h"

// lower layers
#include "ui/controls/emrfuncbuttons.h"

// Qt
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWindow>
#include <QXmlStreamReader>
#include <QtTest>

// std
#include <memory>

using namespace mirume;

namespace {

const QString HelpFolder = QStringLiteral(MIRUME_RESOURCE_DIR "/help");

QString FromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// F1 starts from the focused control of the active window, as on the desktop. Waiting for
// the window to count as active is not enough: a dialog counts as soon as its parent is.
bool ShowActive(QWidget &w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitFor([&w] { return QApplication::activeWindow() == &w; });
}

// Counts the F1 presses that got past the application filters to a widget.
class TKeyRecorder : public QObject
{
public:
    int F1Presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F1)
            ++F1Presses;
        return false;
    }
};

// What a page links to and which anchors it offers, read as the XML the pages are written in.
struct TPageScan
{
    QString Error;
    QString Title;
    bool Utf8Meta = false;
    QStringList Links;      // href and src values
    QSet<QString> Anchors;  // id and name values
};

TPageScan ScanPage(const QString &path)
{
    TPageScan scan;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        scan.Error = QStringLiteral("cannot open");
        return scan;
    }
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attrs = xml.attributes();
        if (xml.name() == QLatin1String("title"))
            scan.Title = xml.readElementText();
        if (xml.name() == QLatin1String("meta") && attrs.value(QLatin1String("charset")).compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0)
            scan.Utf8Meta = true;
        for (const char *name : {"href", "src"})
            if (attrs.hasAttribute(QLatin1String(name)))
                scan.Links << attrs.value(QLatin1String(name)).toString();
        for (const char *name : {"id", "name"})
            if (attrs.hasAttribute(QLatin1String(name)))
                scan.Anchors << attrs.value(QLatin1String(name)).toString();
    }
    if (xml.hasError())
        scan.Error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    return scan;
}

} // namespace

class TstHelpForm : public QObject
{
    Q_OBJECT

private slots:
    void init() { FHandler = std::make_unique<THelpHandler>(HelpFolder); }
    void cleanup() { FHandler.reset(); }

    void everyKeywordMapsToAnExistingPage();
    void showHelpForOpensTheMappedPage_data();
    void showHelpForOpensTheMappedPage();
    void unknownKeywordDoesNothing_data();
    void unknownKeywordDoesNothing();
    void f1TakesTheNearestKeyword_data();
    void f1TakesTheNearestKeyword();
    void f1OnAFunctionKeyBarWithACommandStaysWithTheBar();
    void helpOpenedFromAModalWindowCanBeUsed();
    void navigationKeepsHistoryAndContentsInStep();
    void missingPageShowsAMessageAndKeepsHistory();
    void escapeClosesTheWindow();
    void pagesParseAndEveryInternalLinkResolves();

private:
    std::unique_ptr<THelpHandler> FHandler;
};

void TstHelpForm::everyKeywordMapsToAnExistingPage()
{
    QSet<int> contexts;
    int previous = 0;
    for (const THelpKeyword &k : HelpKeywords()) {
        const QString keyword = FromView(k.Keyword);
        QVERIFY2(k.Context > previous, qPrintable(keyword));
        previous = k.Context;
        contexts << k.Context;
        QCOMPARE(HelpContextOf(k.Keyword), std::optional<int>(k.Context));
        const THelpTopic *topic = HelpTopicOf(k.Context);
        QVERIFY2(topic != nullptr, qPrintable(keyword));
        QVERIFY2(QFileInfo(HelpFolder + QLatin1Char('/') + FromView(topic->Page)).isFile(),
                 qPrintable(FromView(topic->Page)));
    }
    // No topic without a keyword, no page without a topic: a stray page would be reachable
    // from nowhere but links.
    QSet<QString> pages;
    for (const THelpTopic &t : HelpTopics()) {
        QVERIFY2(contexts.contains(t.Context), qPrintable(FromView(t.Page)));
        QVERIFY2(!pages.contains(FromView(t.Page)), qPrintable(FromView(t.Page)));
        pages << FromView(t.Page);
    }
    QCOMPARE(pages.size(), contexts.size());
    for (const QString &file : QDir(HelpFolder).entryList({QStringLiteral("*.html")}, QDir::Files))
        QVERIFY2(pages.contains(file), qPrintable(file));
    QCOMPARE(FromView(HelpTopicOf(DefaultHelpContext)->Page), QStringLiteral("index.html"));
}

void TstHelpForm::showHelpForOpensTheMappedPage_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("page");
    QTest::newRow("main window") << "HLP_IDH_MAINFORM" << "mainform.html";
    QTest::newRow("interview") << "HLP_IDH_INTERVIEWFORM" << "interviewform.html";
    QTest::newRow("METs interview") << "HLP_IDH_INTERVIEWMETSFORM" << "interviewmetsform.html";
    QTest::newRow("a master window") << "HLP_IDH_MSTYEARSOLDSVSFORM" << "mstyearsoldsvsform.html";
    QTest::newRow("the top topic") << "HLP_IDH_TOP" << "index.html";
    QTest::newRow("the last keyword") << "HLP_IDH_DATASAVELOAD" << "datasaveload.html";
}

void TstHelpForm::showHelpForOpensTheMappedPage()
{
    QFETCH(QString, keyword);
    QFETCH(QString, page);
    ShowHelpFor(keyword);
    THelpForm *form = FHandler->Form();
    QVERIFY(form != nullptr);
    QVERIFY(form->isVisible());
    QCOMPARE(form->CurrentPage(), page);
    // The page itself was read: its title and Japanese text are in the document.
    QVERIFY(!form->Browser()->documentTitle().isEmpty());
    QCOMPARE(form->Contents()->currentItem()->data(Qt::UserRole).toString(), page);

    // One window serves every request.
    ShowHelpTop();
    QCOMPARE(FHandler->Form(), form);
    QCOMPARE(form->CurrentPage(), QStringLiteral("index.html"));
}

void TstHelpForm::unknownKeywordDoesNothing_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::newRow("not in the table") << "HLP_IDH_NOSUCHFORM";
    QTest::newRow("keywords compare exactly") << "hlp_idh_mainform";
    QTest::newRow("a context number is no keyword") << "6";
    QTest::newRow("empty") << "";
}

void TstHelpForm::unknownKeywordDoesNothing()
{
    QFETCH(QString, keyword);
    ShowHelpFor(keyword);
    QVERIFY(FHandler->Form() == nullptr);

    // Nor does it move a help window that is already open.
    ShowHelpFor(QStringLiteral("HLP_IDH_WORDS"));
    ShowHelpFor(keyword);
    QCOMPARE(FHandler->Form()->CurrentPage(), QStringLiteral("words.html"));
}

void TstHelpForm::f1TakesTheNearestKeyword_data()
{
    QTest::addColumn<QString>("windowKeyword");
    QTest::addColumn<QString>("groupKeyword");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("page");      // empty: no help shown
    QTest::addColumn<int>("reachesWidget"); // F1 presses the focused edit received

    QTest::newRow("the window's keyword from a nested control")
        << "HLP_IDH_INTERVIEWFORM" << "" << int(Qt::NoModifier) << "interviewform.html" << 0;
    QTest::newRow("a control's own keyword comes first")
        << "HLP_IDH_INTERVIEWFORM" << "HLP_IDH_CONTROLS" << int(Qt::NoModifier) << "controls.html" << 0;
    QTest::newRow("a keyword missing from the table is still handled")
        << "HLP_IDH_NOSUCHFORM" << "" << int(Qt::NoModifier) << "" << 0;
    QTest::newRow("a window without a keyword keeps its F1")
        << "" << "" << int(Qt::NoModifier) << "" << 1;
    QTest::newRow("Shift+F1 is not help")
        << "HLP_IDH_MAINFORM" << "" << int(Qt::ShiftModifier) << "" << 1;
}

void TstHelpForm::f1TakesTheNearestKeyword()
{
    QFETCH(QString, windowKeyword);
    QFETCH(QString, groupKeyword);
    QFETCH(int, modifiers);
    QFETCH(QString, page);
    QFETCH(int, reachesWidget);

    QWidget window;
    if (!windowKeyword.isEmpty())
        window.setProperty(HelpKeywordProperty, windowKeyword);
    auto *group = new QGroupBox(&window);
    if (!groupKeyword.isEmpty())
        group->setProperty(HelpKeywordProperty, groupKeyword);
    auto *edit = new QLineEdit(group);
    (new QVBoxLayout(group))->addWidget(edit);
    (new QVBoxLayout(&window))->addWidget(group);
    QVERIFY(ShowActive(window));
    edit->setFocus();
    TKeyRecorder recorder;
    edit->installEventFilter(&recorder);

    QTest::keyClick(edit, Qt::Key_F1, Qt::KeyboardModifiers(modifiers));

    QCOMPARE(recorder.F1Presses, reachesWidget);
    if (page.isEmpty()) {
        QVERIFY(FHandler->Form() == nullptr);
    } else {
        QVERIFY(FHandler->Form() != nullptr);
        QCOMPARE(FHandler->Form()->CurrentPage(), page);
    }
}

void TstHelpForm::f1OnAFunctionKeyBarWithACommandStaysWithTheBar()
{
    // The bar is built after the handler, as every window is at start-up.
    QWidget window;
    window.setProperty(HelpKeywordProperty, QStringLiteral("HLP_IDH_MSTCOOKFORM"));
    auto *edit = new QLineEdit(&window);
    auto *bar = new TEMRFuncButtons(&window);
    bar->SetDisableIfEmpty(true);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    layout->addWidget(bar);
    QSignalSpy clicks(bar, &TEMRFuncButtons::OnClick);
    QVERIFY(ShowActive(window));
    edit->setFocus();

    bar->SetCaption(0, QStringLiteral("閉じる"));
    QTest::keyClick(edit, Qt::Key_F1);
    QTRY_COMPARE(clicks.count(), 1);
    QVERIFY(FHandler->Form() == nullptr);

    // Without a command on F1 the key is the help key again.
    bar->SetCaption(0, QString());
    QTest::keyClick(edit, Qt::Key_F1);
    QVERIFY(FHandler->Form() != nullptr);
    QCOMPARE(FHandler->Form()->CurrentPage(), QStringLiteral("mstcookform.html"));
    QCOMPARE(clicks.count(), 1);
}

void TstHelpForm::helpOpenedFromAModalWindowCanBeUsed()
{
    QWidget mainWindow;
    QVERIFY(ShowActive(mainWindow));
    QDialog dialog(&mainWindow);
    dialog.setProperty(HelpKeywordProperty, QStringLiteral("HLP_IDH_INTERVIEWFORM"));
    auto *edit = new QLineEdit(&dialog);
    (new QVBoxLayout(&dialog))->addWidget(edit);
    dialog.setWindowModality(Qt::ApplicationModal);
    QVERIFY(ShowActive(dialog));
    edit->setFocus();

    QTest::keyClick(edit, Qt::Key_F1);
    THelpForm *form = FHandler->Form();
    QVERIFY(form != nullptr);
    QCOMPARE(form->CurrentPage(), QStringLiteral("interviewform.html"));
    QVERIFY(QTest::qWaitForWindowExposed(form));

    // A click that comes through the window system, as the user's does, reaches the
    // contents list: the modal dialog does not block the help window.
    QListWidget *contents = form->Contents();
    QListWidgetItem *words = contents->findItems(QStringLiteral("用語集"), Qt::MatchExactly).value(0);
    QVERIFY(words != nullptr);
    contents->scrollToItem(words);
    const QPoint at = contents->viewport()->mapTo(form, contents->visualItemRect(words).center());
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    QTRY_COMPARE(form->CurrentPage(), QStringLiteral("words.html"));

    // Once the dialog is gone the help window stands on its own again.
    dialog.hide();
    QVERIFY(form->windowHandle()->transientParent() == nullptr);
    QVERIFY(form->isVisible());
}

void TstHelpForm::navigationKeepsHistoryAndContentsInStep()
{
    ShowHelpTop();
    THelpForm *form = FHandler->Form();
    QVERIFY(!form->BackAction()->isEnabled());

    // Following a link inside a page, as a click on it does.
    form->Browser()->setSource(QUrl(QStringLiteral("interviewform.html")));
    QCOMPARE(form->CurrentPage(), QStringLiteral("interviewform.html"));
    form->ShowPage(QStringLiteral("words.html"));
    QCOMPARE(form->Contents()->currentItem()->text(), QStringLiteral("用語集"));

    form->BackAction()->trigger();
    QCOMPARE(form->CurrentPage(), QStringLiteral("interviewform.html"));
    QVERIFY(form->ForwardAction()->isEnabled());
    form->BackAction()->trigger();
    QCOMPARE(form->CurrentPage(), QStringLiteral("index.html"));
    QVERIFY(!form->BackAction()->isEnabled());
    form->ForwardAction()->trigger();
    QCOMPARE(form->CurrentPage(), QStringLiteral("interviewform.html"));
    QCOMPARE(form->Contents()->currentItem()->data(Qt::UserRole).toString(), QStringLiteral("interviewform.html"));

    form->HomeAction()->trigger();
    QCOMPARE(form->CurrentPage(), QStringLiteral("index.html"));

    // A click in the contents list opens its page.
    QListWidgetItem *item = form->Contents()->findItems(QStringLiteral("データの保存と読み込み"), Qt::MatchExactly).value(0);
    QVERIFY(item != nullptr);
    emit form->Contents()->itemClicked(item);
    QCOMPARE(form->CurrentPage(), QStringLiteral("datasaveload.html"));
}

void TstHelpForm::escapeClosesTheWindow()
{
    THelpForm form(HelpFolder);
    form.ShowHome();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    form.Browser()->setFocus();
    QTest::keyClick(form.Browser(), Qt::Key_Escape);
    QVERIFY(!form.isVisible());
}

void TstHelpForm::missingPageShowsAMessageAndKeepsHistory()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QFile::copy(HelpFolder + QStringLiteral("/index.html"), dir.filePath(QStringLiteral("index.html"))));
    THelpForm form(dir.path());

    form.ShowHome();
    QCOMPARE(form.CurrentPage(), QStringLiteral("index.html"));
    form.ShowContext(6);   // its page is not in this folder
    QCOMPARE(form.CurrentPage(), QString());
    QVERIFY(form.Browser()->toPlainText().contains(QStringLiteral("ヘルプページが見つかりません")));
    QVERIFY(form.Browser()->toPlainText().contains(QStringLiteral("mainform.html")));
    QVERIFY(form.Contents()->currentItem() == nullptr);

    form.ShowContext(999);   // a number no page belongs to
    QVERIFY(form.Browser()->toPlainText().contains(QStringLiteral("999")));

    // The page shown before the message comes back, and its text with it.
    form.ShowHome();
    QCOMPARE(form.CurrentPage(), QStringLiteral("index.html"));
    QVERIFY(!form.Browser()->toPlainText().contains(QStringLiteral("見つかりません")));

    // A folder that does not exist at all gives the message too, not an empty window.
    THelpForm nowhere(dir.filePath(QStringLiteral("missing")));
    nowhere.ShowHome();
    QVERIFY(nowhere.Browser()->toPlainText().contains(QStringLiteral("index.html")));
}

void TstHelpForm::pagesParseAndEveryInternalLinkResolves()
{
    const QDir dir(HelpFolder);
    const QStringList pages = dir.entryList({QStringLiteral("*.html")}, QDir::Files);
    QVERIFY(pages.size() >= int(HelpTopics().size()));

    QHash<QString, TPageScan> scans;
    for (const QString &page : pages) {
        TPageScan scan = ScanPage(dir.filePath(page));
        QVERIFY2(scan.Error.isEmpty(), qPrintable(page + QStringLiteral(": ") + scan.Error));
        QVERIFY2(scan.Utf8Meta, qPrintable(page));
        QVERIFY2(!scan.Title.isEmpty(), qPrintable(page));
        scans.insert(page, scan);
    }
    for (auto it = scans.cbegin(); it != scans.cend(); ++it) {
        for (const QString &link : it->Links) {
            const QString where = it.key() + QStringLiteral(" → ") + link;
            const QUrl url(link);
            QVERIFY2(url.isRelative() && url.host().isEmpty(), qPrintable(where));
            const QString file = url.path().isEmpty() ? it.key() : url.path();
            QVERIFY2(QFileInfo(dir.filePath(file)).isFile(), qPrintable(where));
            if (url.hasFragment()) {
                QVERIFY2(scans.contains(file), qPrintable(where));
                QVERIFY2(scans.value(file).Anchors.contains(url.fragment()), qPrintable(where));
            }
        }
    }
}

QTEST_MAIN(TstHelpForm)
#include "tst_helpform.moc"
