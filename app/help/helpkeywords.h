// app/help/helpkeywords.h — which help page answers which window: the keyword → context
// number table of the windows, and the context number → page file table of the help folder.
#pragma once

// std
#include <optional>
#include <span>
#include <string_view>

namespace mirume {

struct THelpKeyword
{
    std::string_view Keyword;   // "HLP_IDH_MAINFORM"
    int Context;                // 6
};

struct THelpTopic
{
    int Context;
    std::string_view Page;      // file name inside the help folder, "mainform.html"
    std::string_view Title;     // UTF-8, the entry of the help window's contents list
};

// The topic opened by "ヘルプを表示" and by the help window's home button.
inline constexpr int DefaultHelpContext = 2;

// Every keyword a window may name, in ascending context order.
std::span<const THelpKeyword> HelpKeywords();

// One topic per context number of the keyword table, in contents order.
std::span<const THelpTopic> HelpTopics();

// Keywords compare exactly (case matters); an unknown keyword has no context.
std::optional<int> HelpContextOf(std::string_view keyword);
// nullptr for a context number without a page.
const THelpTopic *HelpTopicOf(int context);
const THelpTopic *HelpTopicOfPage(std::string_view page);

} // namespace mirume
