// own
#include "ui/dialogs/qtdialogs.h"

// lower layers
#include "testsupport/widgetinput.h"

// Qt
#include <QAbstractProxyModel>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace mirume;
using test::WhenModal;

// Drives real Qt dialogs through TQtDialogs and checks the captions, answers, paths and list texts
// they give. Where a call blocks on a modal dialog, a lambda is handed to WhenModal first; it
// works the open dialog and fills captured locals, which are compared once the call has returned.
// The file list test has no such call: it shows a dialog from MakeFileDialog and reads its models
// directly. Files are written only under temporary directories.
class TestQtDialogs : public QObject
{
    Q_OBJECT

private slots:
    void TheSaveQuestionNamesItsButtonsAndEscCancels_data();
    void TheSaveQuestionNamesItsButtonsAndEscCancels();
    void ANameWithoutExtensionGetsTheChosenFiltersAndTheFolderIsKept();
    void TheFileListIsJapaneseWhateverTheLocale();
};

void TestQtDialogs::TheSaveQuestionNamesItsButtonsAndEscCancels_data()
{
    QTest::addColumn<QString>("press");   // a button's caption, or empty for Esc
    // Held as int, a type Qt Test can store and print without TAnswer being registered as a
    // metatype.
    QTest::addColumn<int>("answer");
    QTest::newRow("保存") << QStringLiteral("保存") << int(TDialogs::TAnswer::Yes);
    QTest::newRow("保存しない") << QStringLiteral("保存しない") << int(TDialogs::TAnswer::No);
    QTest::newRow("キャンセル") << QStringLiteral("キャンセル") << int(TDialogs::TAnswer::Cancel);
    QTest::newRow("Esc") << QString() << int(TDialogs::TAnswer::Cancel);
}

void TestQtDialogs::TheSaveQuestionNamesItsButtonsAndEscCancels()
{
    QFETCH(QString, press);
    QFETCH(int, answer);
    TQtDialogs dialogs;
    QStringList captions;
    WhenModal<QMessageBox>([&](QMessageBox &box) {
        for (QAbstractButton *button : box.buttons())
            captions << button->text();
        // A failed comparison returns from the lambda alone, before any button is pressed.
        QCOMPARE(box.defaultButton()->text(), QStringLiteral("保存"));
        if (press.isEmpty()) {
            QTest::keyClick(&box, Qt::Key_Escape);
            return;
        }
        // Matching is by exact caption, so a row whose caption is not on the box presses nothing.
        for (QAbstractButton *button : box.buttons())
            if (button->text() == press)
                button->click();
    });
    const TDialogs::TAnswer got =
        dialogs.AskYesNoCancel(nullptr, QStringLiteral("変更を保存しますか？"), QStringLiteral("保存"), QStringLiteral("保存しない"));
    QCOMPARE(int(got), answer);
    // Sorted so that the order in which the box lists its buttons does not matter. The expected
    // list is in code unit order: キ comes before 保, and 保存 before the longer 保存しない.
    captions.sort();
    QCOMPARE(captions, (QStringList{QStringLiteral("キャンセル"), QStringLiteral("保存"), QStringLiteral("保存しない")}));
}

void TestQtDialogs::ANameWithoutExtensionGetsTheChosenFiltersAndTheFolderIsKept()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // One object serves all the cases, since the folder check relies on what the previous choice
    // left behind.
    TQtDialogs dialogs;
    const TFileChoice choice{TFileChoice::TMode::Save, QStringLiteral("書き出し"),
                             {QStringLiteral("CSV (*.csv)"), QStringLiteral("Excel ブック (*.xlsx)"),
                              QStringLiteral("すべてのファイル (*)")},
                             QStringLiteral("csv")};
    struct Case { const char *why; int filter; QString typed, chosen; };
    // Filter is an index into choice.Filters. Typing "b" under filter 1 must give b.xlsx although
    // the default is csv; "c" under filter 2, whose pattern is a bare *, falls back to c.csv.
    const Case cases[] = {
        {"the first filter's extension", 0, QStringLiteral("a"), QStringLiteral("a.csv")},
        {"the extension of the filter chosen", 1, QStringLiteral("b"), QStringLiteral("b.xlsx")},
        {"a filter without one: the default", 2, QStringLiteral("c"), QStringLiteral("c.csv")},
        {"a name with its own extension keeps it", 1, QStringLiteral("d.xlsx"), QStringLiteral("d.xlsx")},
    };
    for (const Case &c : cases) {
        QString title;
        QString folder;
        WhenModal<QFileDialog>([&](QFileDialog &dialog) {
            title = dialog.windowTitle();
            // Read before setDirectory moves the dialog, so it is the folder the dialog opened in.
            folder = dialog.directory().absolutePath();
            dialog.setDirectory(dir.path());
            dialog.selectNameFilter(choice.Filters[c.filter]);
            // selectNameFilter does not emit this signal, so it is sent by hand as if a user had
            // picked the filter.
            emit dialog.filterSelected(choice.Filters[c.filter]);
            auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(c.typed);
            // accept is protected in QFileDialog but public in QDialog; being virtual, it still
            // runs the override.
            static_cast<QDialog &>(dialog).accept();   // the file dialog's own accept, as its button runs it
        });
        const QString chosen = dialogs.ChooseFile(nullptr, choice);
        QCOMPARE(title, QStringLiteral("書き出し"));
        QVERIFY2(chosen == dir.filePath(c.chosen), c.why);
        // The first case has no earlier choice to reopen at.
        if (&c != &cases[0])
            QVERIFY2(folder == dir.path(), "the next dialog opens where the last file was chosen");
    }
}

void TestQtDialogs::TheFileListIsJapaneseWhateverTheLocale()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("記録")));
    const auto write = [&](const QString &name, qint64 bytes) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));   // the time set after the last write stays
        QVERIFY(file.setFileTime(QDateTime(QDate(2027, 1, 2), QTime(8, 5)), QFileDevice::FileModificationTime));
    };
    // Sizes cover each unit: 86 stays in bytes, 9933 / 1024 gives 9.7 KB, and 2 * 1024 * 1024
    // gives 2.0 MB.
    write(QStringLiteral("yamada.mls"), 86);
    write(QStringLiteral("masters.mlb"), 9933);
    write(QStringLiteral("README"), 2 * 1024 * 1024);
    const std::unique_ptr<QFileDialog> dialog = TQtDialogs::MakeFileDialog(
        nullptr, {TFileChoice::TMode::Open, QStringLiteral("読み込み"), {QStringLiteral("すべてのファイル (*)")}, {}});
    dialog->setDirectory(dir.path());
    dialog->setViewMode(QFileDialog::Detail);
    dialog->show();
    QAbstractProxyModel *list = dialog->proxyModel();
    QVERIFY(list);
    auto *files = qobject_cast<QFileSystemModel *>(list->sourceModel());
    QVERIFY(files);
    // Finds the file by path in the source model, then reads the proxy's text for it. An index
    // that is not valid yields an empty string.
    const auto shown = [&](const QString &name, int column) {
        return list->mapFromSource(files->index(dir.filePath(name), column)).data().toString();
    };
    // QFileSystemModel gathers file details in the background, so this retries while events run;
    // the checks below read only once.
    QTRY_COMPARE(shown(QStringLiteral("yamada.mls"), 2), QStringLiteral("MLS ファイル"));
    struct Case { const char *name; QString size, type; };
    // The folder has no size text, and README, having no suffix, is plain ファイル.
    const Case cases[] = {
        {"記録", QString(), QStringLiteral("フォルダ")},
        {"yamada.mls", QStringLiteral("86 バイト"), QStringLiteral("MLS ファイル")},
        {"masters.mlb", QStringLiteral("9.7 KB"), QStringLiteral("MLB ファイル")},
        {"README", QStringLiteral("2.0 MB"), QStringLiteral("ファイル")},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        QVERIFY2(shown(name, 1) == c.size, c.name);
        QVERIFY2(shown(name, 2) == c.type, c.name);
    }
    QCOMPARE(shown(QStringLiteral("yamada.mls"), 3), QStringLiteral("2027/01/02 08:05"));
}

QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
