// masters/foodsform.h — the food composition window (食品成分表): search by name, reading or food
// number within a food group, the fourteen nutrients per 100 g and per the grams typed, and every
// column of the chosen food. Opened from the settings menu to look foods up, and from the dish
// master's recipe pane to choose one.
#pragma once

// own
#include "masters/foodsmodel.h"

// lower layers
#include "ui/formkit.h"

// Qt
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class QTableWidget;

namespace mirume {

class TFoodsTableModel;

class TFoodsForm : public QDialog
{
    Q_OBJECT

public:
    explicit TFoodsForm(TFoodCatalog &catalog, QWidget *parent = nullptr);
    ~TFoodsForm() override;

    // In choosing mode Enter or a double click on a food closes the window with OK.
    void SetChoosing(bool choosing);
    // The food chosen when the window closed with OK; null otherwise.
    const TFood *ChosenFood() const { return result() == Accepted ? FModel.SelectedFood() : nullptr; }
    TFoodsModel &Model() { return FModel; }

public: // controls
    QLineEdit *edtSearch() const { return FSearch; }
    QComboBox *cmbGroup() const { return FGroup; }
    QLineEdit *edtGrams() const { return FGrams; }
    QTableView *tblFoods() const { return FFoods; }
    QTableWidget *tblDetail() const { return FDetail; }
    QLabel *lblStatus() const { return FStatus; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void BuildControls();
    void Refresh();
    void RefreshDetail();

    TFoodsModel FModel;
    TFoodsTableModel *FTable = nullptr;
    QLineEdit *FSearch = nullptr;
    QComboBox *FGroup = nullptr;
    QLineEdit *FGrams = nullptr;
    QTableView *FFoods = nullptr;
    QTableWidget *FDetail = nullptr;
    QLabel *FStatus = nullptr;
    bool FChoosing = false;
    TFormBinding FBinding{this, [this] { Refresh(); }};
    TConnection FModelConnection;
};

} // namespace mirume
