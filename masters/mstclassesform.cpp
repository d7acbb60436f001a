// own
#include "masters/mstclassesform.h"

// lower layers
#include "ui/commandguard.h"
#include "ui/controls/emrescfuncbuttons.h"
#include "ui/controls/imemode.h"
#include "ui/dialogs/dialogs.h"
#include "ui/formkit.h"
#include "ui/grid/ctrlgrid.h"
#include "ui/windowfit.h"

// Qt
#include <QVBoxLayout>

namespace mirume {

// Shows the class master as a grid and turns F-key presses into changes of TMstClassesModel. Typed
// text goes through FBinding into the model, the model's change notice calls Refresh, and Refresh
// redraws the grid from the model's cells, so the grid holds no data of its own. F12 has the model
// build a checked set, kept in FClassSet for the caller to save. BuildControls must run before the
// first Refresh, which writes to the grid.
TMstClassesForm::TMstClassesForm(TDialogs &dialogs, QWidget *parent) : QDialog(parent), FDialogs(dialogs)
{
    setObjectName(QStringLiteral("MstClassesForm"));
    setWindowTitle(QStringLiteral("クラス分類マスタ"));
    setProperty("helpKeyword", QStringLiteral("HLP_IDH_MSTCLASSESFORM"));
    BuildControls();
    FModelConnection = FModel.OnChanged([this] { Refresh(); });
    Refresh();
}

TMstClassesForm::~TMstClassesForm() = default;

void TMstClassesForm::BuildControls()
{
    FGrid = new TCtrlGrid(this);
    FGrid->setObjectName(QStringLiteral("ctgClasses"));
    FGrid->SetColCountEx(classcol::Count);
    FGrid->SetRowCountEx(2);
    FGrid->SetFixedColsEx(0);
    FGrid->SetFixedRowsEx(1);
    FGrid->SetDefaultRowHeight(20);
    FGrid->SetOptions({TGridOption::goEditing, TGridOption::goColSizing});
    FGrid->SetOptionsEx({TOptionEx::goeOnExitChangeText});
    const int widths[classcol::Count] = {48, 96, 48, 96};
    for (int col = 0; col < classcol::Count; ++col) {
        FGrid->SetColWidth(col, widths[col]);
        if (col == classcol::DivisionName)
            SetColumnWidth(*FGrid, col, widths[col], {QStringLiteral("お浸し・和え物・酢の物")});
        // Name columns open the input method in hiragana; code columns keep it closed for digits.
        FGrid->SetColImeMode(col, col == classcol::ClassName || col == classcol::DivisionName ? TImeMode::imHira
                                                                                               : TImeMode::imClose);
        FGrid->CellInfo(col, 0).SetDTFormatSet({TDTFormat::dtCenter, TDTFormat::dtVMid});
        // Takes the column's present width, not the designed one, as SetColumnWidth may just have
        // widened the division names.
        FGrid->SetColFitWidth(col, FGrid->ColWidth(col), col == classcol::ClassName || col == classcol::DivisionName ? 280 : 96);
    }
    FGrid->OnSetEditText = [this](TDrawGridEx *, int col, int row, const QString &text) {
        FBinding.Edit([&] { FModel.SetCell(col, row, text.toStdString()); });
    };

    FFuncs = MakeFuncBar(this, QStringLiteral("efbFuncs"), {{7, QStringLiteral("行削除")}, {12, QStringLiteral("登録")}}, MasterFuncBarHeight);
    connect(FFuncs, &TEMREscFuncButtons::OnCustomClick, this, [this](int key) { FuncClick(key); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(FGrid, 1);
    layout->addWidget(FFuncs);
    resize(440, 560);
    OpenWideEnough(*this);
}

void TMstClassesForm::SetClassSet(const TIdSetStringList &classes, const TCookList &dishes)
{
    // A set built for earlier contents must not be taken for the result of these.
    FClassSet.reset();
    FModel.SetClassSet(classes, dishes);
    // Set after the model has loaded, because Refresh on its own keeps the previous cursor
    // position.
    FGrid->SetCurrentCell(classcol::ClassCd, 1);
}

void TMstClassesForm::Refresh()
{
    const TFormBinding::TRefreshing refreshing(FBinding);
    // Remembered before the rebuild, which may change the row count.
    const int col = FGrid->Col();
    const int row = FGrid->Row();
    // The merges are laid again from the blocks: texts go into plain cells first, so that no
    // write lands on a merged block's anchor by way of a covered cell.
    FGrid->RemoveAllControls();
    CopyCellsToGrid(FModel.Cells(), *FGrid);
    // CopyCellsToGrid starts at row 1, so the header captions are written here, each merged over a
    // code and name pair.
    FGrid->SetText(classcol::ClassCd, 0, QStringLiteral("クラス"));
    FGrid->SetText(classcol::DivisionCd, 0, QStringLiteral("分類"));
    FGrid->CreateControl(classcol::ClassCd, 0, classcol::ClassName, 0, cckMerged);
    FGrid->CreateControl(classcol::DivisionCd, 0, classcol::DivisionName, 0, cckMerged);
    for (const TClassBlockRows &block : FModel.Blocks()) {
        // A class without divisions has one row and nothing to merge.
        if (block.FRows < 2)
            continue;
        // A class with two divisions starting at row 1 has 3 rows, so its code and name are merged
        // over rows 1 to 3.
        const int last = block.FFirst + block.FRows - 1;
        FGrid->CreateControl(classcol::ClassCd, block.FFirst, classcol::ClassCd, last, cckMerged);
        FGrid->CreateControl(classcol::ClassName, block.FFirst, classcol::ClassName, last, cckMerged);
    }
    // After a deletion the old row may be gone; the cursor is put back only on a row that still
    // exists below the header.
    if (row >= 1 && row < FGrid->RowCountEx())
        FGrid->SetCurrentCell(col, row);
}

void TMstClassesForm::FuncClick(int keyCode)
{
    // Text still in the open cell editor must reach the model before a key acts on it.
    CommitEditor(*FGrid);
    switch (FunctionKeyOf(keyCode)) {
    case 0: reject(); break;
    case 7: DeleteRow(); break;
    case 12: Submit(); break;
    default: break;
    }
}

void TMstClassesForm::DeleteRow()
{
    const int row = FGrid->Row();
    RunGuarded(this, [&] {
        // The cursor's column chooses what F7 deletes: a division on the right, the whole class on
        // the left. Only the class asks first, and the last entry row belongs to no class, so no
        // question appears there.
        if (FGrid->Col() >= classcol::DivisionCd) {
            FModel.DeleteDivision(row);
        } else if (FModel.CanDeleteClass(row) && FDialogs.AskYesNo(this, ToUi(FModel.ClassDeleteQuestion(row)))) {
            FModel.DeleteClass(row);
        }
    });
}

void TMstClassesForm::Submit()
{
    RunGuarded(this, [this] {
        // Dropped first: if BuildClassSet throws, the assignment does not happen and an older set
        // would stay.
        FClassSet.reset();
        FocusRowOnError(*FGrid, classcol::ClassCd, [this] { FClassSet = FModel.BuildClassSet(); });
        accept();
    });
}

void TMstClassesForm::reject()
{
    // QDialog also comes here for the close box, without passing FuncClick, so the open editor is
    // committed again before Modified is asked.
    CommitEditor(*FGrid);
    if (MayDiscardEdits(FDialogs, this, FModel.Modified()))
        QDialog::reject();
}

} // namespace mirume
