// own
#include "testsupport/scripteddialogs.h"

// std
#include <stdexcept>

namespace mirume::test {

// Answers a window's questions from a script instead of a user. Each question is recorded first,
// then WhileAsked runs, and only then is the answer looked up, so the callback can still script
// the answer to the question that is open. Queued answers go out first, in order and whatever the
// kind, then the standing answer of the kind, then the default button.
TScriptedDialogs &TScriptedDialogs::Answer(TAnswer answer)
{
    FAnswers.push_back(answer);
    return *this;
}

TScriptedDialogs &TScriptedDialogs::AnswerAlways(TAnswer answer)
{
    // Only these four kinds look up an answer; the other three never reach Next.
    for (TKind kind : {TKind::YesNo, TKind::OkCancel, TKind::YesNoCancel, TKind::ConfirmProblems})
        FStanding[kind] = answer;
    return *this;
}

TScriptedDialogs &TScriptedDialogs::AnswerAlways(TKind kind, TAnswer answer)
{
    FStanding[kind] = answer;
    return *this;
}

TScriptedDialogs &TScriptedDialogs::ChooseFile(const QString &path)
{
    FFiles.push_back(path);
    return *this;
}

TScriptedDialogs &TScriptedDialogs::ChooseFileAlways(const QString &path)
{
    FStandingFile = path;
    return *this;
}

TScriptedDialogs &TScriptedDialogs::OpenDocuments(bool opened)
{
    FOpened = opened;
    return *this;
}

QStringList TScriptedDialogs::Texts(TKind kind) const
{
    QStringList texts;
    for (const TAsked &asked : FAsked)
        if (asked.Kind == kind)
            texts << asked.Text;
    return texts;
}

int TScriptedDialogs::Count(TKind kind) const
{
    int count = 0;
    for (const TAsked &asked : FAsked)
        count += asked.Kind == kind ? 1 : 0;
    return count;
}

const TScriptedDialogs::TAsked &TScriptedDialogs::Last() const
{
    if (FAsked.empty())
        throw std::logic_error("nothing was asked");
    return FAsked.back();
}

TDialogs::TAnswer TScriptedDialogs::Next(TKind kind, TAnswer defaultButton)
{
    // A queued answer is used up by whichever question comes next, so one unexpected question
    // shifts the answers of those after it.
    if (!FAnswers.empty()) {
        const TAnswer answer = FAnswers.front();
        FAnswers.pop_front();
        return answer;
    }
    const auto standing = FStanding.find(kind);
    return standing != FStanding.end() ? standing->second : defaultButton;
}

void TScriptedDialogs::Record(TAsked asked)
{
    // Stored before the callback runs, so Last() and Count() already include the open question.
    FAsked.push_back(std::move(asked));
    if (WhileAsked)
        WhileAsked(FAsked.back());
}

bool TScriptedDialogs::AskYesNo(QWidget *parent, const QString &text)
{
    Record({TKind::YesNo, parent, text, {}, {}});
    return Next(TKind::YesNo, TAnswer::No) == TAnswer::Yes;
}

bool TScriptedDialogs::AskOkCancel(QWidget *parent, const QString &text)
{
    Record({TKind::OkCancel, parent, text, {}, {}});
    // Any answer but Yes counts as Cancel. Unscripted, this goes on, while AskYesNo falls back to
    // No.
    return Next(TKind::OkCancel, TAnswer::Yes) == TAnswer::Yes;
}

TDialogs::TAnswer TScriptedDialogs::AskYesNoCancel(QWidget *parent, const QString &text, const QString &yes,
                                                   const QString &no)
{
    Record({TKind::YesNoCancel, parent, text, {yes, no}, {}});
    return Next(TKind::YesNoCancel, TAnswer::Yes);
}

bool TScriptedDialogs::ConfirmProblems(QWidget *parent, const QStringList &lines)
{
    // An empty list asks nothing: no record is made and no queued answer is used up.
    if (lines.isEmpty())
        return true;
    Record({TKind::ConfirmProblems, parent, {}, lines, {}});
    return Next(TKind::ConfirmProblems, TAnswer::Yes) == TAnswer::Yes;
}

void TScriptedDialogs::ShowProblems(QWidget *parent, const QStringList &lines)
{
    if (!lines.isEmpty())
        Record({TKind::ShowProblems, parent, {}, lines, {}});
}

QString TScriptedDialogs::ChooseFile(QWidget *parent, const TFileChoice &choice)
{
    Record({TKind::ChooseFile, parent, choice.Title, {}, choice});
    // Paths have a queue of their own, apart from the answers. Without a standing path the
    // fallback is an empty string, which cancels.
    if (FFiles.empty())
        return FStandingFile;
    const QString path = FFiles.front();
    FFiles.pop_front();
    return path;
}

bool TScriptedDialogs::OpenDocument(const QString &path)
{
    Record({TKind::OpenDocument, nullptr, path, {}, {}});
    return FOpened;
}

} // namespace mirume::test
