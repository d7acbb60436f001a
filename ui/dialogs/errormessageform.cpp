// own
#include "ui/dialogs/errormessageform.h"
#include "ui/grid/ctrlgrid.h"

// Qt
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mirume {

// Lists messages in a one-column grid above an OK and a cancel button. ConfirmContinue and
// ShowProblems both create the form, fill it through SetErrors and then show it. The first keeps
// the form on the stack and blocks in exec() for the answer; the second puts it on the heap and
// returns at once. For an empty list neither creates a form.
TErrorMessageForm::TErrorMessageForm(QWidget *owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("エラーメッセージ"));
    setFont(FontForFace(QStringLiteral("Tahoma")));
    resize(529, 373);

    FLabel1 = new QLabel(QStringLiteral("以下の不具合がありますが、処理を継続しますか？"), this);
    FLabel1->setObjectName(QStringLiteral("Label1"));

    FErrors = new TCtrlGrid(this);
    FErrors->setObjectName(QStringLiteral("ctgErrors"));
    FErrors->SetColCountEx(1); // one column leaves no room for a fixed one
    FErrors->SetRowCountEx(1);
    FErrors->SetOptionsEx({});
    FErrors->SetGridDTFormat({TDTFormat::dtLeft, TDTFormat::dtVMid});
    FErrors->SetEnabledPopupMenu(false);
    // The one column always fills the grid, whatever the dialog's size.
    FErrors->OnResize = [](TDrawGridEx *grid) { grid->SetColWidth(0, grid->ClientWidth() - 1); };
    // Sets the width once directly, so the first display does not depend on a resize having come.
    FErrors->SetColWidth(0, FErrors->ClientWidth() - 1);

    FOK = new QPushButton(QStringLiteral("OK"), this);
    FOK->setObjectName(QStringLiteral("btnOK"));
    FOK->setDefault(true);
    FCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    FCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(FOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(FOK);
    buttons->addWidget(FCancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(FLabel1);
    // The stretch factor gives the grid the extra height when the dialog grows.
    layout->addWidget(FErrors, 1);
    layout->addLayout(buttons);
}

void TErrorMessageForm::SetErrors(const QStringList &lines)
{
    FErrors->ClearCells(true);
    // Three lines give three rows, but an empty list still gives one, so the cell (0, 0) selected
    // below exists.
    FErrors->SetRowCountEx(std::max<qsizetype>(1, lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i)
        FErrors->SetText(0, static_cast<int>(i), lines[i]);
    FErrors->SetCurrentCell(0, 0);
}

void TErrorMessageForm::SetErrors(const std::vector<std::string> &lines)
{
    // Converts only; the other overload does the filling, so both kinds of list end up the same in
    // the grid.
    QStringList list;
    for (const std::string &line : lines)
        list << QString::fromStdString(line);
    SetErrors(list);
}

bool TErrorMessageForm::ConfirmContinue(QWidget *owner, const QStringList &lines)
{
    if (lines.isEmpty())
        return true;
    TErrorMessageForm form(owner);
    form.SetErrors(lines);
    return form.exec() == QDialog::Accepted;
}

TErrorMessageForm *TErrorMessageForm::ShowProblems(QWidget *owner, const QStringList &lines)
{
    if (lines.isEmpty())
        return nullptr;
    auto *form = new TErrorMessageForm(owner);
    // QDialog honours this attribute for accept and reject as well as for the close box, so the
    // returned pointer must not be used after any of them.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->SetErrors(lines);
    form->show();
    return form;
}

} // namespace mirume
