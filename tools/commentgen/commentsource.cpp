// own
#include "tools/commentgen/commentsource.h"

// lower layers
#include "core/cp932.h"
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "core/numberformat.h"

// std
#include <map>
#include <optional>
#include <vector>

namespace mirume {

namespace {
// Turns the UTF-8 comment source into comment beans in one pass over its lines. A header line
// opens a pending comment, text lines collect in it, and the next header or the end of the input
// flushes it into the list. The first broken rule throws with the source name and a line number,
// so a caller gets the whole list or nothing.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// U+FF61–U+FF9F, the half-width katakana block, is EF BD A1–BF and EF BE 80–9F in UTF-8.
bool IsHalfWidthKatakana(std::string_view text)
{
    // A length divisible by three keeps text[i + 1] and text[i + 2] in range below.
    if (text.empty() || text.size() % 3 != 0)
        return false;
    for (std::size_t i = 0; i < text.size(); i += 3) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        const auto b1 = static_cast<unsigned char>(text[i + 1]);
        const auto b2 = static_cast<unsigned char>(text[i + 2]);
        const bool ok = b0 == 0xEF && ((b1 == 0xBD && b2 >= 0xA1 && b2 <= 0xBF) || (b1 == 0xBE && b2 >= 0x80 && b2 <= 0x9F));
        if (!ok)
            return false;
    }
    return true;
}

// The comment being read. A missing or overlong text shows only at the flush, so the header's line
// is kept for that message.
struct TPending
{
    std::unique_ptr<TCommentBean> FComment;
    int FHeaderLine = 0;
    // Views, not copies: the last flush reads them after the line loop has ended, so they must
    // point into the source itself.
    std::vector<std::string_view> FLines;
};
} // namespace

TCommentList ParseCommentSource(std::string_view utf8, const std::string &sourceName)
{
    // A byte order mark left in place would hide the '#' or '@' that starts the first line.
    if (utf8.substr(0, 3) == "\xEF\xBB\xBF")
        utf8.remove_prefix(3);

    TCommentList comments;
    std::map<int, int> headerLineOfCode;
    std::optional<TPending> pending;
    int lineNo = 0;
    const auto fail = [&](int line, const std::string &what) {
        return Exception(sourceName + ":" + std::to_string(line) + ": " + what);
    };
    const auto flush = [&] {
        if (!pending)
            return;
        // This runs before both checks: a text of blank lines counts as missing, and seven lines
        // followed by a blank one still fit. Leading and inner empty lines stay.
        while (!pending->FLines.empty() && pending->FLines.back().empty())
            pending->FLines.pop_back();
        if (pending->FLines.empty())
            throw fail(pending->FHeaderLine, "コメントの本文がありません。");
        if (pending->FLines.size() > static_cast<std::size_t>(MaxCommentLines))
            throw fail(pending->FHeaderLine, "コメントの本文が " + std::to_string(pending->FLines.size()) + " 行あります。" +
                                                 std::to_string(MaxCommentLines) + " 行までにしてください。");
        std::string text;
        for (std::size_t i = 0; i < pending->FLines.size(); ++i)
            text.append(i ? "\r\n" : "").append(pending->FLines[i]);
        pending->FComment->FMessage = std::move(text);
        comments.push_back(std::move(pending->FComment));
        pending.reset();
    };

    for (std::string_view line : SplitLines(utf8)) {
        ++lineNo;
        // Notes are skipped before the CP932 check, so they may hold any character, and a note
        // inside a text leaves no gap in it.
        if (!line.empty() && line.front() == '#')
            continue;
        try {
            // Called only for the exception it throws; the length is not needed.
            Cp932Length(line);
        } catch (const EEncodingError &e) {
            throw fail(lineNo, "Shift-JIS (CP932) で表せない文字があります。" + e.Message());
        }
        if (!line.empty() && line.front() == '@') {
            // The previous comment is finished first, so its faults are reported before those of
            // the new header.
            flush();
            const std::vector<std::string_view> words = Words(line.substr(1));
            if (words.size() != 3)
                throw fail(lineNo, "見出し行は「@ メッセージコード 分類コード 読み」の形で書いてください。");
            const std::optional<int> messageCd = TryParseInt(words[0]);
            const std::optional<int> classCd = TryParseInt(words[1]);
            if (!messageCd)
                throw fail(lineNo, "メッセージコード「" + std::string(words[0]) + "」が整数ではありません。");
            if (!classCd)
                throw fail(lineNo, "分類コード「" + std::string(words[1]) + "」が整数ではありません。");
            if (!IsHalfWidthKatakana(words[2]))
                throw fail(lineNo, "読み「" + std::string(words[2]) + "」は半角カタカナだけで書いてください。");
            // emplace keeps the entry already there, so it->second is the line that used the code
            // first. Class codes may repeat.
            if (auto [it, fresh] = headerLineOfCode.emplace(*messageCd, lineNo); !fresh)
                throw fail(lineNo, "メッセージコード " + std::to_string(*messageCd) + " は " + std::to_string(it->second) +
                                       " 行めでも使われています。");
            pending.emplace();
            pending->FComment = std::make_unique<TCommentBean>();
            pending->FComment->FMessageCd = *messageCd;
            pending->FComment->FClassCd = *classCd;
            pending->FComment->FReading = std::string(words[2]);
            pending->FHeaderLine = lineNo;
            continue;
        }
        if (!pending) {
            if (!line.empty())
                throw fail(lineNo, "最初の見出し行 (@ で始まる行) より前に本文があります。");
            continue;
        }
        pending->FLines.push_back(line);
    }
    // No header follows the last comment, so it is flushed here.
    flush();
    return comments;
}

} // namespace mirume
