// report/layout/objectlist.h — handing loaded objects from the loader's list to their owners.
// A load leaves every object it created in one owning list; each report object then takes
// what it owns out of that list, so nothing has two owners and nothing is freed twice. What
// nobody takes (the property bags) stays in the list and goes with it.
#pragma once

// lower layers
#include "core/propertyserializer.h"
#include "core/serializable.h"

// std
#include <memory>

namespace mirume {

class TSerializer;
class TStreamReader;
class TStreamWriter;

// Moves object out of list; empty when the list does not hold it (already taken by another
// owner, which in a stored file means two owners claim one object).
std::unique_ptr<TSerializable> TakeFromList(TSerializableList &list, const TSerializable *object);

template <class T>
std::unique_ptr<T> TakeOwned(TSerializableList &list, T *object)
{
    std::unique_ptr<TSerializable> taken = TakeFromList(list, object);
    return std::unique_ptr<T>(taken ? static_cast<T *>(taken.release()) : nullptr);
}

// The bag whose id comes next in a payload. A missing id, or one that names anything but a
// bag, is a damaged file; the bag may not be loaded yet (check Loaded()).
const TPropertySerializer &ReadBagRef(TSerializer &serializer, TStreamReader &stream, const char *owner);

} // namespace mirume
