// masters/selectmodel.h — the list picker's rules: items laid out column by column in as many
// rows as the grid shows, and the id a cell stands for.
#pragma once

// std
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirume {

struct TSelectItem
{
    std::int32_t Id = 0;
    std::string Text;
};
using TSelectItemsArray = std::vector<TSelectItem>;

class TSelectModel
{
public:
    void SetItems(TSelectItemsArray items) { FItems = std::move(items); }
    const TSelectItemsArray &Items() const { return FItems; }

public: // layout over a grid that shows `visibleRows` whole rows (at least one is used)
    int RowCount(int visibleRows) const;
    int ColCount(int visibleRows) const;
    // The item shown in a cell, filled top to bottom, then left to right; none past the last.
    std::optional<TSelectItem> ItemAt(int col, int row, int visibleRows) const;
    // "Id - Text", empty for a cell past the last item.
    std::string CellText(int col, int row, int visibleRows) const;
    // Rows a grid of that client height shows at that row height (one pixel of line each).
    static int VisibleRows(int clientHeight, int rowHeight);

public: // choosing
    std::int32_t SelectedId() const { return FSelectedId; }
    // A filled cell chooses its id (true: the window closes with OK); an empty cell clears the
    // choice to -1 and keeps the window open.
    bool Choose(int col, int row, int visibleRows);

private:
    TSelectItemsArray FItems;
    std::int32_t FSelectedId = -1;
};

} // namespace mirume
