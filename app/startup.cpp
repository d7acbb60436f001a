// own
#include "app/startup.h"
#include "ui/commandguard.h"
#include "app/commandline.h"
#include "app/help/helphandler.h"
#include "app/mainform.h"
#include "app/resourcedir.h"
#include "app/version.h"

// lower layers
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "model/datafolder.h"
#include "model/settings.h"
#include "ui/controls/messagedisplay.h"
#include "ui/dialogs/aboutform.h"

// Qt
#include <QApplication>
#include <QPixmap>
#include <QTimer>

// std
#include <iostream>
#include <memory>

namespace mirume {

namespace {

// The last line of defence: an error that escapes a handler is shown instead of ending the
// program. Every command also runs under RunGuarded, so this is rarely reached.
class TGuardedApplication : public QApplication
{
public:
    TGuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

    bool notify(QObject *receiver, QEvent *event) override
    {
        bool handled = false;
        RunGuarded(activeWindow(), [&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }
};

// How long the window is given to be laid out and painted before it is photographed.
constexpr int ScreenshotDelayMs = 500;

} // namespace

TWindowOptions TakeWindowOptions(std::vector<std::string> &rest)
{
    TWindowOptions options;
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string &arg = rest[i];
        std::string *target = arg == "--screenshot" ? &options.Screenshot : arg == "--open" ? &options.OpenFile : nullptr;
        if (!target) {
            kept.push_back(arg);
            continue;
        }
        if (i + 1 >= rest.size() || rest[i + 1].empty())
            throw Exception(arg + " にはファイル名を指定してください。");
        *target = rest[++i];
    }
    rest = std::move(kept);
    return options;
}

TStartedWindows::TStartedWindows() = default;
TStartedWindows::~TStartedWindows() = default;

std::unique_ptr<TStartedWindows> CreateWindows(const std::string &dataDirOption)
{
    auto started = std::make_unique<TStartedWindows>();

    // Before any window: the data folder, the settings file, the help handler.
    const bool ready = RunGuarded(nullptr, [&] {
        started->ResourceFolder = ResourceDir();
        started->DataFolder = ResolveDataFolder(dataDirOption);
        PrepareDataFolder(started->DataFolder, JoinPath(started->ResourceFolder, "defaults"));
    });
    if (!ready)
        return nullptr;
    RunGuarded(nullptr, [&] { ReadSettings(SettingsPath(started->DataFolder)); });
    started->Help = std::make_unique<THelpHandler>(QString::fromStdString(JoinPath(started->ResourceFolder, "help")));

    QApplication::setApplicationDisplayName(QStringLiteral("ミルメ"));

    // The windows in their order; the main window is the first and loads the masters.
    started->MainForm = std::make_unique<TMainForm>(started->DataFolder, started->ResourceFolder);
    TMainForm &mainForm = *started->MainForm;
    mainForm.CreateInterviewWindows();
    mainForm.SetAboutForm(new TAboutForm(QStringLiteral(MIRUME_VERSION), &mainForm));
    return started;
}

int RunWindows(const TCommandLine &commandLine, int &argc, char **argv)
{
    std::vector<std::string> rest = commandLine.Rest;
    TWindowOptions options;
    try {
        options = TakeWindowOptions(rest);
    } catch (const Exception &e) {
        std::cerr << e.Message() << '\n';
        return 1;
    }

    TGuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mirume"));
    QApplication::setApplicationVersion(QStringLiteral(MIRUME_VERSION));

    // A picture taken unattended has nobody to close a message box, which would wait for ever:
    // messages go to the error output instead, and an error fails the run.
    const auto failed = std::make_shared<bool>(false);
    if (!options.Screenshot.empty()) {
        TMessageDisplay::SetHandler([failed](QWidget *, TMessageDisplay::TKind kind, const QString &text) {
            const bool error = kind == TMessageDisplay::TKind::Error;
            std::cerr << (error ? "エラー: " : "警告: ") << text.toStdString() << '\n';
            *failed = *failed || error;
        });
    }

    const std::unique_ptr<TStartedWindows> started = CreateWindows(commandLine.DataDir);
    if (!started)
        return 1;
    TMainForm &mainForm = *started->MainForm;
    mainForm.show();

    if (!options.OpenFile.empty())
        RunGuarded(&mainForm, [&] { mainForm.OpenWorkFile(QString::fromStdString(options.OpenFile)); });
    int exitCode = 0;
    if (!options.Screenshot.empty()) {
        QTimer::singleShot(ScreenshotDelayMs, &mainForm, [&] {
            if (!mainForm.grab().save(QString::fromStdString(options.Screenshot), "PNG")) {
                std::cerr << options.Screenshot << " に画像を保存できません。\n";
                exitCode = 1;
            }
            mainForm.close();
        });
    }
    const int loopCode = QApplication::exec();
    if (exitCode == 0 && *failed)
        exitCode = 1;
    return exitCode != 0 ? exitCode : loopCode;
}

} // namespace mirume
