// masters/recipepane.h — the recipe pane of the dish master window: the current dish's foods,
// grams and main-ingredient marks, its reading and servings made, and what the recipe gives per
// serving, with 「食品から計算」 and 「Svを採用」 handing the figures to the dish grid.
#pragma once

// own
#include "masters/recipepanemodel.h"

// lower layers
#include "ui/formkit.h"

// Qt
#include <QWidget>

// std
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace mirume {

class TRecipePane : public QWidget
{
    Q_OBJECT

public:
    TRecipePane(TRecipePaneModel &model, TFoodCatalog &foods, QWidget *parent = nullptr);

    // The grid takes the figures; the window connects these to its model.
    std::function<void(const TDishFigures &)> OnTakeNutrients;
    std::function<void(const TDishFigures &)> OnTakeServings;
    // Opens the food window to choose a food; the tests call the model instead.
    void AddFood();
    // What is still being typed into the reading, the servings or a line's grams goes to the
    // model, as leaving the field would do; false when a value was refused (the field shows
    // the model's again and the message was shown). The window's keys call it first.
    bool CommitEdits();

public: // controls
    QLineEdit *edtReading() const { return FReading; }
    QLineEdit *edtServes() const { return FServes; }
    QTableWidget *tblLines() const { return FLines; }
    QTableWidget *tblFigures() const { return FFigures; }
    QPushButton *btnAddFood() const { return FAdd; }
    QPushButton *btnRemoveFood() const { return FRemove; }
    QPushButton *btnTakeNutrients() const { return FTakeNutrients; }
    QPushButton *btnTakeServings() const { return FTakeServings; }
    QLabel *lblMissing() const { return FMissing; }

private:
    void BuildControls();
    void Refresh();
    void RefreshContents();
    // A command of the pane under its binding; a refusal is counted for CommitEdits.
    void Apply(const std::function<void()> &command);
    void CommitReading();
    void CommitServes();

    TRecipePaneModel &FModel;
    TFoodCatalog &FFoods;
    QLabel *FDish = nullptr;
    QLineEdit *FReading = nullptr;
    QLineEdit *FServes = nullptr;
    QTableWidget *FLines = nullptr;
    QTableWidget *FFigures = nullptr;
    QLabel *FMissing = nullptr;
    QPushButton *FAdd = nullptr;
    QPushButton *FRemove = nullptr;
    QPushButton *FTakeNutrients = nullptr;
    QPushButton *FTakeServings = nullptr;
    TFormBinding FBinding{this, [this] { Refresh(); }};
    int FRefusals = 0;
    TConnection FModelConnection;
};

} // namespace mirume
