// ui/dialogs/qtdialogs.h — the dialogs a user sees: message boxes, the problem list, Qt's file
// dialog and the desktop's document handler. Start-up makes one for every window of the run.
#pragma once

// own
#include "ui/dialogs/dialogs.h"

// Qt
#include <QFileDialog>

// std
#include <memory>

namespace mirume {

class TQtDialogs final : public TDialogs
{
public:
    TQtDialogs();

    bool AskYesNo(QWidget *parent, const QString &text) override;
    bool AskOkCancel(QWidget *parent, const QString &text) override;
    TAnswer AskYesNoCancel(QWidget *parent, const QString &text, const QString &yes, const QString &no) override;
    bool ConfirmProblems(QWidget *parent, const QStringList &lines) override;
    void ShowProblems(QWidget *parent, const QStringList &lines) override;
    QString ChooseFile(QWidget *parent, const TFileChoice &choice) override;
    bool OpenDocument(const QString &path) override;

    // The file dialog ChooseFile shows for a choice, not yet shown (screenshots show it too).
    static std::unique_ptr<QFileDialog> MakeFileDialog(QWidget *parent, const TFileChoice &choice);

private:
    // The user's documents at first, then the folder of the last file chosen.
    QString FLastFolder;
};

} // namespace mirume
