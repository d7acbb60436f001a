// own
#include "interview/keychoice.h"

// lower layers
#include "core/exceptions.h"

namespace mirume {

// Keeps keyed items and the index of the selected one, -1 for none; replacing the items clears the
// selection, so a caller must save the key and select it again.
TKeyChoice::TKeyChoice(std::vector<TKeyItem> items, int index) : FItems(std::move(items))
{
    SelectIndex(index);
}

int TKeyChoice::SelectedKey() const
{
    return FIndex < 0 ? -1 : FItems[FIndex].Key;
}

bool TKeyChoice::SelectKey(int key)
{
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        // Finds the next higher key only in an ascending list: with 1 and 3, key 2 selects 3.
        if (FItems[i].Key >= key) {
            FIndex = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

void TKeyChoice::SelectIndex(int index)
{
    if (index < -1 || index >= static_cast<int>(FItems.size()))
        throw EListError::IndexOutOfBounds(index);
    FIndex = index;
}

void TKeyChoice::SetItems(std::vector<TKeyItem> items)
{
    FItems = std::move(items);
    FIndex = -1;
}

std::string KeyItemText(const TKeyItem &item)
{
    return std::to_string(item.Key) + ";" + item.Caption;
}

} // namespace mirume
