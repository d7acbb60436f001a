// foods/reading.h — readings of Japanese names in hiragana, for searching by how a name is
// said. MeCab with its IPA dictionary reads the text; a reviewed list of words whose reading
// the dictionary gets wrong for food (木綿 is もめん, not こわた) is applied first.
#pragma once

// std
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirume {

// Katakana (full-width) as hiragana; everything else unchanged.
std::string KatakanaToHiragana(std::string_view utf8);

// Written form → reading, longest written form first when applied.
using TReadingFixes = std::vector<std::pair<std::string, std::string>>;

// The list file: "written TAB reading" a line, UTF-8, "#" lines are comments. A missing file
// is an empty list; a line without its TAB throws Exception naming the line.
TReadingFixes LoadReadingFixes(const std::string &path);

class TReadingMaker
{
public:
    explicit TReadingMaker(TReadingFixes fixes = {});
    ~TReadingMaker();
    TReadingMaker(const TReadingMaker &) = delete;
    TReadingMaker &operator=(const TReadingMaker &) = delete;

    // The reading of a name in hiragana. The food table's separators (full-width spaces and
    // the brackets ［］（）＜＞) become single blanks between the parts. Words the dictionary
    // does not know are kept as written. MeCab and its dictionary are opened on the first call;
    // when they cannot be, throws Exception saying so.
    std::string Read(std::string_view name);

private:
    std::string ReadPart(const std::string &part);

    TReadingFixes FFixes;
    struct TMecab;
    std::unique_ptr<TMecab> FMecab;
};

} // namespace mirume
