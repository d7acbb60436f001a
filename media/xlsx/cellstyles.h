// media/xlsx/cellstyles.h — what the styles part says about showing numbers: the number format
// of every cell style, so a number reads as the sheet shows it. Qt-free.
#pragma once

// std
#include <map>
#include <string>
#include <vector>

namespace mirume {

class TCellStyles
{
public:
    TCellStyles() = default;
    // The styles part; where names file and part in messages.
    void Load(const std::string &xml, const std::string &where);

    // The value text of a number cell as shown with the cell's style: fixed decimals, percent
    // and thousands separators of the plain numeric formats; the general form otherwise.
    std::string DisplayNumber(const std::string &value, int styleIndex) const;

private:
    std::vector<int> FFormatOfStyle;      // cellXfs order
    std::map<int, std::string> FCodes;    // custom number formats
};

} // namespace mirume
