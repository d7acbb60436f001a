// masters/mstcommentclassesform.h — the comment class master window: codes and names of the
// classes the comment master sorts its comments into.
#pragma once

// own
#include "masters/mstcommentclassesmodel.h"

// lower layers
#include "ui/formkit.h"

// Qt
#include <QDialog>

namespace mirume {

class TDialogs;

class TCtrlGrid;
class TEMREscFuncButtons;

// Closes with Accepted through F12 once every row passed; Esc closes with Rejected.
class TMstCommentClassesForm : public QDialog
{
    Q_OBJECT

public:
    // Asks through dialogs, which outlive the window.
    explicit TMstCommentClassesForm(TDialogs &dialogs, QWidget *parent = nullptr);
    ~TMstCommentClassesForm() override;

    // The comment master the save checks against must outlive the window.
    void SetCommentClasses(const TCdValueList &classes, const TCommentList &comments);
    const TCdValueList &EditedCommentClasses() const { return FEditedClasses; }
    TMstCommentClassesModel &Model() { return FModel; }

public: // controls
    TCtrlGrid *ctgClass() const { return FGrid; }
    TEMREscFuncButtons *efbFuncs() const { return FFuncs; }

public:
    // Every way of closing without saving (Esc, the close box) asks first when the grid holds
    // edits that would be lost.
    void reject() override;

private:
    void Refresh();
    void FuncClick(int keyCode);
    void Submit();

    TMstCommentClassesModel FModel;
    TDialogs &FDialogs;
    TCdValueList FEditedClasses;
    TCtrlGrid *FGrid;
    TEMREscFuncButtons *FFuncs;
    TFormBinding FBinding{this, [this] { Refresh(); }};
    TConnection FModelConnection;
};

} // namespace mirume
