// own
#include "report/chart/emrchartentity.h"

// lower layers
#include "core/classregistry.h"
#include "core/exceptions.h"

namespace mirume {

TEMRChartEntity::TEMRChartEntity(TSerializer *serializer) : TSerializable(serializer) {}

std::unique_ptr<TEMRChartEntity> TEMRChartEntity::Clone() const
{
    std::unique_ptr<TSerializable> made = TClassRegistry::Instance().Create(ClassName());
    auto *entity = dynamic_cast<TEMRChartEntity *>(made.get());
    if (entity == nullptr)
        throw Exception("クラス " + ClassName() + " はチャートではありません。");
    // made must give up the object before clone takes it, or both would delete it. If the cast
    // fails, made still owns the object and frees it.
    made.release();
    std::unique_ptr<TEMRChartEntity> clone(entity);
    // Assign is virtual, so a descendant's override copies its own fields as well.
    clone->Assign(*this);
    return clone;
}

void TEMRChartEntity::SetFont(const QFont &font)
{
    FFont = font;
}

void TEMRChartEntity::Assign(const TEMRChartEntity &source)
{
    // Going through the virtual SetFont lets an override react to a copied font too.
    SetFont(source.FFont);
}

void TEMRChartEntity::WriteTo(TSerializer &, TStreamWriter &) const {}

bool TEMRChartEntity::ReadFrom(TSerializer &, TStreamReader &)
{
    return true;
}

} // namespace mirume
