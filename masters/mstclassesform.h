// masters/mstclassesform.h — the class master window: classes with their divisions, each class
// a block of rows whose class cells are merged over it.
#pragma once

// own
#include "masters/mstclassesmodel.h"

// lower layers
#include "ui/formkit.h"

// Qt
#include <QDialog>

// std
#include <memory>

namespace mirume {

class TDialogs;

class TCtrlGrid;
class TEMREscFuncButtons;

// Closes with Accepted through F12 once every block and dish passed; Esc closes with Rejected.
class TMstClassesForm : public QDialog
{
    Q_OBJECT

public:
    // The dialogs outlive the window.
    explicit TMstClassesForm(TDialogs &dialogs, QWidget *parent = nullptr);
    ~TMstClassesForm() override;

    // The dish list the save checks against must outlive the window.
    void SetClassSet(const TIdSetStringList &classes, const TCookList &dishes);
    // The set F12 built; null before it.
    const TIdSetStringList *ClassSet() const { return FClassSet.get(); }
    TMstClassesModel &Model() { return FModel; }

public: // controls
    TCtrlGrid *ctgClasses() const { return FGrid; }
    TEMREscFuncButtons *efbFuncs() const { return FFuncs; }

public:
    // Every way of closing without saving (Esc, the close box) asks first when the grid holds
    // edits that would be lost.
    void reject() override;

private:
    void BuildControls();
    void Refresh();
    void FuncClick(int keyCode);
    void DeleteRow();
    void Submit();

    TMstClassesModel FModel;
    TDialogs &FDialogs;
    std::unique_ptr<TIdSetStringList> FClassSet;
    TCtrlGrid *FGrid;
    TEMREscFuncButtons *FFuncs;
    TFormBinding FBinding{this, [this] { Refresh(); }};
    TConnection FModelConnection;
};

} // namespace mirume
