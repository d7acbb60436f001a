// app/help/helpform.h — the help window: the Japanese help pages in a browser with back,
// forward, home and a contents list.
#pragma once

// Qt
#include <QWidget>

class QAction;
class QListWidget;
class QTextBrowser;

namespace mirume {

// Pages are files of one help folder, linked to each other by relative links. A page that
// cannot be found (a broken installation, a wrong link) shows a Japanese message naming the
// file instead, and the pages already in the history stay reachable. The window does not
// keep the application running: closing the main window ends the run with help still open.
class THelpForm : public QWidget
{
    Q_OBJECT

public:
    explicit THelpForm(const QString &helpFolder, QWidget *parent = nullptr);
    ~THelpForm() override;

public: // queries
    QString HelpFolder() const { return FHelpFolder; }
    // File name of the page shown, "mainform.html"; empty while a missing-page message or
    // nothing at all is shown.
    QString CurrentPage() const;
    QTextBrowser *Browser() const { return FBrowser; }
    QListWidget *Contents() const { return FContents; }
    QAction *BackAction() const { return FBack; }
    QAction *ForwardAction() const { return FForward; }
    QAction *HomeAction() const { return FHome; }

public: // commands
    // The page of a context number of the keyword table; an unknown number shows the
    // missing-page message.
    void ShowContext(int context);
    // A file name inside the help folder, optionally with "#anchor".
    void ShowPage(const QString &fileName);
    void ShowHome();

private:
    void BuildControls();
    void SyncContents();

    QString FHelpFolder;
    QTextBrowser *FBrowser = nullptr;
    QListWidget *FContents = nullptr;
    QAction *FBack = nullptr;
    QAction *FForward = nullptr;
    QAction *FHome = nullptr;
};

} // namespace mirume
