// core/inifile.h — the profile (INI) file of the save file and the settings file: CP932,
// "[section]" and "key=value" lines, section and key names compare without regard to case.
#pragma once

// std
#include <cstdint>
#include <functional>
#include <memory>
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

    // Decides which lines of a file ReadKeys keeps, by names as stored (CP932 bytes, blanks
    // around them dropped).
    struct TKeyFilter
    {
        std::function<bool(std::string_view section)> Section;
        std::function<bool(std::string_view section, std::string_view key)> Key;
        // Asked after each key kept; true ends the read there (what was kept decides already).
        std::function<bool(const TIniFile &kept)> Enough = [](const TIniFile &) { return false; };
    };
    // The keys the filter takes, of the first header of each section it takes, without holding
    // the file: it is read in pieces and every other line passes by. What a caller needs before
    // it reads the whole file (counts that bound what it would build). Sections with names
    // beyond ASCII are not offered; the lines kept are not checked for CP932 (the whole read
    // checks the file).
    static TIniFile ReadKeys(std::string path, const TKeyFilter &filter);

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
    // The refusal of WriteString for what the format cannot hold, for a caller that writes
    // keys elsewhere (fileName goes into the message).
    static void CheckWritable(const std::string &fileName, std::string_view section, std::string_view key,
                              std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void DeleteKey(std::string_view section, std::string_view key);
    void EraseSection(std::string_view section);
    // Writes every line, untouched ones as they were, CR LF, atomically. A character CP932
    // cannot hold throws EEncodingError before anything is written.
    void UpdateFile() const;

private:
    // A line as read stays bytes of the file, located by offsets; only a line that a command
    // changes or adds holds its text. A save file of a long menu has hundreds of thousands of
    // keys, and a string or a map node per key would cost many times the file.
    struct TEdited
    {
        std::string Name;    // UTF-8, blanks around it dropped; empty: the line's own name as read
        std::string Value;   // UTF-8, as given
    };
    struct TLine
    {
        enum class EKind : std::uint8_t { Other, Section, Key };
        std::uint32_t Start = 0;        // the line's CP932 bytes in FBytes ...
        std::uint32_t Length = 0;
        std::uint32_t NameStart = 0;    // ... its name (blanks dropped) and value within them
        std::uint32_t NameLength = 0;
        std::uint32_t ValueStart = 0;   // the value runs to the end of the line, as stored
        EKind Kind = EKind::Other;
        bool AsciiName = true;          // the raw name reads the same as UTF-8
        bool Shadowed = false;          // a key whose name an earlier line of the section has
        std::unique_ptr<TEdited> Edited;   // once changed or added: written from this
    };
    // Key lines of a section by folded name: open addressing over line numbers, each with the
    // upper half of its name's hash, so a probe rarely has to look at another line's name.
    struct TKeyIndex
    {
        std::vector<std::uint64_t> Slots;   // hash << 32 | line + 1; 0 is a free slot
        std::size_t Count = 0;
    };
    // A header and the lines up to the next one. Blank lines that close a section are kept
    // apart, so that a new key is appended without moving any other line.
    struct TSection
    {
        std::optional<TLine> Header;   // none for the lines before the first header
        std::vector<TLine> Lines;
        std::vector<TLine> TrailingBlanks;
        TKeyIndex Keys;   // folded name → first line
        // Where the last key asked for ended: a reader asks for keys in the order they were
        // written, so the next lines are tried before the index (a hint only; not thread-safe).
        mutable std::size_t Next = 0;
    };
    TIniFile() = default;
    // Files a line: a header starts a section, the rest goes to the current one. raw lies in
    // FBytes, or is appended to it when keep is given (and takes the line).
    void TakeLine(std::string_view raw, const TKeyFilter *keep);
    void FinishSections();
    // Gives back the room of the section's lines when much of it is unused.
    static void ShrinkLines(TSection &section);
    std::string_view RawOf(const TLine &line) const;
    // UTF-8 name of a section or key line; scratch holds it when it has to be decoded.
    std::string_view NameOf(const TLine &line, std::string &scratch) const;
    // The value as stored: UTF-8 for an edited line, else CP932 (edited says which).
    std::string_view ValueOf(const TLine &line, bool &edited) const;
    // The line's text, UTF-8: "[name]" or "name=value" once edited, else as read.
    std::string TextOf(const TLine &line) const;
    void IndexKeys(TSection &section) const;
    void AddKey(TSection &section, std::size_t lineIndex) const;
    // AddKey into an index with room, the name's hash already known.
    void PlaceKey(TSection &section, std::size_t lineIndex, std::uint64_t hash) const;
    // The slot that holds the key of that (trimmed) name, else the free slot where it would go.
    std::size_t SlotOf(const TSection &section, std::string_view name) const;
    std::size_t SlotOf(const TSection &section, std::string_view name, std::uint64_t hash) const;
    std::optional<std::size_t> FindKeyLine(const TSection &section, std::string_view key) const;
    TSection *FindSection(std::string_view section);
    const TSection *FindSection(std::string_view section) const;
    const TLine *FindKey(std::string_view section, std::string_view key) const;
    void IndexSections();

    std::string FFileName;
    std::string FBytes;                // the file as read, CP932
    std::vector<TSection> FSections;   // comments, blanks and foreign lines kept as they are
    std::unordered_map<std::string, std::size_t> FSectionIndex;   // folded name → first section
    bool FSkipping = false;   // ReadKeys: the current section is not kept
    std::size_t FLinesAhead = 0;   // reading a whole file: about how many lines are still to come
};

} // namespace mirume
