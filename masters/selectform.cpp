// own
#include "masters/selectform.h"

// lower layers
#include "ui/commandguard.h"
#include "ui/controls/emrfuncbuttons.h"
#include "ui/formkit.h"
#include "ui/grid/ctrlgrid.h"

// Qt
#include <QVBoxLayout>

namespace mirume {

namespace {
// Shows the items of a TSelectModel in a grid and closes the dialog once a filled cell is chosen.
// SetItems hands the items to the model, and Layout asks it for the columns, rows and texts that
// suit the grid's height. That height can change, so Layout also runs on each resize and when the
// dialog is shown. A cell click and the decide button both end in Choose.
constexpr int ListRowHeight = 18;
constexpr int ListColWidth = 196;
} // namespace

TSelectForm::TSelectForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SelectForm"));
    setWindowTitle(QStringLiteral("選択"));
    FGrid = new TCtrlGrid(this);
    FGrid->setObjectName(QStringLiteral("ctgList"));
    FGrid->SetFixedRowsEx(0);
    FGrid->SetFixedColsEx(0);
    FGrid->SetColCountEx(1);
    FGrid->SetRowCountEx(1);
    FGrid->SetDefaultRowHeight(ListRowHeight);
    FGrid->SetDefaultColWidth(ListColWidth);
    FGrid->SetOptions({});
    FGrid->SetEnabledPopupMenu(false);
    FGrid->OnCellDown = [this](TDrawGridEx *, int col, int row) { Choose(col, row); };

    FFuncs = new TEMRFuncButtons(this);
    FFuncs->setObjectName(QStringLiteral("efbFunc"));
    FFuncs->SetDisableIfEmpty(true);
    FFuncs->SetCaption(0, QStringLiteral("ｷｬﾝｾﾙ"));
    FFuncs->SetCaption(11, QStringLiteral("決定"));
    FFuncs->setMinimumHeight(40);
    // Buttons count from 0, so 0 is F1 and 11 is F12, the same numbers the captions were set with.
    connect(FFuncs, &TEMRFuncButtons::OnClick, this, [this](int button) {
        if (button == 0)
            reject();
        else if (button == 11)
            Choose(FGrid->Col(), FGrid->Row());
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(FGrid, 1);
    layout->addWidget(FFuncs);
    resize(620, 380);
}

int TSelectForm::VisibleRows() const
{
    // The row height must be the one given to the grid, or the count would not match the rows it
    // shows.
    return TSelectModel::VisibleRows(FGrid->ClientHeight(), ListRowHeight);
}

void TSelectForm::SetItems(const TSelectItemsArray &items)
{
    FModel.SetItems(items);
    Layout();
}

void TSelectForm::Layout()
{
    // One row count serves the whole layout. Five items over 3 rows fill column 0 with the first
    // three and column 1 with the other two, leaving its last cell empty.
    const int rows = VisibleRows();
    FGrid->SetColCountEx(FModel.ColCount(rows));
    FGrid->SetRowCountEx(FModel.RowCount(rows));
    for (int col = 0; col < FGrid->ColCountEx(); ++col)
        for (int row = 0; row < FGrid->RowCountEx(); ++row)
            FGrid->SetText(col, row, ToUi(FModel.CellText(col, row, rows)));
}

void TSelectForm::Choose(int col, int row)
{
    RunGuarded(this, [&] {
        // The model needs the row count Layout used; with another one the same cell would stand
        // for a different item. An empty cell returns false and the dialog stays open.
        if (FModel.Choose(col, row, VisibleRows()))
            accept();
    });
}

void TSelectForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Layout();
}

void TSelectForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Layout();
    // Starts on the first cell, so the decide button has a cell to work on before the user moves.
    FGrid->SetCurrentCell(0, 0);
    FGrid->setFocus();
}

} // namespace mirume
