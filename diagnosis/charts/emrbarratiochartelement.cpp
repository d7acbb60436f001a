// own
#include "diagnosis/charts/emrbarratiochartelement.h"

// lower layers
#include "core/numberformat.h"

// std
#include <algorithm>
#include <cmath>

namespace mirume {

namespace {

// One channel of the blend, rounded to the nearest integer.
int Blend(int from, int to, int fromWeight, int toWeight)
{
    // The divisor is 127 because both loops of RebuildGradient pass weights that add up to 127.
    // Red 255 blended to 0 with weights 64 and 63 gives 128.5…, which becomes 129.
    return static_cast<int>(std::lround((from * fromWeight + to * toWeight) / 127.0));
}

QRgb BlendColors(const QColor &from, const QColor &to, int fromWeight, int toWeight)
{
    return qRgb(std::clamp(Blend(from.red(), to.red(), fromWeight, toWeight), 0, 255),
                std::clamp(Blend(from.green(), to.green(), fromWeight, toWeight), 0, 255),
                std::clamp(Blend(from.blue(), to.blue(), fromWeight, toWeight), 0, 255));
}

} // namespace

TEMRBarRatioChartElement::TEMRBarRatioChartElement() : FGradient(256, 1, QImage::Format_RGB32)
{
    // The image starts with undefined pixels, so the gradient has to be written before Gradient()
    // hands it out.
    RebuildGradient();
}

double TEMRBarRatioChartElement::FillShare() const
{
    if (FTarget.Raw() == 0)
        return 0;
    // Both amounts carry the same raw scale, so it cancels out. An intake of 75 against 100 fills
    // 0.375 of the bar, and 200 or more fills it completely.
    const double share = static_cast<double>(FValue.Raw()) / static_cast<double>(FTarget.Raw()) / 2;
    return std::clamp(share, 0.0, 1.0);
}

std::string TEMRBarRatioChartElement::RatioText() const
{
    if (FTarget.Raw() == 0)
        return "-";
    // The ratio is not clamped as FillShare is: 250 against 100 reads "250%" beside a full bar.
    return FormatFixed(static_cast<double>(FValue.Raw()) / static_cast<double>(FTarget.Raw()) * 100, 0) + "%";
}

void TEMRBarRatioChartElement::SetColorStart(const QColor &color)
{
    FColorStart = color;
    RebuildGradient();
}

void TEMRBarRatioChartElement::SetColorTarget(const QColor &color)
{
    FColorTarget = color;
    RebuildGradient();
}

void TEMRBarRatioChartElement::SetColorEnd(const QColor &color)
{
    FColorEnd = color;
    RebuildGradient();
}

void TEMRBarRatioChartElement::RebuildGradient()
{
    // Pixel 127 gets weights 0 and 127, the pure target colour, and pixel 128 starts the second
    // half with that same colour, so the halves join without a step.
    for (int i = 0; i < 128; ++i)
        FGradient.setPixel(i, 0, BlendColors(FColorStart, FColorTarget, 127 - i, i));
    // The second half weighs its two colours 127 apart as the first does, from 128 on.
    for (int i = 128; i < 256; ++i)
        FGradient.setPixel(i, 0, BlendColors(FColorTarget, FColorEnd, 255 - i, i - 128));
}

} // namespace mirume
