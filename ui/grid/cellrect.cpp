// own
#include "ui/grid/cellrect.h"

// std
#include <algorithm>

namespace mirume {

// Computes where a block of rows lies after one row is inserted or deleted, and writes a rectangle
// out as message text. Columns never change.
TCellRect RectAfterRowInsert(const TCellRect &rect, int index)
{
    TCellRect moved = rect;
    // For rows 2 to 4, index 2 gives 3 to 5, index 3 gives 2 to 5, and index 5 changes nothing.
    if (rect.RowFr >= index) {
        ++moved.RowFr;
        ++moved.RowTo;
    } else if (rect.RowTo >= index) {
        ++moved.RowTo;
    }
    return moved;
}

std::optional<TCellRect> RectAfterRowDelete(const TCellRect &rect, int index)
{
    if (rect.RowTo < index)
        return rect;
    TCellRect moved = rect;
    if (rect.RowFr > index) {
        --moved.RowFr;
        --moved.RowTo;
        return moved;
    }
    if (rect.RowFr == rect.RowTo)
        return std::nullopt;
    // Deleting row 2 or row 3 of rows 2 to 4 leaves 2 to 3.
    --moved.RowTo;
    return moved;
}

std::string RangeText(const TCellRect &rect)
{
    std::string text = "\r\n\r\n<指定範囲>\r\nColFr=";
    text += std::to_string(rect.ColFr);
    text += ", RowFr=";
    text += std::to_string(rect.RowFr);
    text += ", ColTo=";
    text += std::to_string(rect.ColTo);
    text += ", RowTo=";
    text += std::to_string(rect.RowTo);
    return text;
}

} // namespace mirume
