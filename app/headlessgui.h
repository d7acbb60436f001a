// app/headlessgui.h — the Qt GUI application a sub-command needs to paint (fonts, text layout,
// pictures) without a display.
#pragma once

// std
#include <memory>
#include <thread>

class QGuiApplication;

namespace mirume {

// Made on Ensure when no Qt application exists yet, off screen unless QT_QPA_PLATFORM names
// another platform, and ended with this holder. Qt keeps referring to the argument count and
// vector it was made with, so they are members that outlive the application.
class THeadlessGui
{
public:
    THeadlessGui();
    ~THeadlessGui();
    THeadlessGui(const THeadlessGui &) = delete;
    THeadlessGui &operator=(const THeadlessGui &) = delete;

    // Makes the application now and reads the font configuration on a second thread, for a
    // caller that knows it will paint text after other work: the slowest part of the first
    // text (the system's font configuration and list) then overlaps that work. Ensure waits
    // for it; nothing else may use fonts before Ensure.
    void Prepare();
    // Safe to call again; an application made elsewhere (the windows, a test) is used as it is.
    void Ensure();

private:
    void MakeApplication();

    int FArgc = 1;
    char FName[7] = "mirume";
    char *FArgv[2] = {FName, nullptr};
    std::unique_ptr<QGuiApplication> FApp;   // after the arguments it refers to
    std::thread FFonts;                      // joined before the application ends
};

} // namespace mirume
