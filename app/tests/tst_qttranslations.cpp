// Qt's own dialogs speak Japanese once start-up has loaded the system's translations.

// own
#include "app/startup.h"

// Qt
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

using namespace mirume;

// Builds real Qt widgets and reads their texts and fonts back to see that InstallQtTranslations
// and UseJapaneseFont have taken effect. The translations go onto the one application object
// before any test runs, and the dialog tests rely on that. The font test also works on
// application-wide state, so it sets the old font again at its end.
class TstQtTranslations : public QObject
{
    Q_OBJECT

private:
    // Set MIRUME_SHOT_DIR to keep pictures of the dialogs for a look.
    static void Keep(QWidget &widget, const char *name)
    {
        // An unset variable reads as an empty array, so an ordinary run writes no pictures.
        const QByteArray dir = qgetenv("MIRUME_SHOT_DIR");
        if (!dir.isEmpty())
            widget.grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name));
    }

private slots:
    // Qt Test calls this once, ahead of the first test. Buttons take their texts while a dialog is
    // being built, so the translations have to be there before that.
    void initTestCase()
    {
        InstallQtTranslations(*qApp);
    }

    // The desktop's own font stays where it holds Japanese; a Latin one gives way to a Japanese
    // family at its size, so Japanese texts need no fallback search.
    void TheWindowsFontHoldsJapanese()
    {
        const QFont before = QApplication::font();
        const QStringList families = QFontDatabase::families(QFontDatabase::Japanese);
        if (families.isEmpty())
            QSKIP("no font with Japanese is installed here");
        struct TCase { QString desktop; bool kept; };
        // The first listed family holds Japanese and must survive; DejaVu Sans has none and must
        // be replaced.
        const TCase cases[] = {{families.first(), true}, {QStringLiteral("DejaVu Sans"), false}};
        for (const TCase &c : cases) {
            QFont desktop(c.desktop);
            // A fractional size, so that rounding to whole points on the way would show.
            desktop.setPointSizeF(13.5);
            QApplication::setFont(desktop);
            UseJapaneseFont();
            const QFont font = QApplication::font();
            QCOMPARE(font.pointSizeF(), 13.5);
            // Which family replaces the Latin one depends on the machine, so that case only asks
            // that the first family covers Japanese.
            if (c.kept)
                QCOMPARE(font.families(), desktop.families());
            else
                QVERIFY2(QFontDatabase::writingSystems(font.families().value(0)).contains(QFontDatabase::Japanese),
                         qPrintable(font.families().join(QLatin1Char(','))));
        }
        QApplication::setFont(before);
    }

    void MessageBoxButtonsAreJapanese()
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("ミルメ"), QStringLiteral("変更を保存しますか？"),
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("キャンセル"));
        QCOMPARE(box.button(QMessageBox::Save)->text(), QStringLiteral("保存"));
        Keep(box, "messagebox.png");
        QMessageBox yesNo(QMessageBox::Question, QStringLiteral("ミルメ"), QStringLiteral("よろしいですか？"),
                          QMessageBox::Yes | QMessageBox::No);
        // text() keeps the & of the shortcut, so it belongs to the expected label. This box is
        // never shown: the labels are set at construction.
        QCOMPARE(yesNo.button(QMessageBox::Yes)->text(), QStringLiteral("はい(&Y)"));
        QCOMPARE(yesNo.button(QMessageBox::No)->text(), QStringLiteral("いいえ(&N)"));
    }

    void TheFileDialogIsJapanese()
    {
        QFileDialog dialog(nullptr, QStringLiteral("読み込み"), QDir::tempPath(),
                           QStringLiteral("ミルメ保存ファイル (*.mls)"));
        // A native dialog would bring the platform's texts and leave no Qt child widgets to
        // search.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *buttons = dialog.findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
        // One matching label is enough, whichever it is.
        bool japaneseLabel = false;
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            japaneseLabel = japaneseLabel || label->text().contains(QStringLiteral("ファイル"));
        QVERIFY2(japaneseLabel, "a label of the dialog names ファイル");
        Keep(dialog, "filedialog.png");
    }
};

QTEST_MAIN(TstQtTranslations)
#include "tst_qttranslations.moc"
