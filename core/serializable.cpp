// own
#include "core/serializable.h"
#include "core/serializer.h"

// std
#include <cstdint>

namespace mirume {

TSerializable::TSerializable(TSerializer *serializer) : FSerializer(nullptr)
{
    // Track looks at FSerializer to see who tracks the object already, so the field must be null
    // before this call.
    if (serializer) serializer->Track(this);
}

TSerializable::~TSerializable()
{
    // Takes the object off its serialiser's list so that it isn't deleted a second time. When the
    // serialiser itself does the deleting, it has nulled the field first and this is skipped.
    if (FSerializer) FSerializer->Untrack(this);
}

std::string TSerializable::LogToString() const
{
    return DescribeIdentity(ClassName(), this);
}

void TSerializable::AfterCreate() {}

bool TSerializable::ReadFrom(TSerializer &, TStreamReader &)
{
    return true;
}

void TSerializable::RemoveFrom(TSerializableList &list)
{
    ReleaseFromList(list, this);
}

std::string DescribeIdentity(std::string_view className, const void *object)
{
    return std::string(className) + ":" + std::to_string(reinterpret_cast<std::uintptr_t>(object));
}

std::string DescribeObject(const TSerializable *object)
{
    return object ? object->LogToString() : std::string("<null>");
}

void ReleaseFromList(TSerializableList &list, const TSerializable *object)
{
    if (!object) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == object)
            (void)list[i].release();
        else if (kept++ != i)
            list[kept - 1] = std::move(list[i]);
    }
    // The slots cut off here are null by now, released or moved from, so shrinking destroys no
    // object.
    list.resize(kept);
}

} // namespace mirume
