// own
#include "masters/mstsettingform.h"
#include "masters/selectform.h"

// lower layers
#include "clients/clientregister.h"
#include "ui/commandguard.h"
#include "ui/controls/emrescfuncbuttons.h"
#include "ui/controls/emrmultilinecombobox.h"
#include "ui/controls/imemode.h"
#include "ui/dialogs/dialogs.h"
#include "ui/formkit.h"
#include "ui/grid/ctrlgrid.h"
#include "ui/windowfit.h"

// Qt
#include <QFormLayout>
#include <QLineEdit>
#include <QLabel>
#include <QVBoxLayout>

namespace mirume {

namespace {

// Lets the user edit the basic settings and has the model write them. Combos, the server field and
// the code grid pass their values to FModel, and the settings themselves change only when Submit
// reaches the model's Save. A changed code makes the model notify, and Refresh copies its cells
// back so the name column follows; combo and server edits notify nothing, since the controls show
// them already. FuncClick routes the function bar to searching, saving or closing, and reject asks
// before edits are dropped.
TEMRMultiLineComboBox *MakeCombo(QWidget *parent, const QString &name, const TKeyItems &items, int current)
{
    auto *combo = new TEMRMultiLineComboBox(parent);
    combo->setObjectName(name);
    QStringList texts;
    for (const auto &[key, text] : items)
        texts << QString::number(key) + QLatin1Char(';') + ToUi(text);
    combo->SetItems(texts);
    combo->SelectIntKey(current);
    combo->setMinimumWidth(200);
    return combo;
}

} // namespace

// A null picker is replaced by one parented to this dialog, so Qt deletes it with the window; a
// picker passed in stays the caller's. The settings are held by reference and written by Save, so
// they must outlive the window.
TMstSettingForm::TMstSettingForm(TSettings &settings, const TIdSetStringList &classes, std::string settingsPath,
                                 TDialogs &dialogs, TSelectForm *picker, QWidget *parent)
    : QDialog(parent), FSettings(settings), FSettingsPath(std::move(settingsPath)), FModel(settings, classes),
      FDialogs(dialogs), FPicker(picker ? picker : new TSelectForm(this))
{
    setObjectName(QStringLiteral("MstSettingForm"));
    setWindowTitle(QStringLiteral("基本設定"));
    setProperty("helpKeyword", QStringLiteral("HLP_IDH_MSTSETTINGFORM"));
    BuildControls();
    FModelConnection = FModel.OnChanged([this] { Refresh(); });
    // The model filled its cells before anyone could subscribe, so the first copy into the grid
    // has to be asked for.
    Refresh();
}

TMstSettingForm::~TMstSettingForm() = default;

void TMstSettingForm::BuildControls()
{
    // Refers to the model's own choices, so every control starts with the value that Modified will
    // compare against.
    const TSettingChoices &initial = FModel.Choices();
    FCalc = MakeCombo(this, QStringLiteral("emcCalc"), TMstSettingModel::CalcItems(), initial.FCalcMethod);
    FTasty = MakeCombo(this, QStringLiteral("emcTasty"), FModel.TastyItems(), initial.FTastyClassCd);
    FProtein = MakeCombo(this, QStringLiteral("emcProteinCalc"), TMstSettingModel::ProteinItems(),
                         initial.FProteinCalcMethod);
    FCarbon = MakeCombo(this, QStringLiteral("emcCarbonCalc"), TMstSettingModel::CarbonItems(),
                        initial.FCarbonCalcMethod);

    FClientsDatabase = new QLineEdit(ToUi(initial.FClientsDatabase.value_or("")), this);
    FClientsDatabase->setObjectName(QStringLiteral("edtClientsDatabase"));
    FClientsDatabase->setPlaceholderText(QStringLiteral("空欄: データフォルダのファイル　例: postgresql://相談員@サーバー/mirume"));
    FClientsDatabase->setToolTip(QStringLiteral("パスワードは書けません。~/.pgpass かサービスファイル (postgresql://?service=名前) を使います。"));

    FGrid = new TCtrlGrid(this);
    FGrid->setObjectName(QStringLiteral("ctgNutritions"));
    FGrid->SetColCountEx(2);
    // One header row plus the display columns, the same layout as the model's cells, so a grid row
    // number can be handed to SetCode unchanged.
    FGrid->SetRowCountEx(NutritionColumnCount + 1);
    FGrid->SetFixedColsEx(0);
    FGrid->SetFixedRowsEx(1);
    FGrid->SetDefaultRowHeight(20);
    FGrid->SetOptions({TGridOption::goEditing});
    FGrid->SetOptionsEx({TOptionEx::goeOnExitChangeText});
    FGrid->SetText(0, 0, QStringLiteral("ｺｰﾄﾞ"));
    FGrid->SetText(1, 0, QStringLiteral("成分名"));
    SetColumnWidth(*FGrid, 0, 40);
    SetColumnWidth(*FGrid, 1, 96, {QStringLiteral("レチノール当量")});
    FGrid->SetColFitWidth(0, FGrid->ColWidth(0), 64);
    FGrid->SetColFitWidth(1, FGrid->ColWidth(1), 240);
    FGrid->SetColImeMode(0, TImeMode::imClose);
    // The name is derived from the code by the model, so typing it would have no effect on what is
    // saved.
    FGrid->SetColReadOnly(1, true);
    for (int row = 1; row <= NutritionColumnCount; ++row)
        FGrid->SetColor(1, row, InfoBackground());
    // Eleven rows of 21 pixels plus 8 give 239 pixels, enough for the header and all ten codes.
    FGrid->setMinimumHeight(11 * 21 + 8);
    FGrid->setMinimumWidth(160);
    // Takes only edits of the code column. The Refreshing test keeps Refresh's own writes into the
    // grid from coming back to the model as if the user had typed them.
    FGrid->OnSetEditText = [this](TDrawGridEx *, int col, int row, const QString &text) {
        if (!FBinding.Refreshing() && col == 0)
            FBinding.Command([&] { FModel.SetCode(row, text.toStdString()); });
    };

    // A choice counts as an edit like a code typed into the grid, so closing asks before it is lost.
    for (TEMRMultiLineComboBox *combo : {FCalc, FTasty, FProtein, FCarbon})
        connect(combo, &TEMRMultiLineComboBox::OnSelect, this, [this] { FBinding.Edit([this] { FModel.SetChoices(ShownChoices()); }); });
    // Connected, like the combos, only after all five controls exist: ShownChoices reads every one
    // of them whichever has changed.
    connect(FClientsDatabase, &QLineEdit::textChanged, this,
            [this] { FBinding.Edit([this] { FModel.SetChoices(ShownChoices()); }); });

    FFuncs = MakeFuncBar(this, QStringLiteral("efbFuncs"), {{9, QStringLiteral("検索")}, {12, QStringLiteral("保存")}}, MasterFuncBarHeight);
    connect(FFuncs, &TEMREscFuncButtons::OnCustomClick, this, [this](int key) { FuncClick(key); });

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("必須栄養量計算デフォルト"), FCalc);
    form->addRow(QStringLiteral("嗜好品料理分類"), FTasty);
    form->addRow(QStringLiteral("たんぱく質計算法"), FProtein);
    form->addRow(QStringLiteral("炭水化物計算法"), FCarbon);
    form->addRow(QStringLiteral("表示栄養成分"), FGrid);
    form->addRow(QStringLiteral("相談者の記録 (PostgreSQL)"), FClientsDatabase);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 6);
    layout->addLayout(form, 1);
    layout->addWidget(FFuncs);
    resize(640, 480);
    OpenWideEnough(*this);
}

// Updates the grid alone. The guard object marks the refresh as running until the method returns,
// so it must be created before the cells are copied.
void TMstSettingForm::Refresh()
{
    const TFormBinding::TRefreshing refreshing(FBinding);
    CopyCellsToGrid(FModel.Cells(), *FGrid);
}

void TMstSettingForm::FuncClick(int keyCode)
{
    // Comes before the switch so that a code still in the open cell editor reaches the model
    // before Search replaces it or Submit saves it.
    CommitEditor(*FGrid);
    switch (FunctionKeyOf(keyCode)) {
    case 0: reject(); break;
    case 9: Search(); break;
    case 12: Submit(); break;
    default: break;
    }
}

void TMstSettingForm::Search()
{
    // The row is read before the picker opens, so the chosen code goes to the row that was current
    // when the search began.
    const int row = FGrid->Row();
    // Set again on each search because a shared picker may still hold another window's items.
    FPicker->SetItems(TMstSettingModel::NutritionPickerItems());
    // The chosen id is written as text, just like a typed code. Picking the first item gives "0",
    // which has no name but is valid to save. A current row outside the code rows is ignored by
    // SetCode.
    if (FPicker->exec() == QDialog::Accepted)
        RunGuarded(this, [&] { FModel.SetCode(row, std::to_string(FPicker->SelectedId())); });
}

TSettingChoices TMstSettingForm::ShownChoices() const
{
    // The values must follow the field order of TSettingChoices; the four keys are all int, so a
    // swapped pair would still compile. An emptied server field yields an empty string, not a
    // missing value, so it replaces the old setting.
    return {FCalc->GetSelectedIntKey(), FTasty->GetSelectedIntKey(), FProtein->GetSelectedIntKey(),
            FCarbon->GetSelectedIntKey(), FromUi(FClientsDatabase->text().trimmed())};
}

void TMstSettingForm::Submit()
{
    // An exception from either step skips accept, so the window closes only after a completed
    // save. The cell editor was already committed in FuncClick.
    RunGuarded(this, [this] {
        // Checked before Save, so a server text that fails here leaves both the file and the
        // running settings as they were.
        CheckClinicDatabase(FModel.Choices().FClientsDatabase.value_or(""));
        FocusRowOnError(*FGrid, 0, [&] { FModel.Save(FSettingsPath, FSettings); });
        accept();
    });
}

void TMstSettingForm::reject()
{
    // Esc and the close box arrive here without passing through FuncClick, so the open editor is
    // committed here too; otherwise Modified could miss the last typed code.
    CommitEditor(*FGrid);
    if (MayDiscardEdits(FDialogs, this, FModel.Modified()))
        QDialog::reject();
}

} // namespace mirume
