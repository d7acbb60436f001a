// own
#include "report/layout/pxelmchart.h"
#include "report/layout/objectlist.h"
#include "report/layout/pxrepexceptions.h"
#include "report/layout/report.h"
#include "report/layout/reportunits.h"

// lower layers
#include "core/propertyserializer.h"
#include "core/serializer.h"
#include "core/stream.h"

// Qt
#include <QPainter>

namespace mirume {

// Places a chart entity in a box on the report page and stores it with the element. Draw passes
// the scaled box to the entity, or draws a labelled frame when there is none. Loading takes two
// steps: ReadFrom only notes the entity in FPendingChart while the loader's list still owns it,
// and TakeOwnedFrom then moves it into FChart.
TPxElmChart::TPxElmChart(TSerializer *serializer) : TReportElement(serializer) {}

TPxElmChart::~TPxElmChart() = default;

void TPxElmChart::InitInOwner()
{
    MakeUniqueName("PxChart");
    // A new chart is one inch square; FOwner must already be set here.
    SetWidth(FOwner->PixelsPerInch());
    SetHeight(FOwner->PixelsPerInch());
}

void TPxElmChart::SetChart(std::unique_ptr<TEMRChartEntity> chart)
{
    if (chart.get() != FChart.get()) FChart = std::move(chart);
}

void TPxElmChart::Draw(QPainter &painter, int left, double zoom, int top)
{
    const double s = Scale(painter, zoom);
    const TPxRect r = GetBounds();
    // A QRect built from two points includes both corners, so edges at 10 and 20 give a width of
    // 11.
    const QRect box(QPoint(left + RoundPx(r.Left * s), top + RoundPx(r.Top * s)),
                    QPoint(left + RoundPx(r.Right * s), top + RoundPx(r.Bottom * s)));
    painter.setBrush(Qt::SolidPattern);
    if (FChart) {
        FChart->Draw(painter, box, zoom);
        return;
    }
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    const QRect inner = box.adjusted(2, 2, -2, -2);
    painter.setClipRect(inner, Qt::IntersectClip);
    QFont font = painter.font();
    // Nine points in device pixels: at 96 dpi and zoom 1 this is 96 * 9 / 72 = 12. The minimum of
    // 1 is needed because Qt does not accept a pixel size of zero.
    font.setPixelSize(std::max(1, RoundPx(DeviceDpiY(*painter.device()) * 9 * zoom / 72.0)));
    painter.setFont(font);
    painter.drawText(QRect(box.left() + 5, box.top() + 5, inner.width(), inner.height()), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("Chart - ") + QString::fromStdString(FName));
}

void TPxElmChart::AssignFields(const TReportElement &source)
{
    const auto *chart = dynamic_cast<const TPxElmChart *>(&source);
    if (!chart) return;
    // Cloned because each element owns its entity; a source without a chart clears this one.
    FChart = chart->FChart ? chart->FChart->Clone() : nullptr;
}

void TPxElmChart::WriteTo(TSerializer &serializer, TStreamWriter &stream) const
{
    WriteElementBag(serializer, stream);
    TPropertySerializer &bag = WriteNewBag(serializer, stream);
    bag.SetObject("Chart", FChart.get());
}

bool TPxElmChart::ReadFrom(TSerializer &serializer, TStreamReader &stream)
{
    // Both ids are read before either bag is checked, in the order WriteTo wrote them. Returning
    // false therefore leaves the stream past both ids and the element unchanged.
    const TPropertySerializer &base = ReadBagRef(serializer, stream, "TPxElmChart");
    const TPropertySerializer &bag = ReadBagRef(serializer, stream, "TPxElmChart");
    if (!base.Loaded() || !bag.Loaded()) return false;
    ReadElementBag(base);
    TSerializable *chart = bag.GetObject("Chart");
    FPendingChart = dynamic_cast<TEMRChartEntity *>(chart);
    // A null chart is valid and means an element without one; only an object of another class
    // counts as damage.
    if (chart && !FPendingChart) throw EPxRepDamagedTemplate("チャート要素 " + FName + " のチャートがチャートではありません");
    return true;
}

void TPxElmChart::TakeOwnedFrom(TSerializableList &list)
{
    TEMRChartEntity *pending = FPendingChart;
    // Cleared before the entity is taken, so no pointer into the list remains if the lines below
    // throw.
    FPendingChart = nullptr;
    if (!pending) return;
    FChart = TakeOwned(list, pending);
    if (!FChart) throw EPxRepDamagedTemplate("チャート要素 " + FName + " のチャートが二か所から参照されています");
}

void TPxElmChart::RemoveFrom(TSerializableList &list)
{
    if (FChart) FChart->RemoveFrom(list);
    ReleaseFromList(list, this);
}

} // namespace mirume
