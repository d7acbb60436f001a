// own
#include "report/layout/objectlist.h"
#include "report/layout/pxrepexceptions.h"

// lower layers
#include "core/serializer.h"
#include "core/stream.h"

namespace mirume {

// Moves loaded objects out of the loader's list by address and resolves property bags by id; a
// taken object's slot is erased, so asking for it again gives null.
std::unique_ptr<TSerializable> TakeFromList(TSerializableList &list, const TSerializable *object)
{
    if (object == nullptr) return nullptr;
    for (auto &entry : list) {
        if (entry.get() != object) continue;
        std::unique_ptr<TSerializable> taken = std::move(entry);
        // Drop the emptied slot (and any other entry of the same object) from the list.
        std::erase_if(list, [object](const std::unique_ptr<TSerializable> &e) { return !e || e.get() == object; });
        // Returns at once, since the erase has invalidated the loop's iterators.
        return taken;
    }
    return nullptr;
}

const TPropertySerializer &ReadBagRef(TSerializer &serializer, TStreamReader &stream, const char *owner)
{
    // Noted before the id is read, so the message gives the position where the id starts.
    const std::uint64_t offset = stream.Offset();
    const auto *bag = dynamic_cast<const TPropertySerializer *>(serializer.Lookup(stream.ReadUInt32()));
    if (bag == nullptr)
        throw EPxRepDamagedTemplate(std::string(owner) + " のプロパティがありません (位置 " + std::to_string(offset) + ")");
    return *bag;
}

} // namespace mirume
