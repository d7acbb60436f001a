// Arbitrary bytes as a recipe master and as a food table: each reader must throw the system's
// error or give what a save writes back unchanged; never crash or read past the input.

// lower layers
#include "core/exceptions.h"
#include "foods/foodtable.h"
#include "foods/recipe.h"

// std
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    try {
        const mirume::TRecipeMaster master = mirume::ParseRecipeMaster(bytes);
        // What was read is written again and reads back the same (less the recipes with nothing
        // to keep, which the writer leaves out): never a file the program would refuse.
        mirume::TRecipeMaster kept = master;
        std::erase_if(kept, [](const auto &entry) {
            return entry.second.FLines.empty() && entry.second.FReading.empty() && entry.second.FNote.empty();
        });
        if (mirume::ParseRecipeMaster(mirume::FormatRecipeMaster(master)) != kept)
            std::abort();
    } catch (const mirume::Exception &) {
    }
    try {
        const auto table = mirume::TFoodTable::Parse(bytes, bytes, "fuzz");
        for (const mirume::TFood &food : table->Foods())
            for (std::size_t c = 0; c < table->Columns().size(); ++c)
                (void)table->CellText(food, c);
    } catch (const mirume::Exception &) {
    }
    return 0;
}
