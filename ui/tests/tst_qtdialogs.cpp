// own
#include "ui/dialogs/qtdialogs.h"

// lower layers
#include "testsupport/widgetinput.h"

// Qt
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace mirume;
using test::WhenModal;

class TestQtDialogs : public QObject
{
    Q_OBJECT

private slots:
    void TheSaveQuestionNamesItsButtonsAndEscCancels_data();
    void TheSaveQuestionNamesItsButtonsAndEscCancels();
    void ANameWithoutExtensionGetsTheChosenFiltersAndTheFolderIsKept();
};

void TestQtDialogs::TheSaveQuestionNamesItsButtonsAndEscCancels_data()
{
    QTest::addColumn<QString>("press");   // a button's caption, or empty for Esc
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
        QCOMPARE(box.defaultButton()->text(), QStringLiteral("保存"));
        if (press.isEmpty()) {
            QTest::keyClick(&box, Qt::Key_Escape);
            return;
        }
        for (QAbstractButton *button : box.buttons())
            if (button->text() == press)
                button->click();
    });
    const TDialogs::TAnswer got =
        dialogs.AskYesNoCancel(nullptr, QStringLiteral("変更を保存しますか？"), QStringLiteral("保存"), QStringLiteral("保存しない"));
    QCOMPARE(int(got), answer);
    captions.sort();
    QCOMPARE(captions, (QStringList{QStringLiteral("キャンセル"), QStringLiteral("保存"), QStringLiteral("保存しない")}));
}

void TestQtDialogs::ANameWithoutExtensionGetsTheChosenFiltersAndTheFolderIsKept()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TQtDialogs dialogs;
    const TFileChoice choice{TFileChoice::TMode::Save, QStringLiteral("書き出し"),
                             {QStringLiteral("CSV (*.csv)"), QStringLiteral("Excel ブック (*.xlsx)"),
                              QStringLiteral("すべてのファイル (*)")},
                             QStringLiteral("csv")};
    struct Case { const char *why; int filter; QString typed, chosen; };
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
            folder = dialog.directory().absolutePath();
            dialog.setDirectory(dir.path());
            dialog.selectNameFilter(choice.Filters[c.filter]);
            emit dialog.filterSelected(choice.Filters[c.filter]);
            auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(c.typed);
            static_cast<QDialog &>(dialog).accept();   // the file dialog's own accept, as its button runs it
        });
        const QString chosen = dialogs.ChooseFile(nullptr, choice);
        QCOMPARE(title, QStringLiteral("書き出し"));
        QVERIFY2(chosen == dir.filePath(c.chosen), c.why);
        if (&c != &cases[0])
            QVERIFY2(folder == dir.path(), "the next dialog opens where the last file was chosen");
    }
}

QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
