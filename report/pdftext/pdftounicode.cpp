// own
#include "report/pdftext/pdftounicode.h"

// lower layers
#include "core/cp932.h"
#include "core/exceptions.h"

// Qt
#include <QFont>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRawFont>
#include <QTextLayout>

// std
#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <unordered_map>

namespace mirume {

namespace {

// A character CP932 holds and gives back as itself: the codec also takes some look-alikes one
// way (U+301C 〜 is written as the byte pair that reads back as U+FF5E ～).
bool InCp932(char32_t c)
{
    if (c == 0 || c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    const std::string text = QString(QChar(static_cast<char16_t>(c))).toStdString();
    try {
        if (FromCp932(ToCp932(text)) != text) return false;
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

// Calls entry(code, pos, count) for each destination of one map's bfchar and bfrange lines
// between begin and end: the <XXXX> at pos names code and the count - 1 codes after it, each
// one more (a range of several codes written as one destination).
template <class TEntry>
void ForEachEntry(const std::string &pdf, std::size_t begin, std::size_t end, TEntry entry)
{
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
            const long code = FourHex(pdf, lineStart);
            if (code >= 0) entry(code, lineStart + 7, 1L);   // <src> <dst>
        } else if (inRanges && line.size() >= 13) {
            const long first = FourHex(pdf, lineStart), last = FourHex(pdf, lineStart + 7);
            const std::size_t open = line.find('[');
            if (first < 0 || last < first) {
                // not a range this reader knows
            } else if (open != std::string_view::npos) {
                long code = first;
                for (std::size_t p = lineStart + open + 1; p + 6 <= lineEnd && code <= last; ++p)
                    if (pdf[p] == '<') entry(code++, p, 1L);
            } else {
                entry(first, lineStart + 14, last - first + 1);   // <src> <src> <dst>
            }
        }
        lineStart = lineEnd + 1;
    }
}

// Rewrites the destinations of one map that name a single code, between begin and end.
void RepairMap(std::string &pdf, std::size_t begin, std::size_t end, TAliasTable &aliases)
{
    ForEachEntry(pdf, begin, end, [&](long, std::size_t pos, long count) {
        const long code = FourHex(pdf, pos);
        if (code < 0 || count != 1) return;
        const char32_t preferred = aliases.Preferred(static_cast<char32_t>(code));
        if (preferred != static_cast<char32_t>(code)) PutFourHex(pdf, pos, preferred);
    });
}

// ---- the glyphs drawn

QString FaceName(const QRawFont &font)
{
    return font.familyName() + QLatin1Char('/') + font.styleName();
}

struct TFaceGlyphs
{
    std::unordered_map<quint32, std::size_t> Index;   // glyph → its number - 1
};

// Takes each text item the painter hands over and shapes it again as the painter did; the
// glyphs of an item stand for its characters one by one unless shaping joined or split some.
class TRecordingEngine : public QPaintEngine
{
public:
    TRecordingEngine(std::map<QString, std::vector<char32_t>> &faces, const QPaintDevice &device)
        : QPaintEngine(QPaintEngine::AllFeatures), FFaces(faces), FDevice(device)
    {
    }
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF &, const QTextItem &item) override
    {
        const QString text = item.text();
        if (text.isEmpty()) return;
        QTextLayout layout(text, item.font(), &FDevice);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1e9);
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        qsizetype glyphs = 0;
        for (const QGlyphRun &run : runs) glyphs += run.glyphIndexes().size();
        const bool oneEach = glyphs == text.size();
        qsizetype at = 0;
        for (const QGlyphRun &run : runs) {
            const QString face = FaceName(run.rawFont());
            std::vector<char32_t> &chars = FFaces[face];
            TFaceGlyphs &index = FIndex[face];
            for (const quint32 glyph : run.glyphIndexes()) {
                const char32_t c = oneEach ? text.at(at).unicode() : 0;
                ++at;
                if (glyph == 0) continue;   // the missing glyph is number 0 of every font
                if (index.Index.emplace(glyph, chars.size()).second) chars.push_back(c);
                else if (chars[index.Index[glyph]] == 0) chars[index.Index[glyph]] = c;
            }
        }
    }

private:
    std::map<QString, std::vector<char32_t>> &FFaces;
    std::map<QString, TFaceGlyphs> FIndex;
    const QPaintDevice &FDevice;
};

// ---- ToUnicode maps and the file around them

// One map's entries: glyph number → code point.
std::map<long, char32_t> ReadMap(const std::string &pdf, std::size_t begin, std::size_t end)
{
    std::map<long, char32_t> entries;
    ForEachEntry(pdf, begin, end, [&](long code, std::size_t pos, long count) {
        const long value = FourHex(pdf, pos);
        if (value >= 0)
            for (long k = 0; k < count; ++k) entries[code + k] = static_cast<char32_t>(value + k);
    });
    return entries;
}

std::string Hex(char32_t c)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "<";
    const auto four = [&](unsigned v) {
        for (int shift = 12; shift >= 0; shift -= 4) out += digits[(v >> shift) & 0xF];
    };
    if (c > 0xFFFF) {
        four(0xD800 + ((c - 0x10000) >> 10));
        four(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        four(static_cast<unsigned>(c));
    }
    return out + ">";
}

// A whole map naming glyph n by entries[n], in blocks of at most 100 as the format asks.
std::string WriteMap(const std::map<long, char32_t> &entries)
{
    std::string out = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    auto it = entries.begin();
    while (it != entries.end()) {
        const std::size_t block = std::min<std::size_t>(100, static_cast<std::size_t>(std::distance(it, entries.end())));
        out += std::to_string(block) + " beginbfchar\n";
        for (std::size_t i = 0; i < block; ++i, ++it) out += Hex(static_cast<char32_t>(it->first)) + " " + Hex(it->second) + "\n";
        out += "endbfchar\n";
    }
    return out + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

struct TEdit
{
    std::size_t Pos, Length;
    std::string Text;
};

// Applies edits (in file order, not overlapping) and moves every offset of the classic
// cross-reference table and startxref after them. Nothing when the file has another kind.
std::optional<std::string> ApplyEdits(const std::string &pdf, const std::vector<TEdit> &edits)
{
    const std::size_t start = pdf.rfind("startxref");
    if (start == std::string::npos || pdf.find("/Prev", start > 300 ? start - 300 : 0) < start) return std::nullopt;
    const std::size_t xref = static_cast<std::size_t>(std::strtoull(pdf.c_str() + start + 9, nullptr, 10));
    if (xref >= pdf.size() || pdf.compare(xref, 4, "xref") != 0) return std::nullopt;
    const auto shift = [&](std::size_t offset) {
        long long delta = 0;
        for (const TEdit &e : edits)
            if (e.Pos < offset) delta += static_cast<long long>(e.Text.size()) - static_cast<long long>(e.Length);
        return static_cast<std::size_t>(static_cast<long long>(offset) + delta);
    };
    std::string table = pdf.substr(xref, start - xref);
    // "xref", then sections of "first count" and 20-byte entries.
    std::size_t p = table.find('\n') + 1;
    while (p < table.size() && std::isdigit(static_cast<unsigned char>(table[p]))) {
        const std::size_t headerEnd = table.find('\n', p);
        if (headerEnd == std::string::npos) return std::nullopt;
        const std::size_t count = static_cast<std::size_t>(std::strtoull(table.c_str() + table.find(' ', p) + 1, nullptr, 10));
        p = headerEnd + 1;
        for (std::size_t i = 0; i < count; ++i, p += 20) {
            if (p + 20 > table.size()) return std::nullopt;
            if (table[p + 17] != 'n') continue;
            char digits[11];
            std::snprintf(digits, sizeof digits, "%010zu", shift(static_cast<std::size_t>(std::strtoull(table.c_str() + p, nullptr, 10))));
            table.replace(p, 10, digits);
        }
    }
    std::string out;
    out.reserve(pdf.size() + 4096);
    std::size_t copied = 0;
    for (const TEdit &e : edits) {
        out.append(pdf, copied, e.Pos - copied);
        out += e.Text;
        copied = e.Pos + e.Length;
    }
    out.append(pdf, copied, xref - copied);
    out += table;
    out += "startxref\n" + std::to_string(shift(xref)) + " \n%%EOF\n";
    return out;
}

// The face drawn whose glyph numbers agree with most of a map's entries; nothing when none
// agrees with nine in ten of them (the map is not of these pages, or numbering went astray).
const std::vector<char32_t> *FaceOf(const std::map<long, char32_t> &entries, const TDrawnGlyphs &drawn,
                                    TAliasTable &aliases)
{
    const std::vector<char32_t> *best = nullptr;
    std::size_t bestAgree = 0;
    for (const auto &[name, chars] : drawn.Faces()) {
        std::size_t agree = 0;
        for (const auto &[code, value] : entries)
            if (code >= 1 && static_cast<std::size_t>(code) <= chars.size()
                && aliases.Preferred(value) == aliases.Preferred(chars[static_cast<std::size_t>(code - 1)]))
                ++agree;
        if (agree > bestAgree) {
            bestAgree = agree;
            best = &chars;
        }
    }
    return best && bestAgree * 10 >= entries.size() * 9 ? best : nullptr;
}

} // namespace

char32_t PreferredCodePoint(char32_t codePoint, const QString &fontFamily)
{
    return AliasTable(fontFamily).Preferred(codePoint);
}

std::string RepairPdfToUnicode(std::string_view pdf, const QString &fontFamily, const TDrawnGlyphs *drawn)
{
    std::string out(pdf);
    TAliasTable *aliases = nullptr;
    std::vector<TEdit> edits;
    std::size_t pos = 0;
    while ((pos = out.find("/Ordering (UCS)", pos)) != std::string::npos) {
        const std::size_t end = out.find("endcmap", pos);
        if (end == std::string::npos) break;
        if (!aliases) aliases = &AliasTable(fontFamily);
        RepairMap(out, pos, end, *aliases);
        if (drawn) {
            // The map is the whole stream of its object: "/Length n >>\nstream\n" before it.
            const std::size_t streamAt = out.rfind("stream\n", pos);
            const std::size_t lengthAt = streamAt == std::string::npos ? std::string::npos : out.rfind("/Length ", streamAt);
            const std::size_t endStream = out.find("endstream", end);
            if (lengthAt != std::string::npos && endStream != std::string::npos && out.rfind("obj", streamAt) < lengthAt) {
                std::map<long, char32_t> entries = ReadMap(out, pos, end);
                if (const std::vector<char32_t> *chars = FaceOf(entries, *drawn, *aliases)) {
                    for (std::size_t i = 0; i < chars->size(); ++i)
                        if ((*chars)[i] != 0) entries[static_cast<long>(i + 1)] = (*chars)[i];
                    const std::size_t contentAt = streamAt + 7;
                    const std::size_t lengthDigits = lengthAt + 8;
                    const std::size_t lengthEnd = out.find_first_not_of("0123456789", lengthDigits);
                    const std::size_t oldLength = static_cast<std::size_t>(std::strtoull(out.c_str() + lengthDigits, nullptr, 10));
                    if (lengthEnd < streamAt && contentAt + oldLength <= endStream) {
                        std::string map = WriteMap(entries);
                        edits.push_back({lengthDigits, lengthEnd - lengthDigits, std::to_string(map.size())});
                        edits.push_back({contentAt, oldLength, std::move(map)});
                    }
                }
            }
        }
        pos = end;
    }
    if (!edits.empty())
        if (std::optional<std::string> edited = ApplyEdits(out, edits)) return *edited;
    return out;
}

// ---- the recording device

class TDrawnGlyphs::TDevice : public QPaintDevice
{
public:
    TDevice(int dpi, int widthPx, int heightPx) : FDpi(dpi > 0 ? dpi : 600), FWidth(widthPx), FHeight(heightPx), FEngine(FFaces, *this) {}
    QPaintEngine *paintEngine() const override { return const_cast<TRecordingEngine *>(&FEngine); }
    const std::map<QString, std::vector<char32_t>> &Faces() const { return FFaces; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return FWidth;
        case PdmHeight: return FHeight;
        case PdmWidthMM: return static_cast<int>(std::lround(FWidth * 25.4 / FDpi));
        case PdmHeightMM: return static_cast<int>(std::lround(FHeight * 25.4 / FDpi));
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return FDpi;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    int FDpi, FWidth, FHeight;
    std::map<QString, std::vector<char32_t>> FFaces;
    TRecordingEngine FEngine;
};

TDrawnGlyphs::TDrawnGlyphs(int dpi, int widthPx, int heightPx) : FDevice(std::make_unique<TDevice>(dpi, widthPx, heightPx)) {}
TDrawnGlyphs::~TDrawnGlyphs() = default;

QPaintDevice &TDrawnGlyphs::Device()
{
    return *FDevice;
}

const std::map<QString, std::vector<char32_t>> &TDrawnGlyphs::Faces() const
{
    return FDevice->Faces();
}

} // namespace mirume
