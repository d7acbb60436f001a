// own
#include "diagnosis/forms/resultform.h"
#include "diagnosis/forms/balancex.h"

namespace mirume {

// Keeps the overall result in a hidden window, with Prepare filling both FResult and the chart
// control.
TResultForm::TResultForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ResultForm"));
    setWindowTitle(QStringLiteral("結果画面"));
    setWindowFlag(Qt::Window);
    FChart = new TBalanceX(this);
    FChart->setObjectName(QStringLiteral("BalanceX1"));
    hide();
}

void TResultForm::Prepare(const TDiagnosisInput &input)
{
    // Evaluated into a local first, so an exception here leaves the previous result and chart as
    // they were.
    TOverallResult result = PrepareOverallResult(input);
    FResult.Chart.Assign(result.Chart);
    FResult.Intake = result.Intake;
    FResult.SingleDay = result.SingleDay;
    FChart->BalanceXInfo().Assign(FResult.Chart);
}

} // namespace mirume
