// own
#include "masters/mstcookform.h"
#include "masters/recipepane.h"
#include "masters/selectform.h"

// lower layers
#include "ui/commandguard.h"
#include "ui/controls/emrescfuncbuttons.h"
#include "ui/controls/imemode.h"
#include "ui/dialogs/dialogs.h"
#include "ui/formkit.h"
#include "ui/grid/celltextlayout.h"
#include "ui/grid/ctrlgrid.h"
#include "ui/windowfit.h"

// Qt
#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QVBoxLayout>

namespace mirume {

namespace {
constexpr int HeaderHeight = 36;
const int ColumnWidths[cookcol::FirstSv] = {32, 96, 16, 64, 16, 64};
constexpr int SvWidth = 32;
// A dish whose figures are not what its recipe gives.
const QColor DiffersFromRecipe(255, 208, 160);
// The name of a dish the search found.
const QColor SearchMatch(255, 240, 150);

// How wide a column may grow for its texts; a longer one shows whole in its tooltip.
int FitLimit(int col)
{
    if (col == cookcol::Name)
        return 360;
    return col == cookcol::ClassName || col == cookcol::DivisionName ? 220 : 120;
}
} // namespace

TMstCookForm::TMstCookForm(TDialogs &dialogs, TSelectForm *picker, QWidget *parent)
    : QDialog(parent), FDialogs(dialogs), FPicker(picker ? picker : new TSelectForm(this))
{
    setObjectName(QStringLiteral("MstCookForm"));
    setWindowTitle(QStringLiteral("料理マスタ"));
    setProperty("helpKeyword", QStringLiteral("HLP_IDH_MSTCOOKFORM"));
    BuildControls();
    FModelConnection = FModel.OnChanged([this] { Refresh(); });
    Refresh();
}

TMstCookForm::~TMstCookForm()
{
    // Hidden while the models still live: leaving the window hands a field's text to the recipe
    // pane's model, which the members' destruction would have taken first.
    hide();
}

void TMstCookForm::BuildControls()
{
    FGrid = new TCtrlGrid(this);
    FGrid->setObjectName(QStringLiteral("ctgCook"));
    FGrid->SetColCountEx(cookcol::Count);
    FGrid->SetRowCountEx(2);
    FGrid->SetFixedColsEx(0);
    FGrid->SetFixedRowsEx(1);
    FGrid->SetEditFixedCols(6);
    FGrid->SetDefaultRowHeight(20);
    const TDTFormatSet headerFormats{TDTFormat::dtCenter, TDTFormat::dtVMid, TDTFormat::dtMultiLine};
    FGrid->SetOptions({TGridOption::goEditing, TGridOption::goColSizing});
    FGrid->SetOptionsEx({TOptionEx::goeOnExitChangeText});
    for (int col = 0; col < cookcol::Count; ++col) {
        FGrid->SetText(col, 0, ToUi(TMstCookModel::HeaderCaption(col)));
        // Codes of four or five digits and amounts like 12.5 show whole.
        if (col == cookcol::Code)
            SetColumnWidth(*FGrid, col, ColumnWidths[col], {QStringLiteral("00000")});
        else if (col < cookcol::FirstSv)
            FGrid->SetColWidth(col, ColumnWidths[col]);
        else if (col < cookcol::FirstNutrition)
            SetColumnWidth(*FGrid, col, SvWidth, {QStringLiteral("0.00")});
        else
            SetColumnWidth(*FGrid, col, FGrid->DefaultColWidth());
        FGrid->CellInfo(col, 0).SetDTFormatSet(headerFormats);
        // Codes and amounts are typed in half-width digits; only the name takes Japanese.
        FGrid->SetColImeMode(col, col == cookcol::Name ? TImeMode::imHira : TImeMode::imClose);
    }
    // The designed height holds a caption and its unit in a small bitmap font; a font with
    // taller lines gets the height the two lines need (the widths fit the captions already).
    const TDrawGridExMargin margins = FGrid->Margins();
    int headerHeight = HeaderHeight;
    for (int col = 0; col < cookcol::Count; ++col)
        headerHeight = std::max(headerHeight, CellTextHeight(FGrid->fontMetrics(), FGrid->Text(col, 0), 1 << 20, headerFormats) +
                                                  margins.TopMargin + margins.BottomMargin);
    FGrid->SetRowHeight(0, headerHeight);
    for (int col : {cookcol::ClassName, cookcol::DivisionName}) {
        FGrid->SetColReadOnly(col, true);
        FGrid->SetColColor(col, InfoBackground());
    }
    // Names of the merged headers span code and name; the codes themselves are narrow.
    SetColumnWidth(*FGrid, cookcol::ClassCd, ColumnWidths[cookcol::ClassCd], {QStringLiteral("00")});
    SetColumnWidth(*FGrid, cookcol::DivisionCd, ColumnWidths[cookcol::DivisionCd], {QStringLiteral("00")});
    FGrid->CreateControl(cookcol::ClassCd, 0, cookcol::ClassName, 0, cckMerged);
    FGrid->CreateControl(cookcol::DivisionCd, 0, cookcol::DivisionName, 0, cckMerged);
    for (int col = 0; col < cookcol::Count; ++col)
        FGrid->SetColFitWidth(col, FGrid->ColWidth(col), FitLimit(col));
    FGrid->OnInsertRow = [](TDrawGridEx *grid, int row) {
        for (int col : {cookcol::ClassName, cookcol::DivisionName}) {
            grid->SetReadOnly(col, row, true);
            grid->SetColor(col, row, InfoBackground());
        }
    };
    FGrid->OnSetEditText = [this](TDrawGridEx *, int col, int row, const QString &text) {
        FBinding.Edit([&] { FModel.SetCell(col, row, text.toStdString()); });
    };
    FGrid->OnClick = [this](TDrawGridEx *) {
        UpdateKeys();
        ShowCurrentDish();
    };

    FFuncs = MakeFuncBar(this, QStringLiteral("efbFuncs"),
                         {{7, QStringLiteral("行削除")}, {9, QStringLiteral("検索")}, {12, QStringLiteral("登録")}}, MasterFuncBarHeight);
    connect(FFuncs, &TEMREscFuncButtons::OnCustomClick, this, [this](int key) { FuncClick(key); });

    // The search by name works as the main window's does: as the query is typed, the first
    // dish it finds becomes current; Enter goes on to the next one.
    FEedSearch = new QLineEdit(this);
    FEedSearch->setObjectName(QStringLiteral("eedSearch"));
    FEedSearch->setPlaceholderText(QStringLiteral("料理検索 (Ctrl+F)"));
    FEedSearch->setClearButtonEnabled(true);
    FEedSearch->setToolTip(QStringLiteral("料理名かよみの一部を入力すると、その料理の行に移ります。"
                                          "Enterで次の料理、Shift+Enterで前の料理に移ります。"));
    ApplyImeMode(FEedSearch, TImeMode::imHira);
    FEedSearch->installEventFilter(this);
    FLblSearch = new QLabel(this);
    FLblSearch->setObjectName(QStringLiteral("lblSearch"));
    // Room for the longest status from the start, so the box does not jump as the query is typed.
    FLblSearch->setMinimumWidth(FLblSearch->fontMetrics().horizontalAdvance(QStringLiteral("該当する料理はありません")) + 8);
    connect(FEedSearch, &QLineEdit::textChanged, this, [this](const QString &text) {
        FBinding.Command([&] { FModel.SetSearchText(FromUi(text)); });
        GoToMatch();
    });
    auto *find = new QAction(this);
    find->setShortcut(QKeySequence::Find);
    connect(find, &QAction::triggered, this, [this] {
        FEedSearch->setFocus(Qt::ShortcutFocusReason);
        FEedSearch->selectAll();
    });
    addAction(find);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(FEedSearch, 1);
    searchRow->addWidget(FLblSearch);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(searchRow);
    layout->addWidget(FGrid, 1);
    layout->addWidget(FFuncs);
    resize(1000, 560);
    OpenWideEnough(*this);
}

void TMstCookForm::AttachRecipes(TFoodCatalog &foods)
{
    if (FRecipeModel)
        return;
    FRecipeModel = std::make_unique<TRecipePaneModel>(foods);
    FRecipePane = new TRecipePane(*FRecipeModel, foods, this);
    FRecipePane->OnTakeNutrients = [this](const TDishFigures &figures) {
        FModel.TakeOverFigures(FGrid->Row(), figures, true, false);
    };
    FRecipePane->OnTakeServings = [this](const TDishFigures &figures) {
        FModel.TakeOverFigures(FGrid->Row(), figures, false, true);
    };
    FRecipeConnection = FRecipeModel->OnChanged([this] { MarkRows(); });
    FModel.SetRecipes(&FRecipeModel->Recipes(), foods.ReadingsIfAny());
    // The grid above, the recipe of its current dish below, sized by the user.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    auto *split = new QSplitter(Qt::Vertical, this);
    const int gridAt = layout->indexOf(FGrid);
    layout->removeWidget(FGrid);
    split->addWidget(FGrid);
    split->addWidget(FRecipePane);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->insertWidget(gridAt, split, 1);
    resize(1100, 760);
}

void TMstCookForm::LoadDishes(const TIdSetStringList &classes, const TCookList &dishes, const TRecipeMaster &recipes)
{
    FDishes.clear();
    if (FRecipeModel)
        FRecipeModel->Load(recipes);
    FModel.LoadDishes(classes, dishes);
    FGrid->SetCurrentCell(cookcol::Code, FModel.RowCount() - 1);
    UpdateKeys();
    ShowCurrentDish();
}

void TMstCookForm::StartNewDish()
{
    FGrid->SetCurrentCell(cookcol::Name, FModel.RowCount() - 1);
    FGrid->setFocus();
    UpdateKeys();
    ShowCurrentDish();
}

bool TMstCookForm::SelectDish(int code)
{
    for (int row = 1; row < FModel.RowCount(); ++row)
        if (FModel.RowFigures(row).FCookCd == code && !FModel.IsEntryRow(row)) {
            FGrid->SetCurrentCell(cookcol::Name, row);
            UpdateKeys();
            ShowCurrentDish();
            return true;
        }
    return false;
}

TRecipeMaster TMstCookForm::RecipesToSave()
{
    return FRecipeModel ? FRecipeModel->RecipesFor(FDishes) : TRecipeMaster{};
}

bool TMstCookForm::IsMarked(int row) const
{
    return row >= 0 && row < static_cast<int>(FMarked.size()) && FMarked[static_cast<std::size_t>(row)];
}

void TMstCookForm::ShowCurrentDish()
{
    if (!FRecipeModel)
        return;
    const TCookBean dish = FModel.RowFigures(FGrid->Row());
    FRecipeModel->ShowDish(FModel.IsEntryRow(FGrid->Row()) && dish.FCookCd == 0 ? 0 : dish.FCookCd, dish.FCookName);
}

void TMstCookForm::MarkRows()
{
    if (!FRecipeModel)
        return;
    const std::pair revisions{FModel.CellsRevision(), FRecipeModel->RecipesRevision()};
    if (FMarkedFrom == revisions)
        return;
    // With the recipes as they were, only the rows a typed cell rewrote can change their mark,
    // and a deleted dish takes its mark away with it.
    std::optional<TMstCookModel::TRowsRevision> revised;
    if (FMarkedFrom && FMarkedFrom->second == revisions.second)
        revised = FModel.RowsRevisedSince(FMarkedFrom->first);
    FMarkedFrom = revisions;
    if (revised && revised->Deleted) {
        if (revised->First < static_cast<int>(FMarked.size()))
            FMarked.erase(FMarked.begin() + revised->First);
        return;
    }
    if (!revised)
        FMarked.clear();
    const std::pair<int, int> rows = revised ? std::pair{revised->First, revised->Last} : std::pair{1, FModel.RowCount() - 1};
    FMarked.resize(static_cast<std::size_t>(FModel.RowCount()), false);
    const QColor plain = palette().color(QPalette::Base);
    for (int row = rows.first; row <= rows.second && row < FModel.RowCount() && row < FGrid->RowCountEx(); ++row) {
        const TCookBean dish = FModel.RowFigures(row);
        bool differs = false;
        try {
            differs = !FModel.IsEntryRow(row) && FRecipeModel->Differs(dish.FCookCd, dish);
        } catch (const Exception &) {
            differs = false;   // without the food table there is nothing to compare with
        }
        FMarked[static_cast<std::size_t>(row)] = differs;
        FGrid->SetColor(cookcol::Code, row, differs ? DiffersFromRecipe : plain);
    }
}

void TMstCookForm::RefreshClassNames()
{
    FModel.RefreshClassNames();
}

void TMstCookForm::Refresh()
{
    const TFormBinding::TRefreshing refreshing(FBinding);
    if (FShownCells != FModel.CellsRevision()) {
        // A typed cell rewrote its own row and a deleted dish takes its grid row with it: the
        // others still show what the model holds.
        const auto rows = FShownCells ? FModel.RowsRevisedSince(*FShownCells) : std::nullopt;
        if (rows && rows->Deleted)
            FGrid->DeleteRow(rows->First);
        else if (rows)
            CopyCellsToGrid(FModel.Cells(), *FGrid, rows->First, rows->Last);
        else
            CopyCellsToGrid(FModel.Cells(), *FGrid);
        FShownCells = FModel.CellsRevision();
    }
    UpdateKeys();
    MarkRows();
    ShowCurrentDish();
    const QColor plain = palette().color(QPalette::Base);
    for (int row = 1; row < FModel.RowCount() && row < FGrid->RowCountEx(); ++row)
        FGrid->SetColor(cookcol::Name, row, FModel.IsSearchMatch(row) ? SearchMatch : plain);
    FLblSearch->setText(ToUi(FModel.SearchStatusText()));
}

void TMstCookForm::GoToMatch()
{
    if (const std::optional<int> row = FModel.SearchRow()) {
        FGrid->SetCurrentCell(cookcol::Name, *row);
        UpdateKeys();
        ShowCurrentDish();
    }
}

bool TMstCookForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FEedSearch && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            FBinding.Command([&] { FModel.NextMatch(key->modifiers().testFlag(Qt::ShiftModifier)); });
            GoToMatch();
            return true;   // not the dialog's default button
        }
        // Down leaves the search for the grid, at the match.
        if (key->key() == Qt::Key_Down) {
            FGrid->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Button indexes are one below the key numbers: 6 is F7 (delete row) and 8 is F9 (search).
void TMstCookForm::UpdateKeys()
{
    FFuncs->SetButtonEnabled(6, FModel.CanDeleteRow(FGrid->Row()));
    FFuncs->SetButtonEnabled(8, TMstCookModel::CanSearch(FGrid->Col()));
}

void TMstCookForm::FuncClick(int keyCode)
{
    // What the open editor holds counts as typed before any key acts; a value the recipe
    // refuses stops the key (its message is shown).
    CommitEditor(*FGrid);
    if (FRecipePane && !FRecipePane->CommitEdits())
        return;
    switch (FunctionKeyOf(keyCode)) {
    case 0: reject(); break;
    case 7: DeleteRow(); break;
    case 9: Search(); break;
    case 12: Submit(); break;
    default: break;
    }
}

void TMstCookForm::DeleteRow()
{
    // For the header or the entry row the model returns false and changes nothing, so no test is
    // needed here.
    RunGuarded(this, [this] { FModel.DeleteRow(FGrid->Row()); });
}

void TMstCookForm::Search()
{
    // Column and row are kept before the dialog opens, so the choice goes to the cell the search
    // started from.
    const int col = FGrid->Col();
    const int row = FGrid->Row();
    if (!TMstCookModel::CanSearch(col))
        return;
    FPicker->SetItems(FModel.PickerItems(col, row));
    // The chosen id goes in as text through SetCell, the same path as typing, so the names follow
    // it.
    if (FPicker->exec() == QDialog::Accepted)
        RunGuarded(this, [&] { FModel.SetCell(col, row, std::to_string(FPicker->SelectedId())); });
}

void TMstCookForm::Submit()
{
    RunGuarded(this, [this] {
        FDishes.clear();
        FocusRowOnError(*FGrid, cookcol::Code, [this] { FDishes = FModel.BuildDishes(); });
        accept();
    });
}

void TMstCookForm::reject()
{
    CommitEditor(*FGrid);
    if (FRecipePane)
        FRecipePane->CommitEdits();
    if (MayDiscardEdits(FDialogs, this, FModel.Modified() || (FRecipeModel && FRecipeModel->Modified())))
        QDialog::reject();
}

} // namespace mirume
