// own
#include "diagnosis/charts/balancexchartentity.h"
#include "diagnosis/charts/balancexpainter.h"

// lower layers
#include "core/propertyserializer.h"
#include "core/serializer.h"
#include "core/stream.h"

// Qt
#include <QPainter>

namespace mirume {

TBalanceXChartEntity::TBalanceXChartEntity(TSerializer *serializer) : TEMRChartEntity(serializer) {}

void TBalanceXChartEntity::Assign(const TEMRChartEntity &source)
{
    TEMRChartEntity::Assign(source);
    if (const auto *entity = dynamic_cast<const TBalanceXChartEntity *>(&source))
        FBalanceX.Assign(entity->FBalanceX);
}

void TBalanceXChartEntity::Draw(QPainter &painter, const QRect &rect, double) const
{
    // The entity's font gives the face; the chart sizes it by itself.
    painter.save();
    painter.setFont(Font());
    PaintBalanceX(FBalanceX, painter, rect);
    painter.restore();
}

void TBalanceXChartEntity::WriteTo(TSerializer &serializer, TStreamWriter &stream) const
{
    TEMRChartEntity::WriteTo(serializer, stream);
    TPropertySerializer *bag = &WriteNewBag(serializer, stream);
    // The state is written as an object of its own; the bag only refers to it. It is this
    // entity's member and must not be destroyed with the serialiser, so it is never tracked.
    bag->SetObject("BalanceX", const_cast<TBalanceXInfo *>(&FBalanceX));
}

bool TBalanceXChartEntity::ReadFrom(TSerializer &serializer, TStreamReader &stream)
{
    if (!TEMRChartEntity::ReadFrom(serializer, stream))
        return false;
    const std::uint64_t offset = stream.Offset();
    TPropertySerializer *bag = &ReadBag(serializer, stream);
    if (!bag->Loaded())
        return false;
    TSerializable *stored = bag->GetObject("BalanceX");
    if (stored == nullptr)
        return true;   // nothing stored: the default state stays
    const auto *state = dynamic_cast<const TBalanceXInfo *>(stored);
    if (state == nullptr)
        throw UndeserializableData(offset);
    if (!state->Loaded())
        return false;
    FBalanceX.Assign(*state);
    return true;
}

} // namespace mirume
