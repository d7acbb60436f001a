// interview/interviewform.h — the interview window: the person's fields, the energy method
// pages and the target grid, bound to the interview model. The window holds no rule of its
// own; every change goes to the model and the controls are refreshed from it.
#pragma once

// lower layers
#include "core/changenotifier.h"
#include "ui/formkit.h"

// Qt
#include <QDialog>
#include <QStringList>

// std
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace mirume {

class TCtrlGrid;
class TDialogs;
class TEMREdit;
class TEMRKeyOrder;
class TEMRMultiLineComboBox;
class TInterviewMETsForm;
class TInterviewModel;
class TJpDateEdit;

class TInterviewForm : public QDialog
{
    Q_OBJECT

public:
    // The model and the dialogs outlive the window (the main window owns both for the run).
    TInterviewForm(TInterviewModel &model, TDialogs &dialogs, QWidget *parent = nullptr);
    ~TInterviewForm() override;

public: // wiring
    TInterviewModel &Model() const { return FModel; }
    // The METs interview that Button1 opens; it outlives this window. Without one the
    // button is disabled.
    void SetMETsForm(TInterviewMETsForm *form);

public: // controls, by the names the window gives them
    TEMREdit *eedName() const { return FName; }
    TJpDateEdit *jdeBirthDay() const { return FBirthDay; }
    QLabel *lblYearsOld() const { return FYearsOld; }
    TEMRMultiLineComboBox *emcGender() const { return FGender; }
    TEMREdit *eedCircum() const { return FCircum; }
    TEMREdit *eedHeight() const { return FHeight; }
    TEMREdit *eedWeight() const { return FWeight; }
    TEMREdit *eedNormalWeight() const { return FNormalWeight; }
    TEMRMultiLineComboBox *emcPregnant() const { return FPregnant; }
    TEMRMultiLineComboBox *emcMilk() const { return FMilk; }
    TEMRMultiLineComboBox *emcInvation() const { return FInvation; }
    QTabWidget *pgcCalc() const { return FCalc; }
    TEMRMultiLineComboBox *emcAL() const { return FAL; }
    TEMREdit *eedAF() const { return FAF; }
    TEMREdit *eedSF() const { return FSF; }
    TCtrlGrid *ctgTEERef() const { return FTEERef; }
    TEMREdit *eedMets() const { return FMets; }
    QPushButton *Button1() const { return FButton1; }
    QCheckBox *chkRecalcLock() const { return FRecalcLock; }
    TCtrlGrid *ctgTargets() const { return FTargets; }
    QPushButton *btnClose() const { return FClose; }

public:
    // Every way of closing (the button, Esc, the close box) comes here: the model's closing
    // check runs and the window stays open unless there is no problem or the user goes on.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void BindControls();
    void BindTargetGrid();
    void Refresh();
    void RefreshReference();
    void OpenMETsForm();

    TInterviewModel &FModel;
    TInterviewMETsForm *FMETsForm = nullptr;
    TDialogs &FDialogs;
    TFormBinding FBinding{this, [this] { Refresh(); }};
    int FShownReference = -1;

    TEMREdit *FName;
    TJpDateEdit *FBirthDay;
    QLabel *FYearsOld;
    TEMRMultiLineComboBox *FGender;
    TEMREdit *FCircum;
    TEMREdit *FHeight;
    TEMREdit *FWeight;
    TEMREdit *FNormalWeight;
    TEMRMultiLineComboBox *FPregnant;
    TEMRMultiLineComboBox *FMilk;
    TEMRMultiLineComboBox *FInvation;
    QTabWidget *FCalc;
    TEMRMultiLineComboBox *FAL;
    TEMREdit *FAF;
    TEMREdit *FSF;
    TCtrlGrid *FTEERef;
    TEMREdit *FMets;
    QPushButton *FButton1;
    QCheckBox *FRecalcLock;
    TCtrlGrid *FTargets;
    QPushButton *FClose;
    TEMRKeyOrder *FKeyOrder;
    // Last member: it ends before the controls its listener refreshes.
    TConnection FModelChanged;
};

} // namespace mirume
