// ui/dialogs/dialogs.h — the one way a window asks the user something or hands a file to the
// desktop. A window gets it from whoever makes the window, so a test answers with a script
// where a user would click.
#pragma once

// Qt
#include <QString>
#include <QStringList>

// std
#include <string>
#include <vector>

class QWidget;

namespace mirume {

// What a file dialog is for and what it offers.
struct TFileChoice
{
    enum class TMode { Open, Save, Folder };
    TMode Mode = TMode::Open;
    // Empty: the desktop's own title for the mode.
    QString Title;
    // "名前 (*.ext)" each; a name typed without an extension gets the one of the filter chosen,
    // or DefaultSuffix when that filter names no single extension.
    QStringList Filters;
    QString DefaultSuffix;
    // The filter the dialog opens with; empty: the first.
    QString SelectedFilter;
    // A file the dialog starts on, its folder shown and its name in the name box; empty: the
    // folder last chosen, no name.
    QString InitialPath;
};

class TDialogs
{
public:
    // The three answers of a question that can also be called off.
    enum class TAnswer { Yes, No, Cancel };

    virtual ~TDialogs() = default;

    // はい/いいえ with いいえ as the default button; true for はい.
    virtual bool AskYesNo(QWidget *parent, const QString &text) = 0;
    // OK/キャンセル with OK as the default button; true for OK.
    virtual bool AskOkCancel(QWidget *parent, const QString &text) = 0;
    // Three buttons captioned yes, no and キャンセル, yes the default; Esc and the close box
    // answer Cancel.
    virtual TAnswer AskYesNoCancel(QWidget *parent, const QString &text, const QString &yes, const QString &no) = 0;
    // Lists problems found in an entry and asks whether to go on anyway; true at once when
    // there are none.
    virtual bool ConfirmProblems(QWidget *parent, const QStringList &lines) = 0;
    // Lists problems without waiting for the user; nothing when there are none.
    virtual void ShowProblems(QWidget *parent, const QStringList &lines) = 0;
    // The path chosen, or empty when the dialog was cancelled. The dialogs open in the folder
    // last chosen in any of them.
    virtual QString ChooseFile(QWidget *parent, const TFileChoice &choice) = 0;
    // Hands a document to the desktop's program for it; false when none took it.
    virtual bool OpenDocument(const QString &path) = 0;
};

// The check before a window closes over problems its model reports (UTF-8): true when there
// are none or the user goes on anyway.
bool MayClose(TDialogs &dialogs, QWidget *window, const std::vector<std::string> &problems);
// The check before a window with unsaved edits closes without saving: true when there are none
// or the user lets them go (いいえ, the default, keeps the window open).
bool MayDiscardEdits(TDialogs &dialogs, QWidget *window, bool modified);

} // namespace mirume
