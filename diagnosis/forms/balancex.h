// diagnosis/forms/balancex.h — the spinning-top chart as a control: it owns a chart state and
// lets it paint its whole client area.
#pragma once

// lower layers
#include "diagnosis/balancexinfo.h"

// Qt
#include <QColor>
#include <QWidget>

namespace mirume {

class TBalanceX : public QWidget
{
    Q_OBJECT

public:
    // White; the state repaints the control whenever its Balance changes.
    explicit TBalanceX(QWidget *parent = nullptr);
    ~TBalanceX() override;

public: // properties
    TBalanceXInfo &BalanceXInfo() { return FInfo; }
    const TBalanceXInfo &BalanceXInfo() const { return FInfo; }
    QColor Color() const;
    // Also the state's background colour.
    void SetColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TBalanceXInfo FInfo;
};

} // namespace mirume
