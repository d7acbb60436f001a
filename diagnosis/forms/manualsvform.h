// diagnosis/forms/manualsvform.h — "Sv値手設定": the five target servings typed by hand.
#pragma once

// lower layers
#include "model/dietcodes.h"

// Qt
#include <QDialog>
#include <QStringList>

// std
#include <array>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace mirume {

class TDialogs;

// "決定" checks the five edits: without problems it closes with Accepted; with problems it
// lists them and closes with Accepted only when the user goes on anyway. "ｷｬﾝｾﾙ" closes with
// Rejected.
class TManualSvForm : public QDialog
{
    Q_OBJECT

public:
    // "決定" asks through dialogs about the problems it finds; they outlive the dialog.
    explicit TManualSvForm(TDialogs &dialogs, QWidget *parent = nullptr);

public: // contents, UTF-8
    void SetTexts(const std::array<std::string, SvCount> &texts);
    std::array<std::string, SvCount> Texts() const;

public: // controls; index 1..5
    QLabel *lblSv(int index) const;
    QLineEdit *eedSv(int index) const;
    QPushButton *btnSubmit() const { return FSubmit; }
    QPushButton *btnCancel() const { return FCancel; }

private:
    void btnSubmitClick();

    std::array<QLabel *, SvCount> FLabels{};
    std::array<QLineEdit *, SvCount> FEdits{};
    QPushButton *FSubmit;
    QPushButton *FCancel;
    TDialogs &FDialogs;
};

} // namespace mirume
