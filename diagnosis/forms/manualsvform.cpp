// own
#include "diagnosis/forms/manualsvform.h"

// lower layers
#include "diagnosis/manualsv.h"
#include "ui/commandguard.h"
#include "ui/controls/imemode.h"
#include "ui/dialogs/dialogs.h"

// Qt
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mirume {

TManualSvForm::TManualSvForm(TDialogs &dialogs, QWidget *parent) : QDialog(parent), FDialogs(dialogs)
{
    setWindowTitle(QStringLiteral("Sv値手設定"));
    setObjectName(QStringLiteral("ManualSvForm"));
    setProperty("helpKeyword", QStringLiteral("HLP_IDH_RESULTFORM"));
    auto *grid = new QGridLayout;
    // Groups count from 1 while the arrays and grid rows count from 0: group 3 gets the names
    // lblSv3 and eedSv3, array index 2 and row 2.
    for (int group = 1; group <= SvCount; ++group) {
        const auto i = static_cast<std::size_t>(group - 1);
        FLabels[i] = new QLabel(QString::fromStdString(ManualSvCaption(group)), this);
        FLabels[i]->setObjectName(QStringLiteral("lblSv%1").arg(group));
        FEdits[i] = new QLineEdit(this);
        FEdits[i]->setObjectName(QStringLiteral("eedSv%1").arg(group));
        FEdits[i]->setAlignment(Qt::AlignRight);
        FEdits[i]->setMaximumWidth(80);
        ApplyImeMode(FEdits[i], TImeMode::imClose);
        FLabels[i]->setBuddy(FEdits[i]);
        grid->addWidget(FLabels[i], group - 1, 0);
        grid->addWidget(FEdits[i], group - 1, 1);
    }
    FSubmit = new QPushButton(QStringLiteral("決定"), this);
    FSubmit->setObjectName(QStringLiteral("btnSubmit"));
    // As the default button it is also pressed by Enter in one of the edits, so Enter runs the
    // same check as a click.
    FSubmit->setDefault(true);
    FCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    FCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FSubmit);
    buttons->addWidget(FCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(FSubmit, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { btnSubmitClick(); }); });
    // Cancelling goes straight to reject, so faulty texts never keep the user in the dialog.
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Index 0 belongs to group 1. The first text ends up selected, so typing replaces the old target
// at once.
void TManualSvForm::SetTexts(const std::array<std::string, SvCount> &texts)
{
    for (std::size_t i = 0; i < FEdits.size(); ++i)
        FEdits[i]->setText(QString::fromStdString(texts[i]));
    FEdits[0]->setFocus();
    FEdits[0]->selectAll();
}

// Returns the texts as typed, neither trimmed nor converted; whether they are numbers is decided
// by those who receive them.
std::array<std::string, SvCount> TManualSvForm::Texts() const
{
    std::array<std::string, SvCount> texts;
    for (std::size_t i = 0; i < FEdits.size(); ++i)
        texts[i] = FEdits[i]->text().toStdString();
    return texts;
}

QLabel *TManualSvForm::lblSv(int index) const
{
    // The check has to precede the cast: index 0 would become -1 and wrap round to a huge
    // std::size_t.
    CheckCodeIndex(index, SvCount);
    return FLabels[static_cast<std::size_t>(index - 1)];
}

QLineEdit *TManualSvForm::eedSv(int index) const
{
    CheckCodeIndex(index, SvCount);
    return FEdits[static_cast<std::size_t>(index - 1)];
}

void TManualSvForm::btnSubmitClick()
{
    // Accepted does not prove that the texts are valid, since the user may go on in spite of the
    // listed problems. A caller that converts them must still be ready for a text that is no
    // integer or is 0 or less.
    if (MayClose(FDialogs, this, CheckManualSv(Texts())))
        accept();
}

} // namespace mirume
