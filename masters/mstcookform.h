// masters/mstcookform.h — the dish master window: the whole dish master as one grid, checked by
// F12 before the main window saves it.
#pragma once

// own
#include "masters/mstcookmodel.h"
#include "masters/recipepanemodel.h"

// lower layers
#include "ui/formkit.h"

// Qt
#include <QDialog>

// std
#include <cstdint>
#include <optional>
#include <utility>

class QLabel;
class QLineEdit;

namespace mirume {

class TDialogs;

class TCtrlGrid;
class TRecipePane;
class TEMREscFuncButtons;
class TSelectForm;

// Closes with Accepted through F12 once every row passed; Esc closes with Rejected.
class TMstCookForm : public QDialog
{
    Q_OBJECT

public:
    // The picker is shared with the other windows; null makes one of its own.
    // Asks through dialogs, which outlive the window.
    explicit TMstCookForm(TDialogs &dialogs, TSelectForm *picker = nullptr, QWidget *parent = nullptr);
    ~TMstCookForm() override;

    // The recipe pane beside the grid, over the run's food table; a window without it edits
    // the figures alone.
    void AttachRecipes(TFoodCatalog &foods);
    // The class set must outlive the window (the main window's own); the recipes are copied
    // into the pane, which edits them until the next load.
    void LoadDishes(const TIdSetStringList &classes, const TCookList &dishes, const TRecipeMaster &recipes = {});
    // The entry row's name becomes current, for a dish started from foods.
    void StartNewDish();
    // The first row of the dish code becomes current; false when there is none.
    bool SelectDish(int code);
    // The recipes to keep with the dishes F12 built (readings suggested where none was typed).
    TRecipeMaster RecipesToSave();
    TRecipePaneModel *RecipeModel() const { return FRecipeModel.get(); }
    TRecipePane *RecipePane() const { return FRecipePane; }
    // The rows whose figures differ from their recipes, marked in the code column.
    bool IsMarked(int row) const;
    void RefreshClassNames();
    // The dishes F12 built; empty before it.
    const TCookList &Dishes() const { return FDishes; }
    TMstCookModel &Model() { return FModel; }

public: // controls
    TCtrlGrid *ctgCook() const { return FGrid; }
    TEMREscFuncButtons *efbFuncs() const { return FFuncs; }
    TSelectForm *Picker() const { return FPicker; }
    QLineEdit *eedSearch() const { return FEedSearch; }
    QLabel *lblSearch() const { return FLblSearch; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    // Every way of closing without saving (Esc, the close box) asks first when the grid or a
    // recipe holds edits that would be lost.
    void reject() override;

private:
    void BuildControls();
    void Refresh();
    void UpdateKeys();
    void FuncClick(int keyCode);
    void DeleteRow();
    void Search();
    void Submit();
    void ShowCurrentDish();
    void MarkRows();
    // The search's match becomes the current row, its name cell current.
    void GoToMatch();

    TMstCookModel FModel;
    TDialogs &FDialogs;
    TCookList FDishes;
    TSelectForm *FPicker;
    TCtrlGrid *FGrid;
    TEMREscFuncButtons *FFuncs;
    QLineEdit *FEedSearch;
    QLabel *FLblSearch;
    // After a failed command every cell is shown again, whatever the revision says.
    TFormBinding FBinding{this, [this] {
        FShownCells.reset();
        Refresh();
    }};
    TConnection FModelConnection;
    std::unique_ptr<TRecipePaneModel> FRecipeModel;
    TRecipePane *FRecipePane = nullptr;
    TConnection FRecipeConnection;
    std::vector<bool> FMarked;
    // The revisions the grid's texts and the marks were made from: a refresh for the search
    // alone leaves 20,000 rows as they are.
    std::optional<std::uint64_t> FShownCells;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> FMarkedFrom;
};

} // namespace mirume
