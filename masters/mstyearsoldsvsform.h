// masters/mstyearsoldsvsform.h — the SV master window: target servings by energy band, kept in
// energy order as the user types.
#pragma once

// own
#include "masters/mstyearsoldsvsmodel.h"

// lower layers
#include "ui/formkit.h"

// Qt
#include <QDialog>
#include <QStringList>

// std
#include <functional>

class QAction;
class QMenu;
class QPushButton;

namespace mirume {

class TDialogs;

class TCtrlGrid;

// Closes with Accepted through "保存" when every row passed; the problems otherwise go to a
// list that does not block, and the window stays open.
class TMstYearsOldSvsForm : public QDialog
{
    Q_OBJECT

public:
    // "保存" shows the problems it finds through dialogs, which outlive the window.
    explicit TMstYearsOldSvsForm(TDialogs &dialogs, QWidget *parent = nullptr);
    ~TMstYearsOldSvsForm() override;

    void LoadEntries(const TYearsOldServList &entries);
    const TYearsOldServList &Entries() const { return FEntries; }
    TMstYearsOldSvsModel &Model() { return FModel; }

public: // controls
    TCtrlGrid *ctgSvs() const { return FGrid; }
    QPushButton *btnSubmit() const { return FSubmit; }
    QPushButton *btnCancel() const { return FCancel; }
    QAction *POP_Delete() const { return FDelete; }

public:
    // Every way of closing without saving (Esc, the close box) asks first when the grid holds
    // edits that would be lost.
    void reject() override;

private:
    void BuildControls();
    void Refresh();
    void PostResort();
    void Submit();

    TMstYearsOldSvsModel FModel;
    TYearsOldServList FEntries;
    TDialogs &FDialogs;
    TCtrlGrid *FGrid;
    QPushButton *FSubmit;
    QPushButton *FCancel;
    QMenu *FPopup;
    QAction *FDelete;
    TFormBinding FBinding{this, [this] { Refresh(); }};
    bool FResortPosted = false;
    TConnection FModelConnection;
};

} // namespace mirume
