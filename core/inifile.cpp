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

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool SameName(std::string_view a, std::string_view b)
{
    a = Trim(a);
    b = Trim(b);
    return AsciiEqualsIgnoreCase(a, b);
}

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
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < value.size();) {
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
            value.resize(i);
            break;
        }
        bytes += width;
        i += n;
    }
    return value;
}

std::string Unquoted(std::string_view value)
{
    value = Trim(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

} // namespace

TIniFile::TIniFile(std::string path) : FFileName(std::move(path))
{
    struct stat st;
    if (::stat(FFileName.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return;
    const std::string bytes = ReadFileBytes(FFileName);
    std::size_t lineNumber = 0;
    bool inSection = false;   // key lines before the first header belong to no section
    for (std::string_view raw : SplitLines(bytes)) {
        ++lineNumber;
        TLine line;
        line.Raw = std::string(raw);
        line.HasRaw = true;
        try {
            line.Text = FromCp932(raw);
        } catch (const EEncodingError &e) {
            throw EEncodingError("ファイル " + FFileName + " の " + std::to_string(lineNumber) + " 行めを読めません。" + e.Message());
        }
        const std::string_view text = Trim(line.Text);
        if (!text.empty() && text.front() == '[') {
            const std::size_t close = text.find(']');
            if (close != std::string_view::npos) {
                line.Kind = TLine::EKind::Section;
                line.Name = std::string(Trim(text.substr(1, close - 1)));
                inSection = true;
            }
        } else if (inSection && !text.empty() && text.front() != ';') {
            const std::size_t equals = text.find('=');
            if (equals != std::string_view::npos && !Trim(text.substr(0, equals)).empty()) {
                line.Kind = TLine::EKind::Key;
                line.Name = std::string(Trim(text.substr(0, equals)));
                line.Value = std::string(text.substr(equals + 1));
            }
        }
        FLines.push_back(std::move(line));
    }
}

std::optional<std::pair<std::size_t, std::size_t>> TIniFile::SectionRange(std::string_view section) const
{
    for (std::size_t i = 0; i < FLines.size(); ++i) {
        if (FLines[i].Kind != TLine::EKind::Section || !SameName(FLines[i].Name, section)) continue;
        std::size_t end = i + 1;
        while (end < FLines.size() && FLines[end].Kind != TLine::EKind::Section) ++end;
        return std::make_pair(i + 1, end);
    }
    return std::nullopt;
}

const TIniFile::TLine *TIniFile::FindKey(std::string_view section, std::string_view key) const
{
    const auto range = SectionRange(section);
    if (!range) return nullptr;
    for (std::size_t i = range->first; i < range->second; ++i)
        if (FLines[i].Kind == TLine::EKind::Key && SameName(FLines[i].Name, key)) return &FLines[i];
    return nullptr;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const
{
    if (const TLine *line = FindKey(section, key)) return CutToCp932Bytes(Unquoted(line->Value), MaxValueBytes);
    return std::string(fallback);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const
{
    const TLine *line = FindKey(section, key);
    return line ? ParseIntOrDefault(CutToCp932Bytes(Unquoted(line->Value), MaxValueBytes), fallback) : fallback;
}

std::optional<std::string> TIniFile::Find(std::string_view section, std::string_view key) const
{
    if (const TLine *line = FindKey(section, key)) return Unquoted(line->Value);
    return std::nullopt;
}

bool TIniFile::SectionExists(std::string_view section) const { return SectionRange(section).has_value(); }

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const
{
    return FindKey(section, key) != nullptr;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const
{
    std::vector<std::string> keys;
    const auto range = SectionRange(section);
    if (!range) return keys;
    for (std::size_t i = range->first; i < range->second; ++i) {
        const TLine &line = FLines[i];
        if (line.Kind != TLine::EKind::Key) continue;
        if (std::none_of(keys.begin(), keys.end(), [&](const std::string &k) { return SameName(k, line.Name); }))
            keys.push_back(line.Name);
    }
    return keys;
}

std::vector<std::string> TIniFile::ReadSections() const
{
    std::vector<std::string> sections;
    for (const TLine &line : FLines) {
        if (line.Kind != TLine::EKind::Section) continue;
        if (std::none_of(sections.begin(), sections.end(), [&](const std::string &s) { return SameName(s, line.Name); }))
            sections.push_back(line.Name);
    }
    return sections;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string where = std::string("[").append(section).append("] ").append(key);
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
        throw EEncodingError("改行を含む値はファイル " + FFileName + " に保存できません (" + where + ")。");
    if (Trim(key).empty() || key.find('=') != std::string_view::npos || Trim(key).front() == '[' ||
        Trim(key).front() == ';' || section.find(']') != std::string_view::npos)
        throw EEncodingError("ファイル " + FFileName + " に保存できない名前です (" + where + ")。");

    TLine line;
    line.Kind = TLine::EKind::Key;
    line.Value = std::string(value);
    const auto range = SectionRange(section);
    if (!range) {
        TLine header;
        header.Kind = TLine::EKind::Section;
        header.Name = std::string(Trim(section));
        header.Text = "[" + header.Name + "]";
        line.Name = std::string(Trim(key));
        line.Text = line.Name + "=" + line.Value;
        FLines.push_back(std::move(header));
        FLines.push_back(std::move(line));
        return;
    }
    for (std::size_t i = range->first; i < range->second; ++i) {
        TLine &existing = FLines[i];
        if (existing.Kind != TLine::EKind::Key || !SameName(existing.Name, key)) continue;
        existing.Value = std::string(value);
        existing.Text = existing.Name + "=" + existing.Value;
        existing.HasRaw = false;
        return;
    }
    // Blank lines that close a section belong to the gap before the next one.
    std::size_t at = range->second;
    while (at > range->first && Trim(FLines[at - 1].Text).empty()) --at;
    line.Name = std::string(Trim(key));
    line.Text = line.Name + "=" + line.Value;
    FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key)
{
    const auto range = SectionRange(section);
    if (!range) return;
    const auto first = FLines.begin() + static_cast<std::ptrdiff_t>(range->first);
    const auto last = FLines.begin() + static_cast<std::ptrdiff_t>(range->second);
    FLines.erase(std::remove_if(first, last, [&](const TLine &l) {
                     return l.Kind == TLine::EKind::Key && SameName(l.Name, key);
                 }),
                 last);
}

void TIniFile::EraseSection(std::string_view section)
{
    while (const auto range = SectionRange(section)) {
        FLines.erase(FLines.begin() + static_cast<std::ptrdiff_t>(range->first - 1),
                     FLines.begin() + static_cast<std::ptrdiff_t>(range->second));
    }
}

void TIniFile::UpdateFile() const
{
    std::string bytes;
    std::string section;
    for (const TLine &line : FLines) {
        if (line.Kind == TLine::EKind::Section) section = line.Name;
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
        bytes += "\r\n";
    }
    WriteFileAtomic(FFileName, bytes);
}

} // namespace mirume
