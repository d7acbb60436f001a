// diagnosis/charts/emrbarratiochart.h — the bar ratio chart of the result sheets: one row per
// nutrient with its name, a bar of intake against target on a colour gradient, the intake,
// the target, the unit and the fulfilment ratio. A stored object ("TEMRBarRatioChart").
#pragma once

// own
#include "diagnosis/charts/emrbarratiochartelement.h"

// lower layers
#include "core/currency.h"
#include "report/chart/emrchartentity.h"

// Qt
#include <QColor>
#include <QFont>

// std
#include <memory>
#include <string>
#include <vector>

namespace mirume {

class TEMRBarRatioChart : public TEMRChartEntity
{
public:
    static constexpr const char *StoredClassName = "TEMRBarRatioChart";

    // Titles "項目", "値", "目標", "単位", "充足率"; bar height 0.8; no elements.
    explicit TEMRBarRatioChart(TSerializer *serializer = nullptr);

public: // queries
    std::string ClassName() const override { return StoredClassName; }
    const std::vector<std::unique_ptr<TEMRBarRatioChartElement>> &Elements() const { return FElements; }
    const std::string &NameTitle() const { return FNameTitle; }
    const std::string &ValueTitle() const { return FValueTitle; }
    const std::string &TargetTitle() const { return FTargetTitle; }
    const std::string &UnitTitle() const { return FUnitTitle; }
    const std::string &RatioTitle() const { return FRatioTitle; }
    Currency BarHeight() const { return FBarHeight; }   // share of a row's height the bar takes
    const QFont &TitleFont() const { return FTitleFont; }
    const QFont &ValueFont() const { return FValueFont; }
    // The two fonts' colours (black unless set).
    const QColor &TitleColor() const { return FTitleColor; }
    const QColor &ValueColor() const { return FValueColor; }

public: // commands
    // Appends a row; the chart owns it. Returns it for filling in.
    TEMRBarRatioChartElement &AddElement();
    void ClearElements() { FElements.clear(); }
    void SetNameTitle(std::string text) { FNameTitle = std::move(text); }
    void SetValueTitle(std::string text) { FValueTitle = std::move(text); }
    void SetTargetTitle(std::string text) { FTargetTitle = std::move(text); }
    void SetUnitTitle(std::string text) { FUnitTitle = std::move(text); }
    void SetRatioTitle(std::string text) { FRatioTitle = std::move(text); }
    void SetBarHeight(Currency share) { FBarHeight = share; }
    void SetTitleFont(const QFont &font) { FTitleFont = font; }
    void SetValueFont(const QFont &font) { FValueFont = font; }
    void SetTitleColor(const QColor &color) { FTitleColor = color; }
    void SetValueColor(const QColor &color) { FValueColor = color; }
    // The font, and from another bar chart its titles, rows, bar height and both fonts: a
    // clone is a full copy, so a copied page shows the same table.
    void Assign(const TEMRChartEntity &source) override;
    // Header row, one row per element, a red line at 100 % of every bar. Fonts are sized in
    // points times zoom, at the painter device's pixels per inch.
    void Draw(QPainter &painter, const QRect &rect, double zoom) const override;

public: // the stream: one property bag with the titles, "Elements.Count" and per row k the
        // properties "Elements" + k + ".Name", ".Value", ".Target" (8-byte Currency), ".UnitName",
        // ".ColorStart", ".ColorTarget", ".ColorEnd". Decimals, bar height and fonts are not
        // stored; a read chart shows every figure with one decimal.
    void WriteTo(TSerializer &serializer, TStreamWriter &stream) const override;
    // False until the bag is loaded; then the rows are rebuilt from it.
    bool ReadFrom(TSerializer &serializer, TStreamReader &stream) override;

private:
    std::vector<std::unique_ptr<TEMRBarRatioChartElement>> FElements;
    std::string FNameTitle = "項目";
    std::string FValueTitle = "値";
    std::string FTargetTitle = "目標";
    std::string FUnitTitle = "単位";
    std::string FRatioTitle = "充足率";
    Currency FBarHeight = Currency::FromRaw(8000);
    QFont FTitleFont;
    QFont FValueFont;
    QColor FTitleColor{0, 0, 0};
    QColor FValueColor{0, 0, 0};
};

} // namespace mirume
