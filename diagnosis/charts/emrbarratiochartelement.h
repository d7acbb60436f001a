// diagnosis/charts/emrbarratiochartelement.h — one row of the bar ratio chart: a nutrient's
// intake against its target, with the colours of its bar.
#pragma once

// lower layers
#include "core/currency.h"

// Qt
#include <QColor>
#include <QImage>

// std
#include <string>

namespace mirume {

class TEMRBarRatioChartElement
{
public:
    // Colours start red, target blue, end red; one decimal.
    TEMRBarRatioChartElement();

public: // queries
    const std::string &Name() const { return FName; }
    Currency Value() const { return FValue; }
    Currency Target() const { return FTarget; }
    const std::string &UnitName() const { return FUnitName; }
    int Decimals() const { return FDecimals; }   // places shown for value and target
    const QColor &ColorStart() const { return FColorStart; }
    const QColor &ColorTarget() const { return FColorTarget; }
    const QColor &ColorEnd() const { return FColorEnd; }
    // 256 × 1 pixels: start → target over pixels 0…127, target → end over 128…255, so the
    // bar's colour tells how far the intake has come (pixel 127 is the target itself).
    const QImage &Gradient() const { return FGradient; }
    // Share of the bar filled: value ÷ target ÷ 2, at most 1 (the bar stands for 200 % of the
    // target); 0 for a target of 0 and for a value of 0 or less.
    double FillShare() const;
    // "75%", or "-" for a target of 0: value ÷ target × 100 without decimals.
    std::string RatioText() const;

public: // commands; setting a colour rebuilds the gradient
    void SetName(std::string name) { FName = std::move(name); }
    void SetValue(Currency value) { FValue = value; }
    void SetTarget(Currency target) { FTarget = target; }
    void SetUnitName(std::string unitName) { FUnitName = std::move(unitName); }
    void SetDecimals(int decimals) { FDecimals = decimals; }
    void SetColorStart(const QColor &color);
    void SetColorTarget(const QColor &color);
    void SetColorEnd(const QColor &color);

private:
    void RebuildGradient();

    std::string FName;
    Currency FValue;
    Currency FTarget;
    std::string FUnitName;
    int FDecimals = 1;
    QColor FColorStart{255, 0, 0};
    QColor FColorTarget{0, 0, 255};
    QColor FColorEnd{255, 0, 0};
    QImage FGradient;
};

} // namespace mirume
