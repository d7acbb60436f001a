// masters/mstsettingform.h — the basic settings window: the default energy method, the
// luxury-food class, the two target methods and the ten nutrient display columns.
#pragma once

// own
#include "masters/mstsettingmodel.h"

// lower layers
#include "ui/formkit.h"

// Qt
#include <QDialog>

// std
#include <memory>
#include <string>

class QLineEdit;

namespace mirume {

class TDialogs;

class TCtrlGrid;
class TEMREscFuncButtons;
class TEMRMultiLineComboBox;
class TSelectForm;

// F12 writes the settings file and makes the values the run's, then closes with Accepted;
// Esc closes with Rejected and changes nothing.
class TMstSettingForm : public QDialog
{
    Q_OBJECT

public:
    // Edits `settings` (the run's) and writes them to settingsPath; the picker is shared with
    // the other windows, null makes one of its own.
    TMstSettingForm(TSettings &settings, const TIdSetStringList &classes, std::string settingsPath, TDialogs &dialogs,
                    TSelectForm *picker = nullptr, QWidget *parent = nullptr);
    ~TMstSettingForm() override;

    TMstSettingModel &Model() { return FModel; }

public: // controls
    TEMRMultiLineComboBox *emcCalc() const { return FCalc; }
    TEMRMultiLineComboBox *emcTasty() const { return FTasty; }
    TEMRMultiLineComboBox *emcProteinCalc() const { return FProtein; }
    TEMRMultiLineComboBox *emcCarbonCalc() const { return FCarbon; }
    QLineEdit *edtClientsDatabase() const { return FClientsDatabase; }
    TCtrlGrid *ctgNutritions() const { return FGrid; }
    TEMREscFuncButtons *efbFuncs() const { return FFuncs; }
    TSelectForm *Picker() const { return FPicker; }

public:
    // Every way of closing without saving (Esc, the close box) asks first when the grid or a
    // selection holds edits that would be lost.
    void reject() override;

private:
    void BuildControls();
    void Refresh();
    void FuncClick(int keyCode);
    void Search();
    void Submit();
    TSettingChoices ShownChoices() const;

    TSettings &FSettings;
    std::string FSettingsPath;
    TMstSettingModel FModel;
    TDialogs &FDialogs;
    TSelectForm *FPicker;
    TEMRMultiLineComboBox *FCalc;
    TEMRMultiLineComboBox *FTasty;
    TEMRMultiLineComboBox *FProtein;
    TEMRMultiLineComboBox *FCarbon;
    QLineEdit *FClientsDatabase;
    TCtrlGrid *FGrid;
    TEMREscFuncButtons *FFuncs;
    TFormBinding FBinding{this, [this] { Refresh(); }};
    TConnection FModelConnection;
};

} // namespace mirume
