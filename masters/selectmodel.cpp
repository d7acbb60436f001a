// own
#include "masters/selectmodel.h"

// std
#include <algorithm>

namespace mirume {

// Maps a flat item list onto columns of a given height and remembers the chosen id. ColCount,
// ItemAt and Choose must be given the same row count, or a cell stands for another item.
int TSelectModel::VisibleRows(int clientHeight, int rowHeight)
{
    return std::max(1, clientHeight / (rowHeight + 1));
}

int TSelectModel::RowCount(int visibleRows) const
{
    return std::max(1, visibleRows);
}

int TSelectModel::ColCount(int visibleRows) const
{
    const int count = static_cast<int>(FItems.size());
    // Rounds up: 40 items in 16 rows give 39 / 16 + 1 = 3 columns, and 16 items give 1.
    return count == 0 ? 1 : (count - 1) / RowCount(visibleRows) + 1;
}

std::optional<TSelectItem> TSelectModel::ItemAt(int col, int row, int visibleRows) const
{
    const int rows = RowCount(visibleRows);
    if (col < 0 || row < 0 || row >= rows)
        return std::nullopt;
    // Column 2, row 7 with 16 rows is index 39, the fortieth item.
    const long index = static_cast<long>(col) * rows + row;
    if (index >= static_cast<long>(FItems.size()))
        return std::nullopt;
    return FItems[static_cast<std::size_t>(index)];
}

std::string TSelectModel::CellText(int col, int row, int visibleRows) const
{
    const auto item = ItemAt(col, row, visibleRows);
    return item ? std::to_string(item->Id) + " - " + item->Text : std::string();
}

bool TSelectModel::Choose(int col, int row, int visibleRows)
{
    const auto item = ItemAt(col, row, visibleRows);
    FSelectedId = item ? item->Id : -1;
    return item.has_value();
}

} // namespace mirume
