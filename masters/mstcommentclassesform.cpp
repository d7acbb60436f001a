// own
#include "masters/mstcommentclassesform.h"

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

// Edits the comment classes in a two-column grid and hands back a checked list when F12 succeeds.
// Typed text goes into FModel, whose change notification runs Refresh and copies the model's cells
// back, so the grid only mirrors the model. Function keys and closing commit the open cell editor
// first, because the model must hold the last typed text before it deletes, checks or compares.
TMstCommentClassesForm::TMstCommentClassesForm(TDialogs &dialogs, QWidget *parent)
    : QDialog(parent), FDialogs(dialogs)
{
    setObjectName(QStringLiteral("MstCommentClassesForm"));
    setWindowTitle(QStringLiteral("コメント分類マスタ"));
    setProperty("helpKeyword", QStringLiteral("HLP_IDH_MSTCOMMENTCLASSESFORM"));

    FGrid = new TCtrlGrid(this);
    FGrid->setObjectName(QStringLiteral("ctgClass"));
    FGrid->SetColCountEx(2);
    FGrid->SetRowCountEx(2);
    FGrid->SetFixedColsEx(0);
    FGrid->SetFixedRowsEx(1);
    FGrid->SetDefaultRowHeight(20);
    FGrid->SetOptions({TGridOption::goEditing, TGridOption::goColSizing});
    FGrid->SetOptionsEx({TOptionEx::goeOnExitChangeText});
    FGrid->SetColWidth(0, 64);
    FGrid->SetColWidth(1, 192);
    FGrid->SetText(0, 0, QStringLiteral("コード"));
    FGrid->SetText(1, 0, QStringLiteral("名前"));
    FGrid->SetColImeMode(0, TImeMode::imClose);
    FGrid->SetColImeMode(1, TImeMode::imHira);
    FGrid->SetColFitWidth(0, 64, 96);
    FGrid->SetColFitWidth(1, 192, 360);
    FGrid->OnSetEditText = [this](TDrawGridEx *, int col, int row, const QString &text) {
        FBinding.Edit([&] { FModel.SetCell(col, row, text.toStdString()); });
    };

    FFuncs = MakeFuncBar(this, QStringLiteral("efbFuncs"), {{7, QStringLiteral("行削除")}, {12, QStringLiteral("登録")}}, MasterFuncBarHeight);
    connect(FFuncs, &TEMREscFuncButtons::OnCustomClick, this, [this](int key) { FuncClick(key); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(FGrid, 1);
    layout->addWidget(FFuncs);
    resize(340, 440);
    OpenWideEnough(*this);

    // The model set up its first rows before this listener existed, so the first fill is called
    // directly.
    FModelConnection = FModel.OnChanged([this] { Refresh(); });
    Refresh();
}

TMstCommentClassesForm::~TMstCommentClassesForm() = default;

void TMstCommentClassesForm::SetCommentClasses(const TCdValueList &classes, const TCommentList &comments)
{
    // Drops the result of an earlier save, so the edited list stays empty until F12 passes.
    FEditedClasses.clear();
    FModel.SetCommentClasses(classes, comments);
    // Row 1 is the first class, or the entry row when the list is empty.
    FGrid->SetCurrentCell(0, 1);
}

void TMstCommentClassesForm::Refresh()
{
    const TFormBinding::TRefreshing refreshing(FBinding);
    CopyCellsToGrid(FModel.Cells(), *FGrid);
}

void TMstCommentClassesForm::FuncClick(int keyCode)
{
    // Must come before the switch: F12 would otherwise check the cell's old text.
    CommitEditor(*FGrid);
    switch (FunctionKeyOf(keyCode)) {
    case 0: reject(); break;
    case 7: RunGuarded(this, [this] { FModel.DeleteRow(FGrid->Row()); }); break;
    case 12: Submit(); break;
    default: break;
    }
}

void TMstCommentClassesForm::Submit()
{
    RunGuarded(this, [this] {
        FEditedClasses.clear();
        // The assignment happens only after every check passed; a throw leaves the list empty as
        // cleared above.
        FocusRowOnError(*FGrid, 0, [this] { FEditedClasses = FModel.BuildCommentClasses(); });
        accept();
    });
}

void TMstCommentClassesForm::reject()
{
    // Modified compares model cells only, so text still in the editor would be missed without this
    // commit.
    CommitEditor(*FGrid);
    if (MayDiscardEdits(FDialogs, this, FModel.Modified()))
        QDialog::reject();
}

} // namespace mirume
