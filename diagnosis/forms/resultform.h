// diagnosis/forms/resultform.h — the hidden holder of the overall result over all days, made
// once at start-up and never shown: the media output fills it each time it opens and reads
// its chart and intake.
#pragma once

// lower layers
#include "diagnosis/diagnosis.h"

// Qt
#include <QWidget>

namespace mirume {

class TBalanceX;

class TResultForm : public QWidget
{
    Q_OBJECT

public:
    // An empty result: the default chart state, no intake, no advice.
    explicit TResultForm(QWidget *parent = nullptr);

public: // queries
    const TOverallResult &Result() const { return FResult; }
    // The chart control holding the overall chart state, for pictures drawn from it.
    TBalanceX *BalanceX1() const { return FChart; }

public: // commands
    // The all-days evaluation (PrepareOverallResult). On failure the result stays as it was.
    void Prepare(const TDiagnosisInput &input);

private:
    TOverallResult FResult;
    TBalanceX *FChart;
};

} // namespace mirume
