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
#include <memory>
#include <unordered_map>
#include <vector>

namespace mirume {

namespace {

// Replaces look-alike code points in a PDF's text maps by CP932 characters drawn with the same
// glyph. RepairPdfToUnicode copies the file and finds each map, RepairMap walks its lines, and
// TAliasTable answers each destination from the font's glyph numbers. A changed destination is
// overwritten digit for digit, which keeps every position in the copy valid while the scan goes
// on. The alias tables are kept per font family and shared by later calls, so a code point is
// searched once per family.
bool InCp932(char32_t c)
{
    if (c == 0 || c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    const QString text = QString(QChar(static_cast<char16_t>(c)));
    try {
        // The converted bytes are dropped; only whether the conversion throws matters.
        ToCp932(text.toStdString());
        return c >= 0x20 || c == '\r' || c == '\n';   // control characters are never drawn
    } catch (const EEncodingError &) {
        return false;
    }
}

// Code points outside CP932 answered with the CP932 character that shares their glyph in one
// font family. Only the few code points a PDF's maps hold are looked up, each once.
class TAliasTable
{
public:
    explicit TAliasTable(const QString &family) : FFont(QRawFont::fromFont(QFont(family))) {}

    char32_t Preferred(char32_t c)
    {
        // A code point above U+FFFF fits neither the single QChar used for lookups nor the four
        // digits of a map entry, so it is returned as it is.
        if (!FFont.isValid() || c > 0xFFFF || InCp932(c)) return c;
        const auto known = FAliases.find(c);
        if (known != FAliases.end()) return known->second;
        // A failed search is stored too, as c itself, so the long scan of the blocks is not
        // repeated for it.
        return FAliases[c] = Find(c);
    }

private:
    quint32 Glyph(char32_t c) const
    {
        const QList<quint32> glyphs = FFont.glyphIndexesForString(QString(QChar(static_cast<char16_t>(c))));
        return glyphs.isEmpty() ? 0 : glyphs.front();
    }

    char32_t Find(char32_t c) const
    {
        const quint32 glyph = Glyph(c);
        // Glyph 0 stands for a missing character. Matching on it would pair c with any character
        // the font lacks.
        if (glyph == 0) return c;
        // A Kangxi radical's ideograph is its compatibility form.
        const QString folded = QString(QChar(static_cast<char16_t>(c))).normalized(QString::NormalizationForm_KC);
        // Folding alone is not enough, the font must draw both with one glyph. U+2FB7 folds to
        // U+98DF and is normally settled here; U+2003 folds to the plain space, and if that has
        // another glyph the search goes on to the blocks, which begin with U+3000.
        if (folded.size() == 1 && InCp932(folded.at(0).unicode()) && Glyph(folded.at(0).unicode()) == glyph)
            return folded.at(0).unicode();
        // Otherwise ideographs (for the radicals supplement), then kana and full-width forms, then
        // ASCII.
        struct TBlock { char32_t First, Last; };
        std::vector<TBlock> blocks;
        // The first match wins, so the order of the blocks is the order of preference. Ideographs
        // are searched only for radicals, which spares other code points the two largest blocks.
        if (c >= 0x2E80 && c <= 0x2FDF) blocks = {{0x4E00, 0x9FFF}, {0x3400, 0x4DBF}};
        blocks.insert(blocks.end(), {{0x3000, 0x30FF}, {0xFF00, 0xFFEF}, {0x20, 0x7E}});
        for (const TBlock &block : blocks) {
            QString all;
            for (char32_t x = block.First; x <= block.Last; ++x) all.append(QChar(static_cast<char16_t>(x)));
            const QList<quint32> glyphs = FFont.glyphIndexesForString(all);
            for (qsizetype i = 0; i < glyphs.size(); ++i) {
                // The blocks hold no surrogates, so each QChar yields one glyph and the index is
                // the distance from First: in the block from 0x3000, index 0xFB is U+30FB.
                const char32_t candidate = block.First + static_cast<char32_t>(i);
                if (glyphs[i] == glyph && InCp932(candidate)) return candidate;
            }
        }
        return c;
    }

    QRawFont FFont;
    std::unordered_map<char32_t, char32_t> FAliases;
};

// Everything runs on the window thread, so the tables need no lock.
TAliasTable &AliasTable(const QString &family)
{
    static std::map<QString, std::unique_ptr<TAliasTable>> tables;
    // The table sits behind a pointer in a map that never drops entries, so the returned reference
    // stays valid when other families are added.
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
    // A longer destination, such as a surrogate pair in eight digits, has no '>' at offset 5. It
    // gives -1 and is left untouched.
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
    // Fills the digits from the right: 0x98DF puts F at offset 4, then D, 8 and 9 at offset 1. The
    // brackets stay, and value must not exceed 0xFFFF.
    for (int i = 4; i >= 1; --i) {
        text[pos + static_cast<std::size_t>(i)] = digits[value & 0xF];
        value >>= 4;
    }
}

// Rewrites the destinations of one map's bfchar and bfrange entries, between begin and end.
void RepairMap(std::string &pdf, std::size_t begin, std::size_t end, TAliasTable &aliases)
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
        // The view looks straight into pdf. It survives the repairs because they replace
        // characters without resizing the string.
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
                // In the array form each token after the bracket is the destination of one code,
                // so each is repaired by itself.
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
    TAliasTable *aliases = nullptr;
    std::size_t pos = 0;
    while ((pos = out.find("/Ordering (UCS)", pos)) != std::string::npos) {
        const std::size_t end = out.find("endcmap", pos);
        // A map without an end is not touched, and neither is anything after it.
        if (end == std::string::npos) break;
        // The table is fetched at the first map found, so a PDF without maps never loads the font.
        if (!aliases) aliases = &AliasTable(fontFamily);
        RepairMap(out, pos, end, *aliases);
        pos = end;
    }
    return out;
}

} // namespace mirume
