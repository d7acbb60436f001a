// core/inifile.h — the profile (INI) file of the save file and the settings file: CP932,
// "[section]" and "key=value" lines, section and key names compare without regard to case.
#pragma once

// std
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mirume {

class TIniFile
{
public:
    // Reads the file when it exists; a missing file is an empty profile. EInOutError when
    // it exists but cannot be read; EEncodingError when it is not CP932.
    explicit TIniFile(std::string path);

public: // queries
    const std::string &FileName() const { return FFileName; }
    // Blanks around the value are dropped, enclosing quotes removed, and the value cut to
    // 2047 CP932 bytes (never inside a character). Of a repeated section or key the first counts.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;
    // Decimal (or "0x"/"$" hexadecimal) integer; fallback when missing or not a number.
    int ReadInteger(std::string_view section, std::string_view key, int fallback) const;
    // Like ReadString but without the 2047-byte cut, for values (Base64 texts) that may be longer.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // Key names of a section in file order, each name once, in its stored spelling.
    std::vector<std::string> ReadSection(std::string_view section) const;
    std::vector<std::string> ReadSections() const;

public: // commands: change the profile in memory; UpdateFile writes it
    // Replaces the value in place (the key keeps its stored spelling), or appends the key at
    // the end of its section, before trailing blank lines (a new section goes at the end of
    // the file). A line break in any part, "]" in a section name, "=" in a key or an empty
    // key cannot be held by the format: EEncodingError, and nothing changes.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void DeleteKey(std::string_view section, std::string_view key);
    void EraseSection(std::string_view section);
    // Writes every line, untouched ones as they were, CR LF, atomically. A character CP932
    // cannot hold throws EEncodingError before anything is written.
    void UpdateFile() const;

private:
    struct TLine
    {
        enum class EKind { Other, Section, Key };
        EKind Kind = EKind::Other;
        std::string Text;        // UTF-8 line
        std::string Name;        // section or key name, blanks around it dropped
        std::string Value;       // text after "=", as stored
        std::string Raw;         // CP932 bytes as read, written back unchanged ...
        bool HasRaw = false;     // ... until the line is changed
    };
    // A header and the lines up to the next one. Blank lines that close a section are kept
    // apart, so that a new key is appended without moving any other line: a save file of a
    // long menu writes tens of thousands of keys.
    struct TSection
    {
        std::optional<TLine> Header;   // none for the lines before the first header
        std::vector<TLine> Lines;
        std::vector<TLine> TrailingBlanks;
        std::unordered_map<std::string, std::size_t> KeyIndex;   // folded name → first line
        void IndexKeys();
    };
    TSection *FindSection(std::string_view section);
    const TSection *FindSection(std::string_view section) const;
    const TLine *FindKey(std::string_view section, std::string_view key) const;
    void IndexSections();

    std::string FFileName;
    std::vector<TSection> FSections;   // comments, blanks and foreign lines kept as they are
    std::unordered_map<std::string, std::size_t> FSectionIndex;   // folded name → first section
};

} // namespace mirume
