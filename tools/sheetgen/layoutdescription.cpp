// own
#include "tools/sheetgen/layoutdescription.h"

// lower layers
#include "core/exceptions.h"
#include "core/numberformat.h"

// std
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace mirume {

namespace {

// Turns the text form of a sheet layout into a TLayoutSheet and throws at the first fault. Parse
// takes the text line by line, Tokenize splits a line into tokens, and Statement picks the reader
// for its first word. The parser keeps state between lines: the sheet so far, the current font,
// the names used in the section and the line number for messages. Order therefore matters: an
// element or property goes to the latest section, and a font applies to the elements after it.
struct TToken
{
    std::string Key;     // empty for a positional token
    std::string Value;
    // Tells "bold" in quotes from the bare word bold: a quoted token is not accepted as a
    // statement, an element name or a flag.
    bool Quoted = false;
};

// Good for one text only: Parse moves the sheet out at the end and resets none of the other
// fields.
class TParser
{
public:
    TParser(const std::string &sourceName) : FSource(sourceName) {}

    TLayoutSheet Parse(std::string_view text);

private:
    // noreturn matters to the callers, which go on as if their check had held: Number, for one,
    // dereferences its optional right after it.
    [[noreturn]] void Fail(const std::string &message) const
    {
        throw Exception(FSource + ":" + std::to_string(FLine) + ": " + message);
    }

    std::vector<TToken> Tokenize(std::string_view line) const;
    double Number(const std::string &text, const char *what) const;
    std::uint32_t Colour(const std::string &text) const;
    TLayoutSection &CurrentSection();
    void Statement(const std::vector<TToken> &tokens);
    void Element(TLayoutKind kind, const std::vector<TToken> &tokens);
    void SheetOptions(const std::vector<TToken> &tokens);
    void SectionOptions(const std::vector<TToken> &tokens);

    std::string FSource;
    // Counted from 1, as Parse increments it before it reads a line.
    int FLine = 0;
    TLayoutSheet FSheet;
    bool FSheetSeen = false;
    // Empty until the first font statement; a new section does not reset it.
    std::string FFontFace;
    std::set<std::string> FNames;   // element names of the current section
};

// Yields three forms of token: a bare word, a quoted text, and key=value with the value quoted or
// not. width=0.2 becomes Key "width" and Value "0.2".
std::vector<TToken> TParser::Tokenize(std::string_view line) const
{
    std::vector<TToken> tokens;
    std::size_t i = 0;
    // Expects i on the opening quote and leaves it just behind the closing one. A text cannot run
    // over the end of its line.
    const auto readQuoted = [&](std::string &out) {
        ++i;   // the opening quote
        while (true) {
            if (i >= line.size()) Fail("引用符 \" が閉じられていません。");
            const char c = line[i++];
            if (c == '"') return;
            if (c == '\\') {
                if (i >= line.size()) Fail("引用符 \" が閉じられていません。");
                const char e = line[i++];
                // A line break is stored as CR LF, two characters.
                if (e == 'n') out += "\r\n";
                else if (e == '"' || e == '\\') out += e;
                else Fail(std::string("文字列の中の \\") + e + " は使えません (\\n, \\\", \\\\ のみ)。");
            } else {
                out += c;
            }
        }
    };
    while (i < line.size()) {
        // CR counts as a blank, so files with CR LF line ends read the same as those with LF.
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        TToken token;
        if (line[i] == '"') {
            readQuoted(token.Value);
            token.Quoted = true;
        } else {
            std::string word;
            // A quote also ends the word, so label"x" gives two tokens. The word can be empty only
            // in front of "=", which fails below, so each pass of the outer loop moves forward.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '"' &&
                   line[i] != '=')
                word += line[i++];
            if (i < line.size() && line[i] == '=') {
                ++i;
                token.Key = word;
                if (token.Key.empty()) Fail("= の前に項目名がありません。");
                if (i < line.size() && line[i] == '"') {
                    readQuoted(token.Value);
                    token.Quoted = true;
                } else {
                    // An unquoted value runs to the next blank and may contain "#", "=" or quotes,
                    // as in color=#FF0000. It must not be empty; an empty value has to be written
                    // as key="".
                    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                        token.Value += line[i++];
                    if (token.Value.empty()) Fail(token.Key + "= の値がありません。");
                }
            } else {
                token.Value = word;
            }
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// The label is joined directly to the Japanese text, which is why callers pass Latin names with a
// trailing blank, such as "ppi ".
double TParser::Number(const std::string &text, const char *what) const
{
    const std::optional<double> value = TryParseReal(text);
    if (!value || !std::isfinite(*value)) Fail(std::string(what) + "には数値を書いてください: " + text);
    return *value;
}

// Swaps red and blue to get 0x00BBGGRR: #FF8000 becomes 0x0080FF. The length and digits are
// checked first, so stoul gets exactly six hex digits and cannot throw or overflow.
std::uint32_t TParser::Colour(const std::string &text) const
{
    if (text.size() != 7 || text[0] != '#' || text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        Fail("色は #RRGGBB の形で書いてください: " + text);
    const auto rgb = static_cast<std::uint32_t>(std::stoul(text.substr(1), nullptr, 16));
    return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
}

// The reference holds only until the next section is added, since the vector may then move its
// items.
TLayoutSection &TParser::CurrentSection()
{
    if (FSheet.Sections.empty()) Fail("section の前に要素は書けません。");
    return FSheet.Sections.back();
}

void TParser::SheetOptions(const std::vector<TToken> &tokens)
{
    if (FSheetSeen) Fail("sheet は1度だけ書けます。");
    FSheetSeen = true;
    // The numbers are the codes of TLayoutSheet::PaperType and must stay in step with them.
    static const std::map<std::string, int> papers = {{"postcard", 0}, {"A3", 1}, {"A4", 2}, {"B4", 3}, {"A5", 4}, {"B5", 5}};
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const TToken &t = tokens[i];
        if (t.Key == "name") {
            FSheet.Name = t.Value;
        } else if (t.Key == "paper") {
            const auto found = papers.find(t.Value);
            if (found == papers.end()) Fail("用紙 " + t.Value + " は使えません (A3, A4, A5, B4, B5, postcard)。");
            FSheet.PaperType = found->second;
        } else if (t.Key == "orientation") {
            if (t.Value != "portrait" && t.Value != "landscape") Fail("orientation は portrait か landscape です。");
            FSheet.Orientation = t.Value == "landscape" ? 1 : 0;
        } else if (t.Key == "ppi") {
            const double ppi = Number(t.Value, "ppi ");
            // The comparison with floor rejects fractions: 254.5 fails, 254.0 passes.
            if (ppi < 72 || ppi > 2400 || ppi != std::floor(ppi)) Fail("ppi は 72〜2400 の整数です。");
            FSheet.PixelsPerInch = static_cast<int>(ppi);
        } else {
            Fail("sheet に不明な項目があります: " + (t.Key.empty() ? t.Value : t.Key));
        }
    }
}

// Fills a local section and adds it only after the checks. Width and height start at 0, so leaving
// one out fails just like writing a zero.
void TParser::SectionOptions(const std::vector<TToken> &tokens)
{
    TLayoutSection section;
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const TToken &t = tokens[i];
        if (t.Key == "name") {
            section.Name = t.Value;
        } else if (t.Key == "type") {
            if (t.Value == "header") section.Type = 0;
            else if (t.Value == "body") section.Type = 1;
            else if (t.Value == "footer") section.Type = 2;
            else Fail("type は header, body, footer のどれかです。");
        } else if (t.Key == "width") {
            section.Width = Number(t.Value, "width ");
        } else if (t.Key == "height") {
            section.Height = Number(t.Value, "height ");
        } else {
            Fail("section に不明な項目があります: " + (t.Key.empty() ? t.Value : t.Key));
        }
    }
    if (section.Width <= 0 || section.Height <= 0) Fail("section には正の width と height が必要です。");
    FSheet.Sections.push_back(std::move(section));
    // Names must be unique within a section only, so the next one may use them again.
    FNames.clear();
}

// Reads what all elements share in a fixed order: a name for text, image and chart, four numbers,
// and the caption of a label. The options follow in free order, each accepted only for the kinds
// its branch tests; anything else fails.
void TParser::Element(TLayoutKind kind, const std::vector<TToken> &tokens)
{
    TLayoutSection &section = CurrentSection();
    const std::string &keyword = tokens[0].Value;
    const bool named = kind == TLayoutKind::Text || kind == TLayoutKind::Image || kind == TLayoutKind::Chart;
    const bool isLabel = keyword == "label";
    std::size_t pos = 1;
    TLayoutElement e;
    e.Kind = kind;
    e.SourceLine = FLine;
    e.FontFace = FFontFace;
    if (named && !isLabel) {
        if (pos >= tokens.size() || !tokens[pos].Key.empty() || tokens[pos].Quoted)
            Fail(keyword + " には名前が必要です。");
        e.Name = tokens[pos++].Value;
    }
    double box[4];
    for (double &v : box) {
        if (pos >= tokens.size() || !tokens[pos].Key.empty())
            Fail(keyword + " には位置と大きさ (mm) を4つ書いてください。");
        v = Number(tokens[pos++].Value, "位置と大きさ");
    }
    e.X = box[0];
    e.Y = box[1];
    // A line gives its end point, not a size: 10 20 110 20 becomes W 100 and H 0. Zero and
    // negative extents are valid for lines, so the check for positive values is left to the other
    // kinds.
    if (kind == TLayoutKind::Line) {
        e.W = box[2] - box[0];
        e.H = box[3] - box[1];
    } else {
        e.W = box[2];
        e.H = box[3];
        if (e.W <= 0 || e.H <= 0) Fail("幅と高さは正の値にしてください。");
    }
    if (isLabel) {
        if (pos >= tokens.size() || !tokens[pos].Quoted || !tokens[pos].Key.empty())
            Fail("label には \"文字列\" が必要です。");
        e.Caption = tokens[pos++].Value;
    }

    std::optional<std::pair<int, int>> repeat;
    double down = 0, right = 0;
    const bool isText = kind == TLayoutKind::Text;
    const bool isShape = kind == TLayoutKind::Rect || kind == TLayoutKind::Ellipse;
    for (; pos < tokens.size(); ++pos) {
        const TToken &t = tokens[pos];
        const std::string &k = t.Key.empty() ? t.Value : t.Key;
        // A flag is a bare word; bold=1 or a quoted "bold" falls through to the error at the end.
        const bool flag = t.Key.empty() && !t.Quoted;
        // The conditional chain below selects the member to set to true, and its last branch
        // stands for spacing. A new flag has to be added to both, or it would switch on spacing.
        if (isText && flag && (k == "bold" || k == "italic" || k == "underline" || k == "wrap" || k == "clip" ||
                               k == "autosize" || k == "spacing")) {
            (k == "bold" ? e.Bold : k == "italic" ? e.Italic : k == "underline" ? e.Underline : k == "wrap" ? e.Wrap
             : k == "clip" ? e.Clip : k == "autosize" ? e.AutoSize : e.Spacing) = true;
        } else if (isText && t.Key == "size") {
            const std::optional<int> size = TryParseInt(t.Value);
            // The digit test also refuses signs and blanks, whatever TryParseInt accepts.
            if (!size || *size < 1 || *size > 200 || t.Value.find_first_not_of("0123456789") != std::string::npos)
                Fail("size は 1〜200 の整数 (ポイント) です: " + t.Value);
            e.FontSize = *size;
        } else if (isText && t.Key == "color") {
            e.Color = Colour(t.Value);
        } else if (isText && t.Key == "align") {
            if (t.Value == "left") e.Align = TLayoutAlign::Left;
            else if (t.Value == "right") e.Align = TLayoutAlign::Right;
            else if (t.Value == "center") e.Align = TLayoutAlign::Center;
            else Fail("align は left, right, center のどれかです。");
        } else if (isText && t.Key == "caption") {
            e.Caption = t.Value;
        } else if (isText && !isLabel && t.Key == "repeat") {
            // For 1..40 the dots are at index 1, which leaves "1" and "40". Without dots both
            // parts stay empty and the check below fails. The span is limited to 1000 elements.
            const std::size_t dots = t.Value.find("..");
            const std::optional<int> first = dots == std::string::npos ? std::nullopt : TryParseInt(t.Value.substr(0, dots));
            const std::optional<int> last = dots == std::string::npos ? std::nullopt : TryParseInt(t.Value.substr(dots + 2));
            if (!first || !last || *first < 0 || *last < *first || *last - *first > 999)
                Fail("repeat は 最初..最後 の形で書いてください (例 1..40): " + t.Value);
            repeat = {{*first, *last}};
        } else if (isText && !isLabel && t.Key == "down") {
            down = Number(t.Value, "down ");
        } else if (isText && !isLabel && t.Key == "right") {
            right = Number(t.Value, "right ");
        } else if (isShape && t.Key == "fill") {
            // The word none switches the fill off and leaves the default colour in place; line=
            // works the same way.
            e.Filled = t.Value != "none";
            if (e.Filled) e.Fill = Colour(t.Value);
        } else if (isShape && t.Key == "line") {
            e.Outlined = t.Value != "none";
            if (e.Outlined) e.LineColor = Colour(t.Value);
        } else if ((isShape || kind == TLayoutKind::Line) && t.Key == "width") {
            e.LineWidth = Number(t.Value, "width ");
            if (e.LineWidth < 0) Fail("width は 0 以上です。");
        } else if (kind == TLayoutKind::Line && t.Key == "color") {
            e.LineColor = Colour(t.Value);
        } else if (kind == TLayoutKind::Line && t.Key == "style") {
            if (t.Value == "solid") e.LineStyle = TLayoutLineStyle::Solid;
            else if (t.Value == "dash") e.LineStyle = TLayoutLineStyle::Dash;
            else if (t.Value == "dot") e.LineStyle = TLayoutLineStyle::Dot;
            else Fail("style は solid, dash, dot のどれかです。");
        } else if (kind == TLayoutKind::Image && flag && k == "keepratio") {
            e.KeepRatio = true;
        } else {
            Fail(keyword + " に不明な項目があります: " + k);
        }
    }

    // A transparent rectangle is drawn as its outline, so "neither" cannot be stored.
    if (isShape && !e.Filled && !e.Outlined) Fail("fill=none と line=none は同時に指定できません。");
    // A "#" in the name and a repeat option must come together. Images and charts have no repeat
    // option, so a "#" in their names fails here too.
    const bool hasHash = e.Name.find('#') != std::string::npos;
    if (hasHash != repeat.has_value())
        Fail(hasHash ? "名前に # のある text には repeat=最初..最後 が必要です。" : "repeat は名前に # のある text だけに使えます。");
    // Checks names after the number has been put in, so ROW# repeated over 1..3 collides with a
    // ROW2 written by hand. Labels and shapes have no name and skip the check.
    const auto add = [&](TLayoutElement element) {
        if (!element.Name.empty() && !FNames.insert(element.Name).second)
            Fail("要素名 " + element.Name + " はこの section で既に使われています。");
        section.Elements.push_back(std::move(element));
    };
    if (!repeat) {
        add(std::move(e));
        return;
    }
    // Each copy starts from the unchanged e, and its offset counts from the first number, so the
    // first copy stays in place. With y 20, repeat=5..8 and down=6, number 7 lands at 20 + 6 * 2 =
    // 32.
    for (int n = repeat->first; n <= repeat->second; ++n) {
        TLayoutElement copy = e;
        // Replaces the first "#" only; the check above ensures that there is one.
        copy.Name.replace(copy.Name.find('#'), 1, std::to_string(n));
        copy.X += right * (n - repeat->first);
        copy.Y += down * (n - repeat->first);
        add(std::move(copy));
    }
}

// Needs at least one token, which Parse ensures by skipping blank lines.
void TParser::Statement(const std::vector<TToken> &tokens)
{
    const TToken &head = tokens[0];
    if (!head.Key.empty() || head.Quoted) Fail("行は命令 (sheet, section, text など) で始めてください。");
    const std::string &k = head.Value;
    if (k == "sheet") {
        SheetOptions(tokens);
    } else if (k == "section") {
        SectionOptions(tokens);
    } else if (k == "property") {
        if (tokens.size() != 2 || !tokens[1].Key.empty()) Fail("property には値を1つ書いてください。");
        CurrentSection().Properties.push_back(tokens[1].Value);
    } else if (k == "font") {
        if (tokens.size() != 2 || !tokens[1].Key.empty()) Fail("font には書体名を1つ書いてください。");
        FFontFace = tokens[1].Value;
    } else if (k == "text" || k == "label") {
        Element(TLayoutKind::Text, tokens);
    } else if (k == "rect") {
        Element(TLayoutKind::Rect, tokens);
    } else if (k == "ellipse") {
        Element(TLayoutKind::Ellipse, tokens);
    } else if (k == "line") {
        Element(TLayoutKind::Line, tokens);
    } else if (k == "image") {
        Element(TLayoutKind::Image, tokens);
    } else if (k == "chart") {
        Element(TLayoutKind::Chart, tokens);
    } else {
        Fail("不明な命令です: " + k);
    }
}

// The loop also runs when start equals the size, so an empty text still makes one pass and then
// fails for want of a sheet line. After the last line start is size + 1, which ends the loop.
TLayoutSheet TParser::Parse(std::string_view text)
{
    std::size_t start = 0;
    while (start <= text.size()) {
        ++FLine;
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t first = line.find_first_not_of(" \t\r");
        // "#" starts a comment only as the first non-blank character; later in a line it is data,
        // as in colours and repeated names.
        if (first == std::string_view::npos || line[first] == '#') continue;
        Statement(Tokenize(line));
    }
    if (!FSheetSeen) {
        FLine = 1;
        Fail("sheet の行がありません。");
    }
    if (FSheet.Sections.empty()) Fail("section が1つもありません。");
    // FSheet is a member, so without the move it would be copied with all its sections.
    return std::move(FSheet);
}

} // namespace

TLayoutSheet ParseLayoutDescription(std::string_view utf8, const std::string &sourceName)
{
    return TParser(sourceName).Parse(utf8);
}

int MmToUnits(double mm, int pixelsPerInch)
{
    return static_cast<int>(std::lround(mm * pixelsPerInch / 25.4));
}

} // namespace mirume
