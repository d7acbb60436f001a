// app/help/helphandler.h — F1 and the help menu: from a window's help keyword to its page
// in the one help window.
#pragma once

// Qt
#include <QObject>
#include <QPointer>
#include <QString>

// std
#include <memory>

class QWidget;

namespace mirume {

class THelpForm;

// Every window names its help keyword in the dynamic property "helpKeyword" (a QString),
// set once where the window is built:
//     setProperty(HelpKeywordProperty, QStringLiteral("HLP_IDH_MAINFORM"));
// A control inside a window may set the property too; F1 then uses the nearest one on the
// way from the focused control up to its window. The keywords are those of
// app/help/helpkeywords.h.
inline constexpr const char *HelpKeywordProperty = "helpKeyword";

// Created once at start-up, before any window, and kept for the whole run (it owns the help
// window). While it exists an application event filter turns a plain F1 press into help for
// the focused window. The function-key bars subscribe to the keyboard later and are therefore
// asked first, so a window whose bar gives F1 a command (close, cancel) keeps it; F1 on a
// disabled bar button comes here. Needs the QApplication to exist.
class THelpHandler : public QObject
{
    Q_OBJECT

public:
    explicit THelpHandler(const QString &helpFolder, QObject *parent = nullptr);
    ~THelpHandler() override;
    THelpHandler(const THelpHandler &) = delete;
    THelpHandler &operator=(const THelpHandler &) = delete;

    // The handler of the run, or nullptr when none exists.
    static THelpHandler *Instance();

public: // queries
    QString HelpFolder() const { return FHelpFolder; }
    // nullptr until help is first shown.
    THelpForm *Form() const { return FForm.get(); }
    // The keyword F1 uses for this widget: the nearest "helpKeyword" from the widget up to
    // its window; null when none of them names one.
    static QString HelpKeywordOf(const QWidget *widget);

public: // commands
    // Opens the page of the keyword's context number. A keyword missing from the table does
    // nothing; either way the request counts as handled.
    void ShowHelpFor(const QString &keyword);
    // The default topic, for the help menu's "ヘルプを表示".
    void ShowHelpTop();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    THelpForm &EnsureForm();
    void Present();
    void ReleaseModalOwner();

    QString FHelpFolder;
    std::unique_ptr<THelpForm> FForm;
    // The modal window the help window was put above, so that it can be read while that
    // window blocks the others.
    QPointer<QWidget> FModalOwner;
};

// Forward to the handler of the run; without one they do nothing.
void ShowHelpFor(const QString &keyword);
void ShowHelpTop();

} // namespace mirume
