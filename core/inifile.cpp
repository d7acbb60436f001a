// own
#include "core/inifile.h"
#include "core/asciicase.h"
#include "core/cp932.h"
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "core/numberformat.h"

// std
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace mirume {

namespace {

// The profile routines read a value into a buffer of 2048 bytes, the last one the terminator.
constexpr std::size_t MaxValueBytes = 2047;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's text, so it must not outlive that text.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Must treat names as equal exactly when FoldedName does, because deletions match with this
// function while lookups go through the folded index.
bool SameName(std::string_view a, std::string_view b)
{
    a = Trim(a);
    b = Trim(b);
    return AsciiEqualsIgnoreCase(a, b);
}

// Judges by the lead byte alone; a stray continuation byte (0x80 to 0xBF) counts as one byte, so a
// scan still moves forward.
std::size_t Utf8CharLength(unsigned char c)
{
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

// The longest prefix whose CP932 form has at most maxBytes bytes.
std::string CutToCp932Bytes(std::string value, std::size_t maxBytes)
{
    // A CP932 character is never longer than its UTF-8 form, so short values need no count.
    if (value.size() <= maxBytes) return value;
    // Counts CP932 bytes, while i walks the UTF-8 bytes of value.
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < value.size();) {
        // The min keeps a sequence that is cut short at the end of value from reaching past it.
        const std::size_t n = std::min(Utf8CharLength(static_cast<unsigned char>(value[i])), value.size() - i);
        std::size_t width = 1;
        if (n > 1) {
            try {
                width = Cp932Length(std::string_view(value).substr(i, n));
            } catch (const EEncodingError &) {
                width = 2;   // cannot be stored anyway; UpdateFile will say so
            }
        }
        if (bytes + width > maxBytes) {
            // Cuts in front of the character that would not fit, so none is split. With a limit of
            // 2047, 1023 double-byte characters take 2046 bytes and a further one would make 2048,
            // so the result ends after 1023.
            value.resize(i);
            break;
        }
        bytes += width;
        i += n;
    }
    return value;
}

// Removes one pair of matching quotes after trimming, so blanks inside the quotes survive. A lone
// quote or a mismatched pair stays as part of the value.
std::string Unquoted(std::string_view value)
{
    value = Trim(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Makes the lookup key for both indexes; whatever is stored in or sought from them has to pass
// through here, or names differing in case or outer blanks would be missed.
std::string FoldedName(std::string_view name) { return AsciiLowerCopy(Trim(name)); }

} // namespace

// Maps each folded key name to its position in Lines. emplace leaves an existing entry alone, so
// the first of several equal keys is the one found. Removing lines shifts the positions and calls
// for a rebuild; appending does not.
void TIniFile::TSection::IndexKeys()
{
    KeyIndex.clear();
    for (std::size_t i = 0; i < Lines.size(); ++i)
        if (Lines[i].Kind == TLine::EKind::Key) KeyIndex.emplace(FoldedName(Lines[i].Name), i);
}

// Works like IndexKeys: the first of several equal section names wins. The section without a
// header is left out, so no name can reach it.
void TIniFile::IndexSections()
{
    FSectionIndex.clear();
    for (std::size_t i = 0; i < FSections.size(); ++i)
        if (FSections[i].Header) FSectionIndex.emplace(FoldedName(FSections[i].Header->Name), i);
}

TIniFile::TIniFile(std::string path) : FFileName(std::move(path))
{
    FSections.emplace_back();   // the lines before the first header
    struct stat st;
    // Only a missing file or directory counts as an empty ini file; after any other stat failure
    // the read is still attempted.
    if (::stat(FFileName.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return;
    const std::string bytes = ReadFileBytes(FFileName);
    std::size_t lineNumber = 0;
    for (std::string_view raw : SplitLines(bytes)) {
        ++lineNumber;
        TLine line;
        // The original bytes are kept so that UpdateFile can write an unchanged line back as it
        // was, without a round trip through UTF-8.
        line.Raw = std::string(raw);
        line.HasRaw = true;
        try {
            line.Text = FromCp932(raw);
        } catch (const EEncodingError &e) {
            throw EEncodingError("ファイル " + FFileName + " の " + std::to_string(lineNumber) + " 行めを読めません。" + e.Message());
        }
        const std::string_view text = Trim(line.Text);
        if (!text.empty() && text.front() == '[') {
            // The first ']' ends the name, so "[a]b]" is section a. A line that starts with '['
            // but has no ']' is kept as text and is not tried as a key, even if it contains '='.
            const std::size_t close = text.find(']');
            if (close != std::string_view::npos) {
                line.Kind = TLine::EKind::Section;
                // Name is copied before the line is moved away, because text points into
                // line.Text.
                line.Name = std::string(Trim(text.substr(1, close - 1)));
                FSections.emplace_back().Header = std::move(line);
                continue;
            }
        } else if (FSections.size() > 1 && !text.empty() && text.front() != ';') {
            // key lines before the first header belong to no section
            const std::size_t equals = text.find('=');
            // The first '=' divides the line: "a=b=c" is key a with value "b=c". Quotes stay in
            // Value and are stripped only on reading.
            if (equals != std::string_view::npos && !Trim(text.substr(0, equals)).empty()) {
                line.Kind = TLine::EKind::Key;
                line.Name = std::string(Trim(text.substr(0, equals)));
                line.Value = std::string(text.substr(equals + 1));
            }
        }
        // Comments, blank lines and other unrecognised lines are kept too, in their place, so that
        // saving does not lose them.
        FSections.back().Lines.push_back(std::move(line));
    }
    // Blank lines at the end of a section are set apart so that a key added later lands right
    // after the last line with text. For "a=1", a blank line, then "[B]", the new key goes between
    // "a=1" and the blank line.
    for (TSection &section : FSections) {
        std::size_t keep = section.Lines.size();
        while (keep > 0 && Trim(section.Lines[keep - 1].Text).empty()) --keep;
        // The tail has to be moved out before the resize below drops it.
        section.TrailingBlanks.assign(std::make_move_iterator(section.Lines.begin() + static_cast<std::ptrdiff_t>(keep)),
                                      std::make_move_iterator(section.Lines.end()));
        section.Lines.resize(keep);
        section.IndexKeys();
    }
    IndexSections();
}

TIniFile::TSection *TIniFile::FindSection(std::string_view section)
{
    // Treat the pointer as valid only until a section is added or erased.
    const auto it = FSectionIndex.find(FoldedName(section));
    return it == FSectionIndex.end() ? nullptr : &FSections[it->second];
}

const TIniFile::TSection *TIniFile::FindSection(std::string_view section) const
{
    const auto it = FSectionIndex.find(FoldedName(section));
    return it == FSectionIndex.end() ? nullptr : &FSections[it->second];
}

const TIniFile::TLine *TIniFile::FindKey(std::string_view section, std::string_view key) const
{
    const TSection *s = FindSection(section);
    if (!s) return nullptr;
    const auto it = s->KeyIndex.find(FoldedName(key));
    return it == s->KeyIndex.end() ? nullptr : &s->Lines[it->second];
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const
{
    // A key that is present but empty yields "" and not the fallback. The fallback is returned as
    // given, without unquoting or cutting.
    if (const TLine *line = FindKey(section, key)) return CutToCp932Bytes(Unquoted(line->Value), MaxValueBytes);
    return std::string(fallback);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const
{
    const TLine *line = FindKey(section, key);
    return line ? ParseIntOrDefault(CutToCp932Bytes(Unquoted(line->Value), MaxValueBytes), fallback) : fallback;
}

// Tells an absent key from an empty value, and returns the value at full length, unlike
// ReadString.
std::optional<std::string> TIniFile::Find(std::string_view section, std::string_view key) const
{
    if (const TLine *line = FindKey(section, key)) return Unquoted(line->Value);
    return std::nullopt;
}

bool TIniFile::SectionExists(std::string_view section) const { return FindSection(section) != nullptr; }

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const
{
    return FindKey(section, key) != nullptr;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const
{
    std::vector<std::string> keys;
    const TSection *s = FindSection(section);
    if (!s) return keys;
    for (std::size_t i = 0; i < s->Lines.size(); ++i) {
        const TLine &line = s->Lines[i];
        // a repeated key is listed where it first stands
        if (line.Kind == TLine::EKind::Key && s->KeyIndex.at(FoldedName(line.Name)) == i) keys.push_back(line.Name);
    }
    return keys;
}

// A repeated section name is listed once, for its first section. The later ones cannot be reached
// by lookups, but UpdateFile still writes them.
std::vector<std::string> TIniFile::ReadSections() const
{
    std::vector<std::string> sections;
    for (std::size_t i = 0; i < FSections.size(); ++i) {
        const TSection &s = FSections[i];
        if (s.Header && FSectionIndex.at(FoldedName(s.Header->Name)) == i) sections.push_back(s.Header->Name);
    }
    return sections;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string where = std::string("[").append(section).append("] ").append(key);
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
        throw EEncodingError("改行を含む値はファイル " + FFileName + " に保存できません (" + where + ")。");
    // Refuses names that would be read back as something else: key "a=b" with value 1 would be
    // saved as "a=b=1" and return as key a with value "b=1". A leading '[' or ';' would stop the
    // line from being a key, and a ']' would end the section name early.
    if (Trim(key).empty() || key.find('=') != std::string_view::npos || Trim(key).front() == '[' ||
        Trim(key).front() == ';' || section.find(']') != std::string_view::npos)
        throw EEncodingError("ファイル " + FFileName + " に保存できない名前です (" + where + ")。");

    TSection *s = FindSection(section);
    if (!s) {
        TLine header;
        header.Kind = TLine::EKind::Section;
        header.Name = std::string(Trim(section));
        header.Text = "[" + header.Name + "]";
        FSections.emplace_back().Header = std::move(header);
        // Appending leaves earlier positions unchanged, so one new index entry is enough.
        FSectionIndex.emplace(FoldedName(section), FSections.size() - 1);
        s = &FSections.back();
    }
    // An existing key keeps its place and its spelling: writing 2 to "NAME" turns "Name=1" into
    // "Name=2". Among repeated keys only the first changes, which is also the one that reads
    // return.
    if (const auto it = s->KeyIndex.find(FoldedName(key)); it != s->KeyIndex.end()) {
        TLine &existing = s->Lines[it->second];
        existing.Value = std::string(value);
        existing.Text = existing.Name + "=" + existing.Value;
        // Without this, UpdateFile would write the old bytes back instead of the new Text.
        existing.HasRaw = false;
        return;
    }
    TLine line;
    line.Kind = TLine::EKind::Key;
    line.Value = std::string(value);
    line.Name = std::string(Trim(key));
    line.Text = line.Name + "=" + line.Value;
    s->Lines.push_back(std::move(line));
    s->KeyIndex.emplace(FoldedName(key), s->Lines.size() - 1);
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key)
{
    TSection *s = FindSection(section);
    if (!s || !s->KeyIndex.count(FoldedName(key))) return;
    // Every line with this name goes, not just the indexed one; otherwise, with "a=1" and "A=2",
    // deleting a would bring the value 2 to light.
    std::erase_if(s->Lines, [&](const TLine &l) { return l.Kind == TLine::EKind::Key && SameName(l.Name, key); });
    s->IndexKeys();
}

void TIniFile::EraseSection(std::string_view section)
{
    if (!FindSection(section)) return;
    // Removes all sections of this name with their lines and comments. The lines before the first
    // header stay, as they have no Header to match.
    std::erase_if(FSections, [&](const TSection &s) { return s.Header && SameName(s.Header->Name, section); });
    IndexSections();
}

// Builds the whole content in memory before writing, so a character that CP932 cannot hold throws
// while the file on disk is still untouched.
void TIniFile::UpdateFile() const
{
    std::string bytes;
    const auto append = [&](const TLine &line, const std::string &section) {
        // Lines unchanged since loading bypass the conversion, so only lines set through
        // WriteString can fail here.
        if (line.HasRaw) {
            bytes += line.Raw;
        } else {
            try {
                bytes += ToCp932(line.Text);
            } catch (const EEncodingError &e) {
                const std::string where = line.Kind == TLine::EKind::Key ? "[" + section + "] " + line.Name : line.Text;
                throw EEncodingError("ファイル " + FFileName + " に書き込めません (" + where + ")。" + e.Message());
            }
        }
        // Every line gets CRLF, the last one included.
        bytes += "\r\n";
    };
    for (const TSection &s : FSections) {
        const std::string name = s.Header ? s.Header->Name : std::string();
        if (s.Header) append(*s.Header, name);
        for (const TLine &line : s.Lines) append(line, name);
        for (const TLine &line : s.TrailingBlanks) append(line, name);
    }
    WriteFileAtomic(FFileName, bytes);
}

} // namespace mirume
