// own
#include "app/help/helpkeywords.h"

// std
#include <algorithm>
#include <array>

namespace mirume {

namespace {

// Two constant tables joined by context number turn a window's keyword into a help page:
// HelpContextOf searches this one for the number, and HelpTopicOf searches Topics for the page.
// "HLP_IDH_DISHSEARCH" gives 46 here, and 46 gives dishsearch.html there. Lookups scan from the
// front, so a duplicate would be hidden by the entry before it. Each array size must match its
// rows: a size too large adds empty entries with context 0, which an empty keyword or page would
// then match.
constexpr std::array<THelpKeyword, 25> Keywords{{
    {"HLP_IDH_TOP", 2},
    {"HLP_IDH_INVOKE", 4},
    {"HLP_IDH_MAINFORM", 6},
    {"HLP_IDH_MAINFORM1", 8},
    {"HLP_IDH_INTERVIEWFORM", 12},
    {"HLP_IDH_INTERVIEWMETSFORM", 14},
    {"HLP_IDH_RESULTFORM", 18},
    {"HLP_IDH_PXREP_PREVIEW", 20},
    {"HLP_IDH_MSTSETTINGFORM", 24},
    {"HLP_IDH_MSTCLASSESFORM", 26},
    {"HLP_IDH_MSTCOOKFORM", 28},
    {"HLP_IDH_MSTYEARSOLDSVSFORM", 30},
    {"HLP_IDH_MSTCOMMENTFORM", 32},
    {"HLP_IDH_MSTCOMMENTCLASSESFORM", 34},
    {"HLP_IDH_EXCELOUTFORM", 36},
    {"HLP_IDH_HOWTOCREATEMEDIA", 38},
    {"HLP_IDH_CONTROLS", 40},
    {"HLP_IDH_WORDS", 42},
    {"HLP_IDH_DATASAVELOAD", 44},
    {"HLP_IDH_DISHSEARCH", 46},
    {"HLP_IDH_COPYMENU", 48},
    {"HLP_IDH_EXPORT", 50},
    {"HLP_IDH_BREAKDOWNFORM", 52},
    {"HLP_IDH_CLIENTSFORM", 54},
    {"HLP_IDH_FOODSFORM", 56},
}};

// The contents list follows the order in which a user meets the windows; reference pages
// (controls, words, saving) come last.
constexpr std::array<THelpTopic, 25> Topics{{
    {2, "index.html", "はじめに"},
    {4, "invoke.html", "起動と終了"},
    {6, "mainform.html", "メイン画面（献立作成）"},
    {8, "mainform1.html", "操作例：2日分の献立を作る"},
    {46, "dishsearch.html", "料理検索"},
    {48, "copymenu.html", "献立の複製"},
    {50, "export.html", "書き出し"},
    {12, "interviewform.html", "問診画面"},
    {14, "interviewmetsform.html", "METs聞き取り画面"},
    {18, "resultform.html", "結果画面"},
    {52, "breakdownform.html", "内訳"},
    {20, "preview.html", "印刷プレビュー"},
    {54, "clientsform.html", "相談者"},
    {36, "mediaoutputform.html", "媒体出力"},
    {38, "howtocreatemedia.html", "媒体の作り方"},
    {24, "mstsettingform.html", "基本設定"},
    {26, "mstclassesform.html", "分類マスタ"},
    {28, "mstcookform.html", "料理マスタ"},
    {56, "foodsform.html", "食品成分表"},
    {30, "mstyearsoldsvsform.html", "Svマスタ"},
    {32, "mstcommentform.html", "コメントマスタ"},
    {34, "mstcommentclassesform.html", "コメント分類マスタ"},
    {40, "controls.html", "画面の操作"},
    {42, "words.html", "用語集"},
    {44, "datasaveload.html", "データの保存と読み込み"},
}};

} // namespace

// The span views the constant table itself, without a copy, so it stays valid for the whole run.
std::span<const THelpKeyword> HelpKeywords()
{
    return Keywords;
}

std::span<const THelpTopic> HelpTopics()
{
    return Topics;
}

// The result is optional so that a miss cannot be mistaken for a context number.
std::optional<int> HelpContextOf(std::string_view keyword)
{
    const auto it = std::find_if(Keywords.begin(), Keywords.end(),
                                 [keyword](const THelpKeyword &k) { return k.Keyword == keyword; });
    if (it == Keywords.end())
        return std::nullopt;
    return it->Context;
}

const THelpTopic *HelpTopicOf(int context)
{
    // The scan compares numbers and does not use them as positions, because Topics is in reading
    // order and the numbers have gaps: 46 is the fifth entry, and 10 finds nothing.
    const auto it = std::find_if(Topics.begin(), Topics.end(),
                                 [context](const THelpTopic &t) { return t.Context == context; });
    // The pointer refers into the constant table, so callers may keep it and must not free it.
    return it == Topics.end() ? nullptr : &*it;
}

// Takes the bare file name: "words.html" is found, "words.html#anchor" is not.
const THelpTopic *HelpTopicOfPage(std::string_view page)
{
    const auto it = std::find_if(Topics.begin(), Topics.end(),
                                 [page](const THelpTopic &t) { return t.Page == page; });
    return it == Topics.end() ? nullptr : &*it;
}

} // namespace mirume
