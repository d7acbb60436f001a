// interview/interviewmetsform.h — the METs interview window: the activity tree, the day's
// activity grid and the average METs per hour, bound to the METs model.
#pragma once

// lower layers
#include "core/changenotifier.h"
#include "ui/formkit.h"

// Qt
#include <QDialog>
#include <QStringList>

// std
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace mirume {

class TCtrlGrid;
class TDialogs;
class TMETsModel;
struct TMETsBean;

// Closes with Accepted through "決定" (after the model's checks) and with Rejected through
// the close box or Esc, which leave the rows as they are.
class TInterviewMETsForm : public QDialog
{
    Q_OBJECT

public:
    // The model and the dialogs outlive the window; its master is read by whoever owns it.
    TInterviewMETsForm(TMETsModel &model, TDialogs &dialogs, QWidget *parent = nullptr);
    ~TInterviewMETsForm() override;

public: // wiring and result
    TMETsModel &Model() const { return FModel; }
    // The average METs per hour as lblMETs shows it; empty when no row covers any time.

public: // controls
    QTreeWidget *trvMETs() const { return FTree; }
    QPushButton *btnAdd() const { return FAdd; }
    TCtrlGrid *ctgMETs() const { return FGrid; }
    QLabel *lblMETs() const { return FResult; }
    QPushButton *btnOK() const { return FOK; }
    QAction *pumGridDelete() const { return FDelete; }

protected:
    // A name wider than the 内容 column shows whole in a tooltip.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void BindControls();
    void Refresh();
    void RefreshTree();
    void PrepareRow(int row);
    const TMETsBean *CurrentBean() const;
    void ChooseCurrent();
    void Decide();

    TMETsModel &FModel;
    TDialogs &FDialogs;
    TFormBinding FBinding{this, [this] { Refresh(); }};
    // What the tree was built from, so a refresh rebuilds it only when the master changed.
    std::vector<std::tuple<std::string, std::int64_t, int>> FTreeSource;   // name, METs, parent

    QTreeWidget *FTree;
    QPushButton *FAdd;
    TCtrlGrid *FGrid;
    QLabel *FResult;
    QPushButton *FOK;
    QMenu *FPopup;
    QAction *FDelete;
    // Last member: it ends before the controls its listener refreshes.
    TConnection FModelChanged;
};

} // namespace mirume
