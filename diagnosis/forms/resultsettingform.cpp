// own
#include "diagnosis/forms/resultsettingform.h"

// lower layers
#include "ui/controls/emrfuncbuttons.h"
#include "ui/controls/emrmultilinecombobox.h"

// Qt
#include <QLabel>
#include <QVBoxLayout>

namespace mirume {

// Lets the user pick one of two result sheets and hands the choice over as an integer key. The
// caller calls SetLayout before running the dialog and reads Layout after Accepted; nothing is
// stored here.
TResultSettingForm::TResultSettingForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("帳票設定"));
    setObjectName(QStringLiteral("ResultSettingForm"));
    setProperty("helpKeyword", QStringLiteral("HLP_IDH_RESULTFORM"));
    FLabel = new QLabel(QStringLiteral("印刷帳票の選択"), this);
    FSheet = new TEMRMultiLineComboBox(this);
    FSheet->setObjectName(QStringLiteral("emcResultSheet"));
    // The number before the semicolon is the key that Layout returns and SetLayout selects, so it
    // must keep matching the layout numbers callers use, whatever the caption says.
    FSheet->SetItems({QStringLiteral("0;献立レイアウト (A4縦)"), QStringLiteral("1;グラフレイアウト (A4横)")});
    FLabel->setBuddy(FSheet);
    FFuncs = new TEMRFuncButtons(this);
    FFuncs->setObjectName(QStringLiteral("efbFuncs"));
    FFuncs->SetDisableIfEmpty(true);
    FFuncs->SetCaption(static_cast<int>(TEMRFuncButtonsType::btF12), QStringLiteral("登録"));
    connect(FFuncs, &TEMRFuncButtons::OnClick, this, [this](int button) {
        // Other buttons of the bar are ignored, so F12 is the only one that accepts.
        if (button == static_cast<int>(TEMRFuncButtonsType::btF12))
            accept();
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FLabel);
    layout->addWidget(FSheet);
    layout->addStretch();
    layout->addWidget(FFuncs);
    resize(480, 150);
}

int TResultSettingForm::Layout() const { return FSheet->GetSelectedIntKey(); }

void TResultSettingForm::SetLayout(int layout) { FSheet->SelectIntKey(layout); }

} // namespace mirume
