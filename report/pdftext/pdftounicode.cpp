// own
#include "report/pdftext/pdftounicode.h"

// lower layers
#include "core/cp932.h"
#include "core/exceptions.h"

// Qt
#include <QFont>
#include <QRawFont>

// std
#include <cctype>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace mirume {

namespace {

bool InCp932(char32_t c)
{
    if (c == 0 || c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    const QString text = QString(QChar(static_cast<char16_t>(c)));
    try {
        ToCp932(text.toStdString());
        return c >= 0x20 || c == '\r' || c == '\n';   // control characters are never drawn
    } catch (const EEncodingError &) {
        return false;
    }
}

// Which CP932 character to prefer when several share a glyph: ideographs, then kana and
// full-width forms, then ASCII, then the rest.
int Rank(char32_t c)
{
    if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF)) return 0;
    if ((c >= 0x3000 && c <= 0x30FF) || (c >= 0xFF00 && c <= 0xFFEF)) return 1;
    if (c >= 0x20 && c < 0x7F) return 2;
    return 3;
}

// For every BMP code point outside CP932 that shares its glyph with a CP932 character: that
// character. Built once per font family, from the font's own character map.
class TAliasTable
{
public:
    explicit TAliasTable(const QString &family)
    {
        QFont font(family);
        const QRawFont raw = QRawFont::fromFont(font);
        if (!raw.isValid()) return;
        QString all;
        std::vector<char32_t> codes;
        for (char32_t c = 1; c <= 0xFFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            all.append(QChar(static_cast<char16_t>(c)));
            codes.push_back(c);
        }
        const QList<quint32> glyphs = raw.glyphIndexesForString(all);
        if (static_cast<std::size_t>(glyphs.size()) != codes.size()) return;
        std::unordered_map<quint32, std::vector<char32_t>> byGlyph;
        for (std::size_t i = 0; i < codes.size(); ++i)
            if (glyphs[static_cast<qsizetype>(i)] != 0) byGlyph[glyphs[static_cast<qsizetype>(i)]].push_back(codes[i]);
        for (const auto &[glyph, shared] : byGlyph) {
            if (shared.size() < 2) continue;
            char32_t best = 0;
            for (const char32_t c : shared)
                if (InCp932(c) && (best == 0 || Rank(c) < Rank(best))) best = c;
            if (best == 0) continue;
            for (const char32_t c : shared)
                if (!InCp932(c)) FAliases[c] = best;
        }
    }

    char32_t Preferred(char32_t c) const
    {
        const auto found = FAliases.find(c);
        return found == FAliases.end() ? c : found->second;
    }

private:
    std::unordered_map<char32_t, char32_t> FAliases;
};

const TAliasTable &AliasTable(const QString &family)
{
    static std::mutex mutex;
    static std::map<QString, std::unique_ptr<TAliasTable>> tables;
    const std::lock_guard<std::mutex> lock(mutex);
    std::unique_ptr<TAliasTable> &table = tables[family];
    if (!table) table = std::make_unique<TAliasTable>(family);
    return *table;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The <XXXX> token at pos (four hex digits), or -1.
long FourHex(const std::string &text, std::size_t pos)
{
    if (pos + 6 > text.size() || text[pos] != '<' || text[pos + 5] != '>') return -1;
    long value = 0;
    for (std::size_t i = 1; i <= 4; ++i) {
        const int digit = HexValue(text[pos + i]);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

void PutFourHex(std::string &text, std::size_t pos, char32_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 4; i >= 1; --i) {
        text[pos + static_cast<std::size_t>(i)] = digits[value & 0xF];
        value >>= 4;
    }
}

// Rewrites the destinations of one map's bfchar and bfrange entries, between begin and end.
void RepairMap(std::string &pdf, std::size_t begin, std::size_t end, const TAliasTable &aliases)
{
    const auto repairAt = [&](std::size_t pos) {
        const long code = FourHex(pdf, pos);
        if (code < 0) return;
        const char32_t preferred = aliases.Preferred(static_cast<char32_t>(code));
        if (preferred != static_cast<char32_t>(code)) PutFourHex(pdf, pos, preferred);
    };
    std::size_t lineStart = begin;
    bool inChars = false, inRanges = false;
    while (lineStart < end) {
        std::size_t lineEnd = pdf.find('\n', lineStart);
        if (lineEnd == std::string::npos || lineEnd > end) lineEnd = end;
        const std::string_view line(pdf.data() + lineStart, lineEnd - lineStart);
        if (line.find("beginbfchar") != std::string_view::npos) inChars = true;
        else if (line.find("endbfchar") != std::string_view::npos) inChars = false;
        else if (line.find("beginbfrange") != std::string_view::npos) inRanges = true;
        else if (line.find("endbfrange") != std::string_view::npos) inRanges = false;
        else if (inChars && line.size() >= 13) {
            repairAt(lineStart + 7);   // <src> <dst>
        } else if (inRanges && line.size() >= 13) {
            const long first = FourHex(pdf, lineStart), last = FourHex(pdf, lineStart + 7);
            const std::size_t open = line.find('[');
            if (open != std::string_view::npos) {
                for (std::size_t p = lineStart + open + 1; p + 6 <= lineEnd; ++p)
                    if (pdf[p] == '<') repairAt(p);
            } else if (first >= 0 && first == last) {
                repairAt(lineStart + 14);   // a range of one: <src> <src> <dst>
            }
        }
        lineStart = lineEnd + 1;
    }
}

} // namespace

char32_t PreferredCodePoint(char32_t codePoint, const QString &fontFamily)
{
    return AliasTable(fontFamily).Preferred(codePoint);
}

std::string RepairPdfToUnicode(std::string_view pdf, const QString &fontFamily)
{
    std::string out(pdf);
    const TAliasTable *aliases = nullptr;
    std::size_t pos = 0;
    while ((pos = out.find("/Ordering (UCS)", pos)) != std::string::npos) {
        const std::size_t end = out.find("endcmap", pos);
        if (end == std::string::npos) break;
        if (!aliases) aliases = &AliasTable(fontFamily);
        RepairMap(out, pos, end, *aliases);
        pos = end;
    }
    return out;
}

} // namespace mirume
