// Feeds arbitrary bytes to the object stream reader: every failure must be one of the
// system's own exceptions, never a crash, a hang or an allocation sized by the input.

// lower layers
#include "core/exceptions.h"
#include "core/propertyserializer.h"
#include "core/serializer.h"
#include "core/stream.h"

// std
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace mirume;
    TStreamReader stream(std::string_view(reinterpret_cast<const char *>(data), size));
    TSerializer serializer;
    TSerializableList list;
    try {
        serializer.LoadFromStream(stream, &list);
        // Walk what was read the way callers do: describe it and hand the references over.
        if (TSerializable *root = serializer.GetRoot()) {
            (void)root->LogToString();
            // A non-owning copy: RemoveFrom only releases entries, the objects stay in list.
            TSerializableList copy;
            for (auto &entry : list) copy.emplace_back(entry.get());
            root->RemoveFrom(copy);
            for (auto &entry : copy) (void)entry.release();
        }
    } catch (const Exception &) {
    }
    return 0;
}
