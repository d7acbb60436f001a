// diagnosis/forms/resultsettingform.h — "帳票設定": which result sheet is printed.
#pragma once

// Qt
#include <QDialog>

class QLabel;

namespace mirume {

class TEMRFuncButtons;
class TEMRMultiLineComboBox;

// F12 "登録" closes with Accepted; the close box and Esc cancel.
class TResultSettingForm : public QDialog
{
    Q_OBJECT

public:
    explicit TResultSettingForm(QWidget *parent = nullptr);

public: // contents
    // 0 portrait menu layout, 1 landscape chart layout; -1 when nothing is chosen.
    int Layout() const;
    void SetLayout(int layout);

public: // controls
    TEMRMultiLineComboBox *emcResultSheet() const { return FSheet; }
    TEMRFuncButtons *efbFuncs() const { return FFuncs; }

private:
    QLabel *FLabel;
    TEMRMultiLineComboBox *FSheet;
    TEMRFuncButtons *FFuncs;
};

} // namespace mirume
