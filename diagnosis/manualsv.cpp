// own
#include "diagnosis/manualsv.h"

// lower layers
#include "core/exceptions.h"
#include "core/numberformat.h"

// std
#include <optional>

namespace mirume {

std::string ManualSvCaption(int group)
{
    static constexpr std::array<const char *, SvCount> captions = {"①主食", "②副菜", "③主菜", "④牛乳・乳製品",
                                                                   "⑤果物"};
    CheckCodeIndex(group, SvCount);
    return captions[static_cast<std::size_t>(group - 1)];
}

std::vector<std::string> CheckManualSv(const std::array<std::string, SvCount> &texts)
{
    std::vector<std::string> messages;
    for (int group = 1; group <= SvCount; ++group) {
        // Read as the targets are applied, so whatever passes here is what gets stored.
        const std::optional<int> value = TryParseInt(texts[static_cast<std::size_t>(group - 1)]);
        if (!value)
            messages.push_back(ManualSvCaption(group) + "のサービング数が半角数値ではありません。");
        else if (*value <= 0)
            messages.push_back(ManualSvCaption(group) + "のサービング数は正の整数でなくてはなりません。");
    }
    return messages;
}

} // namespace mirume
