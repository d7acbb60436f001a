// masters/mstcookform.h — the dish master window: the whole dish master as one grid, checked by
// F12 before the main window saves it.
#pragma once

// own
#include "masters/mstcookmodel.h"

// lower layers
#include "ui/formkit.h"

// Qt
#include <QDialog>

namespace mirume {

class TCtrlGrid;
class TEMREscFuncButtons;
class TSelectForm;

// Closes with Accepted through F12 once every row passed; Esc closes with Rejected.
class TMstCookForm : public QDialog
{
    Q_OBJECT

public:
    // The picker is shared with the other windows; null makes one of its own.
    explicit TMstCookForm(TSelectForm *picker = nullptr, QWidget *parent = nullptr);
    ~TMstCookForm() override;

    // The class set must outlive the window (the main window's own).
    void LoadDishes(const TIdSetStringList &classes, const TCookList &dishes);
    void RefreshClassNames();
    // The dishes F12 built; empty before it.
    const TCookList &Dishes() const { return FDishes; }
    TMstCookModel &Model() { return FModel; }

public: // controls
    TCtrlGrid *ctgCook() const { return FGrid; }
    TEMREscFuncButtons *efbFuncs() const { return FFuncs; }
    TSelectForm *Picker() const { return FPicker; }

private:
    void BuildControls();
    void Refresh();
    void UpdateKeys();
    void FuncClick(int keyCode);
    void DeleteRow();
    void Search();
    void Submit();

    TMstCookModel FModel;
    TCookList FDishes;
    TSelectForm *FPicker;
    TCtrlGrid *FGrid;
    TEMREscFuncButtons *FFuncs;
    TFormBinding FBinding{this, [this] { Refresh(); }};
    TConnection FModelConnection;
};

} // namespace mirume
