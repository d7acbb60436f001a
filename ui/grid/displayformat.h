// ui/grid/displayformat.h — number masks of grid cells ("#,##0.0", "0.00円"), Qt-free.
#pragma once

// std
#include <optional>
#include <string>
#include <string_view>

namespace mirume {

// Formats a cell text by a mask when the text is a decimal number; nothing when the mask is
// empty or the text is not a number (the cell then shows its text as it is).
// Mask: up to three sections "positive;negative;zero"; in a section "0" is a digit always
// shown, "#" a digit shown when significant, the first "." the decimal point, a "," anywhere
// before it groups thousands, text in '...' or "..." and any other character is copied.
// The value is rounded to the mask's decimals, halves away from zero. A negative value
// formatted by the first section gets a leading "-"; by its own section it does not. A value
// that leaves no digit to show reads "0".
std::optional<std::string> FormatDisplayValue(std::string_view mask, std::string_view text);

} // namespace mirume
