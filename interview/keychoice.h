// interview/keychoice.h — the state of a key;text selection list without its widget: the items
// a combo box shows ("1;男" is {1, "男"}) and which one is selected.
#pragma once

// std
#include <string>
#include <vector>

namespace mirume {

struct TKeyItem
{
    int Key = 0;
    std::string Caption;   // UTF-8
    friend bool operator==(const TKeyItem &, const TKeyItem &) = default;
};

class TKeyChoice
{
public:
    TKeyChoice() = default;
    // Selects the item at index, -1 for none.
    explicit TKeyChoice(std::vector<TKeyItem> items, int index = -1);

public: // queries
    const std::vector<TKeyItem> &Items() const { return FItems; }
    int Index() const { return FIndex; }
    // The key of the selected item, -1 when nothing is selected.
    int SelectedKey() const;

public: // commands
    // Selects the first item whose key is not below key; with no such item the selection stays
    // as it was and the answer is false.
    bool SelectKey(int key);
    // -1 clears the selection; any other index outside the items throws EListError.
    void SelectIndex(int index);
    // New items, nothing selected.
    void SetItems(std::vector<TKeyItem> items);

private:
    std::vector<TKeyItem> FItems;
    int FIndex = -1;
};

// "1;男": the text form the combo boxes and their stored item lists use.
std::string KeyItemText(const TKeyItem &item);

} // namespace mirume
