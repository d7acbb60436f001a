// clients/forms/clientsform.h — the 相談者 window: the client list with its search, the
// selected client's visits with their key figures, and the commands on both. Thin over
// TClientsModel; what the main window does with an opened visit it is told through Open.
#pragma once

// own
#include "clients/clientsmodel.h"

// lower layers
#include "ui/formkit.h"

// Qt
#include <QWidget>

// std
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace mirume {

class TDialogs;
class TRowsTableModel;

class TClientsForm : public QWidget
{
    Q_OBJECT

public:
    // The client's fields and a visit date edited in their dialogs (TClientEditForm and
    // TImportPlanForm by default); false when cancelled. Tests fill them in at once.
    struct TEditors
    {
        std::function<bool(QWidget *parent, TClient &client)> EditClient;
        std::function<bool(QWidget *parent, double &date)> EditDate;
        // The files of an import, their clients and dates, before anything is stored.
        std::function<bool(QWidget *parent, TImportPlan &plan, const std::vector<TClient> &clients)> ReviewImport;
    };
    // Open loads a visit into the main window as a file would; Trend shows the 経過 of a client.
    TClientsForm(TClientsModel &model, std::function<void(const TVisitOrigin &)> open,
                 std::function<void(TRowId client)> trend, TDialogs &dialogs, QWidget *parent = nullptr);
    void SetEditors(TEditors editors) { FEditors = std::move(editors); }
    ~TClientsForm() override;

public: // controls, for the tests
    QLineEdit *edtSearch() const { return FSearch; }
    QTableView *grdClients() const { return FClients; }
    QTableView *grdVisits() const { return FVisits; }
    QPushButton *Button(const QString &name) const;
    TClientsModel &Model() { return FModel; }

public: // the commands the buttons run
    void AddClientClick();
    void EditClientClick();
    void DeleteClientClick();
    void OpenVisitClick();
    void VisitDateClick();
    void DeleteVisitClick();
    void ExportVisitClick();
    void ImportClick();
    void BackupClick();
    void TrendClick();

private:
    void BuildControls();
    void Refresh();
    int CurrentVisit() const;
    QPushButton *AddButton(QWidget *parent, const QString &name, const QString &caption, void (TClientsForm::*click)());

    TClientsModel &FModel;
    std::function<void(const TVisitOrigin &)> FOpen;
    std::function<void(TRowId)> FTrend;
    TDialogs &FDialogs;
    TEditors FEditors;
    QLineEdit *FSearch = nullptr;
    QTableView *FClients = nullptr;
    QTableView *FVisits = nullptr;
    QLabel *FStatus = nullptr;
    TRowsTableModel *FClientRows = nullptr;
    TRowsTableModel *FVisitRows = nullptr;
    TFormBinding FBinding;
    TConnection FChanged;
};

} // namespace mirume
