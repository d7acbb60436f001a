// ui/dialogs/errormessageform.h — lists the problems found in an entry and asks whether to go
// on anyway.
#pragma once

// Qt
#include <QDialog>
#include <QStringList>

// std
#include <string>
#include <vector>

class QLabel;
class QPushButton;

namespace mirume {

class TCtrlGrid;

// Shown modally (exec(): Accepted for "OK", Rejected for "ｷｬﾝｾﾙ" or the close box) or
// without blocking (see ShowProblems). Closing never destroys the dialog unless its owner
// asked for that with Qt::WA_DeleteOnClose.
class TErrorMessageForm : public QDialog
{
    Q_OBJECT

public:
    explicit TErrorMessageForm(QWidget *owner = nullptr);

    // One grid row per line, row i showing line i; one empty row when there are none.
    void SetErrors(const QStringList &lines);
    void SetErrors(const std::vector<std::string> &lines); // UTF-8, as the models give them

    // Modal use: true when there is nothing to report or the user chose "OK".
    static bool ConfirmContinue(QWidget *owner, const QStringList &lines);
    // Non-blocking use: shows the list and returns the dialog, which frees itself when closed;
    // nothing (and no dialog) when there is nothing to report.
    static TErrorMessageForm *ShowProblems(QWidget *owner, const QStringList &lines);

    QLabel *Label1() const { return FLabel1; }
    TCtrlGrid *ctgErrors() const { return FErrors; }
    QPushButton *btnOK() const { return FOK; }
    QPushButton *btnCancel() const { return FCancel; }

private:
    QLabel *FLabel1;
    TCtrlGrid *FErrors;
    QPushButton *FOK;
    QPushButton *FCancel;
};

} // namespace mirume
