// testsupport/scripteddialogs.h — the dialogs of a window under test: every question is
// recorded and answered from a script, so nothing waits for a click. An unscripted question
// gets what Enter would give it (the default button), an unscripted file dialog is cancelled.
#pragma once

// lower layers
#include "ui/dialogs/dialogs.h"

// std
#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace mirume::test {

class TScriptedDialogs final : public TDialogs
{
public:
    enum class TKind { YesNo, OkCancel, YesNoCancel, ConfirmProblems, ShowProblems, ChooseFile, OpenDocument };
    struct TAsked
    {
        TKind Kind;
        QWidget *Parent;
        // The question's text, the path handed to OpenDocument, or the file dialog's title.
        QString Text;
        // The problems listed, or the two captions of a yes/no/cancel question.
        QStringList Lines;
        TFileChoice Choice;
    };

public: // the script
    // The answers of the next questions, in order (Yes stands for はい, OK and "go on").
    TScriptedDialogs &Answer(TAnswer answer);
    // Every question after the scripted ones gets this answer instead of the default button's;
    // with a kind, only the questions of that kind.
    TScriptedDialogs &AnswerAlways(TAnswer answer);
    TScriptedDialogs &AnswerAlways(TKind kind, TAnswer answer);
    // The paths the next file dialogs choose, in order; an empty one cancels.
    TScriptedDialogs &ChooseFile(const QString &path);
    TScriptedDialogs &ChooseFileAlways(const QString &path);
    // Whether the desktop takes the documents handed to it.
    TScriptedDialogs &OpenDocuments(bool opened);
    // Runs while a question is open, as a user looking at the window would.
    std::function<void(const TAsked &asked)> WhileAsked;

public: // what was asked
    const std::vector<TAsked> &Asked() const { return FAsked; }
    // The texts of the questions of one kind, oldest first.
    QStringList Texts(TKind kind) const;
    int Count(TKind kind) const;
    const TAsked &Last() const;
    void Clear() { FAsked.clear(); }

public: // TDialogs
    bool AskYesNo(QWidget *parent, const QString &text) override;
    bool AskOkCancel(QWidget *parent, const QString &text) override;
    TAnswer AskYesNoCancel(QWidget *parent, const QString &text, const QString &yes, const QString &no) override;
    bool ConfirmProblems(QWidget *parent, const QStringList &lines) override;
    void ShowProblems(QWidget *parent, const QStringList &lines) override;
    QString ChooseFile(QWidget *parent, const TFileChoice &choice) override;
    bool OpenDocument(const QString &path) override;

private:
    TAnswer Next(TKind kind, TAnswer defaultButton);
    void Record(TAsked asked);

    std::deque<TAnswer> FAnswers;
    std::map<TKind, TAnswer> FStanding;
    std::deque<QString> FFiles;
    QString FStandingFile;
    bool FOpened = true;
    std::vector<TAsked> FAsked;
};

} // namespace mirume::test
