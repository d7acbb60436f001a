// diagnosis/charts/balancexchartentity.h — the spinning-top chart as a report page holds it:
// a stored object ("TBalanceXChartEntity") that keeps its own chart state and paints it into
// the chart element's rectangle with the same drawing as the result screen.
#pragma once

// lower layers
#include "diagnosis/balancexinfo.h"
#include "report/chart/emrchartentity.h"

namespace mirume {

class TBalanceXChartEntity : public TEMRChartEntity
{
public:
    static constexpr const char *StoredClassName = "TBalanceXChartEntity";

    // A default chart state without owner.
    explicit TBalanceXChartEntity(TSerializer *serializer = nullptr);

public: // queries
    std::string ClassName() const override { return StoredClassName; }
    const TBalanceXInfo &BalanceX() const { return FBalanceX; }
    TBalanceXInfo &BalanceX() { return FBalanceX; }

public: // commands
    // The font, and from another spinning-top entity its chart state.
    void Assign(const TEMRChartEntity &source) override;
    // Paints the held state into rect; the chart scales its own fonts, so zoom is not needed.
    void Draw(QPainter &painter, const QRect &rect, double zoom) const override;

public: // the stream: one property bag holding "BalanceX", the state written as an object
    void WriteTo(TSerializer &serializer, TStreamWriter &stream) const override;
    // False until the bag and the stored state are loaded; then the state is assigned into
    // the held one.
    bool ReadFrom(TSerializer &serializer, TStreamReader &stream) override;

private:
    TBalanceXInfo FBalanceX;
};

} // namespace mirume
