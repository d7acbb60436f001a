// mirume_gallery: shows the control kit; with --screenshot it writes the window to a PNG and exits.

// own
#include "tools/gallery/galleryform.h"

// lower layers
#include "ui/dateedit/datecombo.h"
#include "ui/dateedit/inplacecalendar.h"
#include "ui/dateedit/jpdateedit.h"

// Qt
#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

// std
#include <iostream>

// Shows the gallery form and either runs it as a normal window or, when an output option is given,
// saves pictures of it as PNG and quits. Both options work in one run: the form is grabbed first,
// then the calendar that drops down from its birth date field. A failed save sets the exit status
// to 1 but does not stop the other picture.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mirume_gallery"));
    QApplication::setApplicationDisplayName(QStringLiteral("ミルメ"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("ミルメの入力部品の見本"));
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("ウィンドウを PNG ファイルに保存して終了します。"),
                                        QStringLiteral("FILE"));
    const QCommandLineOption calendar(QStringLiteral("calendar-screenshot"),
                                      QStringLiteral("生年月日のカレンダーを開いて PNG ファイルに保存します。"),
                                      QStringLiteral("FILE"));
    parser.addOption(screenshot);
    parser.addOption(calendar);
    // Ends the process here for --help or an unknown option, before a window exists.
    parser.process(app);

    mirume::TGalleryForm form;
    form.show();
    if (!parser.isSet(screenshot) && !parser.isSet(calendar))
        return QApplication::exec();

    // The timer handler changes this by reference; it stays alive because main is still inside
    // exec() then.
    int status = 0;
    // Grabbed once the window has been laid out and painted.
    QTimer::singleShot(200, &form, [&] {
        if (parser.isSet(screenshot)) {
            const QString file = parser.value(screenshot);
            if (!form.grab().save(file, "PNG")) {
                std::cerr << "保存できません: " << file.toStdString() << '\n';
                status = 1;
            }
        }
        if (parser.isSet(calendar)) {
            mirume::TDateCombo *box = form.BirthDay()->DateCombo();
            box->DropDown();
            // Lets pending events, such as the calendar's first layout and paint, run before the
            // grab.
            QCoreApplication::processEvents();
            const QString file = parser.value(calendar);
            if (!box->DropDownCalendar()->grab().save(file, "PNG")) {
                std::cerr << "保存できません: " << file.toStdString() << '\n';
                status = 1;
            }
            box->CloseUp();
        }
        // Ends the exec() below, which returns this status to the caller.
        QApplication::exit(status);
    });
    return QApplication::exec();
}
