// report/pdftext/pdftounicode.h — puts the right characters back into the text maps of a PDF
// written by Qt's PDF output.
//
// Qt names each embedded glyph by the lowest code point its font maps to that glyph. Japanese
// fonts share one glyph between an ideograph and its Kangxi radical (食 and ⾷, 見 and ⾒),
// between 長 and the radical ⻑, the ideographic space and the em space, ・ and ‧, the space
// and the tab, so text copied or extracted from such a PDF reads "⾷事". Every text this
// program prints is CP932, which holds none of those look-alikes: a code point outside CP932
// whose glyph the font also maps from a CP932 character is taken back to that character.
#pragma once

// Qt
#include <QString>

// std
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QPaintDevice;

namespace mirume {

// The glyphs a document draws and the character each one stands for, per font face, in the
// order Qt's PDF output numbers them (first use). Qt leaves out of its maps every glyph its
// font's character map does not name, such as the digits a Japanese font substitutes after
// katakana ("ビタミンB1" read back as "ビタミンB"); what the pages drew names them.
class TDrawnGlyphs
{
public:
    // A device of the PDF's resolution and page size in pixels.
    TDrawnGlyphs(int dpi, int widthPx, int heightPx);
    ~TDrawnGlyphs();
    TDrawnGlyphs(const TDrawnGlyphs &) = delete;
    TDrawnGlyphs &operator=(const TDrawnGlyphs &) = delete;

    // Paint every page into it, in the PDF's order, as into the PDF.
    QPaintDevice &Device();
    // Face name → the character of glyph number 1, 2, … (0 where a glyph stood for no single
    // character).
    const std::map<QString, std::vector<char32_t>> &Faces() const;

    class TDevice;
private:
    std::unique_ptr<TDevice> FDevice;
};

// The PDF with its ToUnicode maps repaired for glyphs of the given font family: look-alike
// code points go back to CP932 in place (entries keep their width). With drawn glyphs, every
// map that agrees with a face drawn is written anew to name each glyph as it was drawn, the
// file's cross-reference table following the new lengths. A file without such maps comes back
// unchanged. Needs a Qt application (the font is asked for its character map).
std::string RepairPdfToUnicode(std::string_view pdf, const QString &fontFamily, const TDrawnGlyphs *drawn = nullptr);

// The character a repaired map gives for a code point (itself when nothing needs repair).
char32_t PreferredCodePoint(char32_t codePoint, const QString &fontFamily);

} // namespace mirume
