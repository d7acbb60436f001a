// report/layout/pxelmchart.h — a chart placed on a report page; the chart entity draws itself.
#pragma once

// own
#include "report/layout/reportelement.h"

// lower layers
#include "report/chart/emrchartentity.h"

// std
#include <memory>

namespace mirume {

class TPxElmChart : public TReportElement
{
public:
    explicit TPxElmChart(TSerializer *serializer);
    ~TPxElmChart() override;

public: // queries
    std::string ClassName() const override { return "TPxElmChart"; }
    TEMRChartEntity *Chart() const noexcept { return FChart.get(); }

public: // commands
    // The element owns the entity; the previous one is destroyed.
    void SetChart(std::unique_ptr<TEMRChartEntity> chart);
    // Without an entity: a framed box with "Chart - " and the element's name.
    void Draw(QPainter &painter, int left, double zoom, int top) override;

public: // the stream's calls
    void WriteTo(TSerializer &serializer, TStreamWriter &stream) const override;
    bool ReadFrom(TSerializer &serializer, TStreamReader &stream) override;
    void TakeOwnedFrom(TSerializableList &list) override;
    void RemoveFrom(TSerializableList &list) override;

protected:
    void AssignFields(const TReportElement &source) override;
    void InitInOwner() override;

private:
    std::unique_ptr<TEMRChartEntity> FChart;
    TEMRChartEntity *FPendingChart = nullptr;   // read, not yet taken from the loader's list
};

} // namespace mirume
