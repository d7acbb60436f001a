// app/startup.h — the windows' side of the program: the start-up order and the event loop.
#pragma once

// std
#include <memory>
#include <string>
#include <vector>

class QApplication;

namespace mirume {

class TDialogs;
class THelpHandler;
class TMainForm;
class TMainModel;
struct TCommandLine;

// What start-up has built when the event loop is about to run. The main window goes before
// its model (which holds the record session) and the help handler, as the members are declared
// in the other order.
struct TStartedWindows
{
    std::unique_ptr<THelpHandler> Help;
    std::unique_ptr<TMainModel> Model;
    // What every window asks the user through; the caller's, outliving the windows.
    TDialogs *Dialogs = nullptr;
    std::unique_ptr<TMainForm> MainForm;

    TStartedWindows();
    ~TStartedWindows();
};

// The start-up order up to the event loop, for RunWindows and for tests that drive the same
// windows: the record session as the command line starts it too (TRecordSession::Start), the
// help handler, the title, then the windows, main window first, which shows what start-up met
// on its way. The windows are not shown yet. Needs the QApplication. Null when the data folder
// cannot be used; its message has been shown then. Every window asks through dialogs, which
// must outlive them.
std::unique_ptr<TStartedWindows> CreateWindows(const std::string &dataDirOption, TDialogs &dialogs);

// The windows --screenshot --window can photograph, "main" first.
std::vector<std::string> ScreenshotWindowNames();

// Creates the application, then CreateWindows, shows the main window, opens --open's file,
// and runs the event loop until the main window closes. With --screenshot, the window named by
// --window is shown, photographed once it has been painted and the events are done, and the
// run ends. Returns the exit code (ExitUsage for a window name that is not there).
int RunWindows(const TCommandLine &commandLine, int &argc, char **argv);

// Loads Qt's Japanese translations (file dialogs, message-box buttons, the print dialog,
// text-field menus) into the application; missing translation files leave Qt's English.
void InstallQtTranslations(QApplication &app);

// Keeps the desktop's font for the windows when it holds Japanese; otherwise gives them the
// family fontconfig chooses for Japanese sans-serif text, at the desktop font's size (nothing
// changes where no such font is installed).
void UseJapaneseFont();

} // namespace mirume
