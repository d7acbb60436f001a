// own
#include "ui/grid/displayformat.h"

// std
#include <gtest/gtest.h>

namespace mirume {
namespace {

TEST(DisplayFormat, NumbersFollowTheMask)
{
    // `shown` is optional so that a row can expect no formatted result at all, which differs from
    // expecting an empty text.
    struct Case { const char *why; const char *mask; const char *text; std::optional<std::string> shown; };
    const Case cases[] = {
        {"grouping and one fixed decimal", "#,##0.0", "1234567.25", "1,234,567.3"},
        {"rounding half away from zero", "0", "2.5", "3"},
        {"optional decimals are trimmed", "0.##", "3.5", "3.5"},
        {"padding to the zero places", "000", "7", "007"},
        {"literal suffix, quoted and plain", "0\"円\"", "1850", "1850円"},
        {"negative with the first section", "#,##0", "-1234", "-1,234"},
        {"negative section drops the sign", "0;(0)", "-12", "(12)"},
        {"zero section", "0.0;-0.0;ゼロ", "0.04", "ゼロ"},
        {"hash only shows 0 for zero", "#", "0", "0"},
        {"a text that is no number keeps its text", "0.00", "abc", std::nullopt},
        {"an empty mask formats nothing", "", "12", std::nullopt},
    };
    // Each row is checked on its own. In the zero section row, 0.04 becomes 0.0 at one decimal,
    // and the third section is expected although the value itself is not zero.
    for (const Case &c : cases) {
        // Adds the row's description to a failure message, since all rows share one EXPECT_EQ.
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FormatDisplayValue(c.mask, c.text), c.shown);
    }
}

} // namespace
} // namespace mirume
