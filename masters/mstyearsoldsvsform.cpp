// own
#include "masters/mstyearsoldsvsform.h"

// lower layers
#include "ui/commandguard.h"
#include "ui/controls/imemode.h"
#include "ui/dialogs/dialogs.h"
#include "ui/formkit.h"
#include "ui/grid/ctrlgrid.h"
#include "ui/windowfit.h"

// Qt
#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace mirume {

// Shows the serving rows in an editable grid and hands over a checked list once saved. Each edit
// goes to the model, whose notification copies the cells back into the grid and, if an energy
// changed, posts a sort for later. LoadEntries supplies the rows before the window is used. Submit
// lets the model check them and fills Entries only when no problem was found, just before
// accepting; until then Entries stays empty.
TMstYearsOldSvsForm::TMstYearsOldSvsForm(TDialogs &dialogs, QWidget *parent) : QDialog(parent), FDialogs(dialogs)
{
    setObjectName(QStringLiteral("MstYearsOldSvsForm"));
    setWindowTitle(QStringLiteral("年齢Sv値マスタ"));
    setProperty("helpKeyword", QStringLiteral("HLP_IDH_MSTYEARSOLDSVSFORM"));
    BuildControls();
    FModelConnection = FModel.OnChanged([this] {
        Refresh();
        // The model keeps the flag set until it sorts, so further edits may ask again before then;
        // PostResort lets only one timer through.
        if (FModel.ResortPending())
            PostResort();
    });
    Refresh();
}

TMstYearsOldSvsForm::~TMstYearsOldSvsForm() = default;

void TMstYearsOldSvsForm::BuildControls()
{
    FGrid = new TCtrlGrid(this);
    FGrid->setObjectName(QStringLiteral("ctgSvs"));
    FGrid->SetColCountEx(svcol::Count);
    // Header and one empty row, the same shape as a new model; later row counts come from the
    // model's cells.
    FGrid->SetRowCountEx(2);
    FGrid->SetFixedColsEx(0);
    FGrid->SetFixedRowsEx(1);
    FGrid->SetDefaultRowHeight(20);
    FGrid->SetOptions({TGridOption::goEditing, TGridOption::goColSizing});
    FGrid->SetOptionsEx({TOptionEx::goeOnExitChangeText});
    for (int col = 0; col < svcol::Count; ++col) {
        FGrid->SetText(col, 0, ToUi(TMstYearsOldSvsModel::HeaderCaption(col)));
        FGrid->CellInfo(col, 0).SetDTFormatSet({TDTFormat::dtCenter, TDTFormat::dtVMid});
        FGrid->SetColImeMode(col, TImeMode::imClose);
        if (col >= svcol::FirstSv)
            SetColumnWidth(*FGrid, col, 64);
    }
    SetColumnWidth(*FGrid, svcol::Energy, 64, {QStringLiteral("00000")});
    FGrid->SetText(svcol::Energy, 0, QString());   // the merged header over both columns
    SetColumnWidth(*FGrid, svcol::Band, 128, {QStringLiteral("kcal以上、00000kcal未満")});
    FGrid->SetText(svcol::Energy, 0, ToUi(TMstYearsOldSvsModel::HeaderCaption(svcol::Energy)));
    // The band text is computed from the energies, so it is shown but not typed; the model ignores
    // edits to this column as well.
    FGrid->SetColReadOnly(svcol::Band, true);
    FGrid->SetColColor(svcol::Band, InfoBackground());
    // Joins the header cells of the energy and band columns. The caption stands in the energy
    // cell, and the model's caption for the band column is empty.
    FGrid->CreateControl(svcol::Energy, 0, svcol::Band, 0, cckMerged);
    for (int col = 0; col < svcol::Count; ++col)
        FGrid->SetColFitWidth(col, FGrid->ColWidth(col), col == svcol::Band ? 280 : 160);
    // Rows are added while the user types, so each inserted row gets the look and lock of its band
    // cell here.
    FGrid->OnInsertRow = [](TDrawGridEx *grid, int row) {
        grid->SetReadOnly(svcol::Band, row, true);
        grid->SetColor(svcol::Band, row, InfoBackground());
    };
    FGrid->OnSetEditText = [this](TDrawGridEx *, int col, int row, const QString &text) {
        FBinding.Edit([&] { FModel.SetCell(col, row, text.toStdString()); });
    };

    FPopup = new QMenu(this);
    FPopup->setObjectName(QStringLiteral("popList"));
    FDelete = FPopup->addAction(QStringLiteral("削除 (&D)"));
    FDelete->setObjectName(QStringLiteral("POP_Delete"));
    FGrid->SetPopupMenu(FPopup);
    connect(FDelete, &QAction::triggered, this, [this] {
        // Committed first, so that the open edit lands in its own row and not in the one that
        // moves up after the deletion. A sort this triggers is only posted, so the current row is
        // still the one the user meant.
        CommitEditor(*FGrid);
        RunGuarded(this, [this] { FModel.DeleteRow(FGrid->Row()); });
    });

    FSubmit = new QPushButton(QStringLiteral("保存"), this);
    FSubmit->setObjectName(QStringLiteral("btnSubmit"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed while
    // filling in the grid could then trigger one.
    FSubmit->setAutoDefault(false);
    FCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    FCancel->setObjectName(QStringLiteral("btnCancel"));
    FCancel->setAutoDefault(false);
    connect(FSubmit, &QPushButton::clicked, this, [this] { Submit(); });
    // The slot is virtual, so the click runs this class's reject, with its question about unsaved
    // edits.
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(FSubmit);
    buttons->addWidget(FCancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(FGrid, 1);
    layout->addLayout(buttons);
    resize(740, 420);
    OpenWideEnough(*this);
}

void TMstYearsOldSvsForm::LoadEntries(const TYearsOldServList &entries)
{
    // Drops an earlier result, so that Entries cannot return old rows after a new load.
    FEntries.clear();
    FModel.LoadEntries(entries);
    // Row 1 exists even for an empty list, because the model always adds an empty row for typing.
    FGrid->SetCurrentCell(svcol::Energy, 1);
}

void TMstYearsOldSvsForm::Refresh()
{
    // Marks the cell copying as a refresh, not as user edits, until the method returns.
    const TFormBinding::TRefreshing refreshing(FBinding);
    CopyCellsToGrid(FModel.Cells(), *FGrid);
}

void TMstYearsOldSvsForm::PostResort()
{
    // Posted, so that the edit that changed an energy ends before rows move; quick edits in a
    // row are sorted once.
    if (FResortPosted)
        return;
    FResortPosted = true;
    // With this window as context object, Qt drops the call if the window is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before sorting, so an energy changed later can post a new sort. The pending flag
        // is tested again because Submit or a new load may have settled it in the meantime.
        FResortPosted = false;
        if (FModel.ResortPending())
            RunGuarded(this, [this] { FModel.Resort(); });
    });
}

void TMstYearsOldSvsForm::Submit()
{
    CommitEditor(*FGrid);
    RunGuarded(this, [this] {
        // Check sorts the rows before testing them, so the row numbers in its messages match the
        // grid the user then sees.
        TSvCheck check = FModel.Check();
        if (!check.FProblems.empty()) {
            QStringList lines;
            for (const std::string &line : check.FProblems)
                lines << ToUi(line);
            FDialogs.ShowProblems(this, lines);
            return;
        }
        // Moved before accept, so the list is ready as soon as the caller learns that the window
        // closed with Accepted.
        FEntries = std::move(check.FEntries);
        accept();
    });
}

void TMstYearsOldSvsForm::reject()
{
    // Without this, text in an open editor would be missing from the comparison and could be lost
    // without a question.
    CommitEditor(*FGrid);
    if (MayDiscardEdits(FDialogs, this, FModel.Modified()))
        QDialog::reject();
}

} // namespace mirume
