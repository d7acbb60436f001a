// tools/sheetgen/layoutdescription.h — the reviewable text form of the result-sheet templates,
// from which the build writes the .pxs files. Lengths are millimetres from the top-left corner
// of the section; colours #RRGGBB; texts UTF-8 in double quotes (\" and \\ inside, \n a line
// break). One statement a line; "#" starts a comment line.
//
//   sheet name="…" paper=A4|A3|A5|B4|B5|postcard orientation=portrait|landscape ppi=254
//   section name=Section type=header|body|footer width=210 height=297
//   property NOMENU                 a line of the section report's properties
//   font "Noto Sans CJK JP"         face of the texts that follow
//   text NAME x y w h [options]     a named text element the sheet fills
//   label x y w h "caption" [options]   a fixed text (its name is generated)
//   rect x y w h [fill=#… | fill=none] [line=#… | line=none] [width=mm]
//   ellipse x y w h (as rect)
//   line x1 y1 x2 y2 [color=#…] [width=mm] [style=solid|dash|dot]
//   image NAME x y w h [keepratio]
//   chart NAME x y w h
//
// Text options: size=whole points bold italic underline color=#… align=left|right|center wrap clip
// autosize caption="…" spacing. A text name containing "#" is repeated: repeat=FIRST..LAST
// gives one element per number with "#" replaced by it, each moved by down=mm and right=mm
// from the one before.
#pragma once

// std
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mirume {

enum class TLayoutKind { Text, Rect, Ellipse, Line, Image, Chart };
enum class TLayoutAlign { Left = 0, Right = 1, Center = 2 };   // the text element's codes
enum class TLayoutLineStyle { Solid = 0, Dash = 1, Dot = 2 };  // the pen style ordinals

struct TLayoutElement
{
    TLayoutKind Kind = TLayoutKind::Text;
    std::string Name;               // empty for labels and shapes: the report names them
    double X = 0, Y = 0, W = 0, H = 0;   // millimetres; a line's end is (X + W, Y + H)
    int SourceLine = 0;
    // texts
    std::string Caption;
    std::string FontFace;
    int FontSize = 9;               // whole points, as the report stores them
    bool Bold = false, Italic = false, Underline = false;
    std::uint32_t Color = 0;        // 0x00BBGGRR, as the report stores colours
    TLayoutAlign Align = TLayoutAlign::Left;
    bool Wrap = false, Clip = false, AutoSize = false, Spacing = false;
    // shapes and lines
    std::uint32_t Fill = 0xFFFFFF;
    bool Filled = true;
    std::uint32_t LineColor = 0;
    bool Outlined = true;
    double LineWidth = 0.2;         // millimetres
    TLayoutLineStyle LineStyle = TLayoutLineStyle::Solid;
    // images
    bool KeepRatio = false;
};

struct TLayoutSection
{
    std::string Name = "Section";
    int Type = 1;                   // 0 page header, 1 body, 2 page footer
    double Width = 0, Height = 0;   // millimetres
    std::vector<std::string> Properties;
    std::vector<TLayoutElement> Elements;
};

struct TLayoutSheet
{
    std::string Name;
    int PaperType = 2;              // 0 postcard, 1 A3, 2 A4, 3 B4, 4 A5, 5 B5
    int Orientation = 0;            // 0 portrait, 1 landscape
    int PixelsPerInch = 254;
    std::vector<TLayoutSection> Sections;
};

// Reads a whole description. A malformed one throws Exception whose message starts with
// "<sourceName>:<line>: " and says what is wrong in Japanese.
TLayoutSheet ParseLayoutDescription(std::string_view utf8, const std::string &sourceName);

// Millimetres as report units at the given resolution, rounded to the nearest unit.
int MmToUnits(double mm, int pixelsPerInch);

} // namespace mirume
