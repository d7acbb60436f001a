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
#include <string>
#include <string_view>

namespace mirume {

// The PDF with its ToUnicode maps repaired for glyphs of the given font family. Entries keep
// their width, so every byte offset of the file stays valid; a file without such maps comes
// back unchanged. Needs a Qt application (the font is asked for its character map).
std::string RepairPdfToUnicode(std::string_view pdf, const QString &fontFamily);

// The character a repaired map gives for a code point (itself when nothing needs repair).
char32_t PreferredCodePoint(char32_t codePoint, const QString &fontFamily);

} // namespace mirume
