// own
#include "core/inifile.h"
#include "core/asciicase.h"
#include "core/cp932.h"
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "core/hugepages.h"
#include "core/numberformat.h"

// std
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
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

// Blanks and enclosing quotes dropped; none of these bytes is a CP932 trail byte, so this works
// on either encoding.
std::string_view Unquoted(std::string_view value)
{
    value = Trim(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

// The longest prefix of CP932 bytes of at most maxBytes bytes that ends between characters.
std::string_view CutCp932(std::string_view value, std::size_t maxBytes)
{
    if (value.size() <= maxBytes) return value;
    std::size_t i = 0;
    while (i < value.size()) {
        const std::size_t width = IsCp932LeadByte(static_cast<unsigned char>(value[i])) && i + 1 < value.size() ? 2 : 1;
        if (i + width > maxBytes) break;
        i += width;
    }
    return value.substr(0, i);
}

// The first c outside a double-byte character: "]" (0x5D) is also a CP932 trail byte.
std::size_t FindAsciiInCp932(std::string_view text, char c)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == c) return i;
        if (IsCp932LeadByte(static_cast<unsigned char>(text[i]))) ++i;
    }
    return std::string_view::npos;
}

// One pass over the text: find_first_of with a set searches the set for every character.
bool HasLineBreak(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; });
}

// Where the line that starts at from ends: the first CR or LF, else the end. Eight bytes are
// looked at a time, since every byte of a long save file passes here (twice: the counts first).
std::size_t LineEnd(std::string_view text, std::size_t from)
{
    constexpr std::uint64_t Ones = 0x0101010101010101ULL, Highs = 0x8080808080808080ULL;
    const auto hasByte = [](std::uint64_t word, std::uint64_t pattern) {
        const std::uint64_t x = word ^ pattern;
        return (x - Ones) & ~x & Highs;
    };
    std::size_t i = from;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if (hasByte(word, Ones * '\r') | hasByte(word, Ones * '\n')) break;
    }
    while (i < text.size() && text[i] != '\r' && text[i] != '\n') ++i;
    return i;
}

// Makes the lookup key for both indexes; whatever is stored in or sought from them has to pass
// through here, or names differing in case or outer blanks would be missed.
std::string FoldedName(std::string_view name) { return AsciiLowerCopy(Trim(name)); }

// ASCII capitals of eight bytes at once made small letters; every other byte stays.
std::uint64_t FoldedWord(std::uint64_t word)
{
    constexpr std::uint64_t High = 0x8080808080808080ULL;
    const std::uint64_t low = word & ~High;
    const std::uint64_t fromA = low + 0x3F3F3F3F3F3F3F3FULL;    // high bit set from 'A' (0x41) up
    const std::uint64_t afterZ = low + 0x2525252525252525ULL;   // high bit set after 'Z' (0x5A)
    const std::uint64_t capitals = fromA & ~afterZ & ~word & High;
    return word | (capitals >> 2);
}

// Over the folded bytes, eight at a time: a byte-by-byte hash waits on a multiply per byte,
// and the index hashes every key of a long menu. Names that compare equal hash alike.
std::uint64_t FoldedHash(std::string_view name)
{
    std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ name.size();
    const auto mix = [&h](std::uint64_t word) {
        h = (h ^ FoldedWord(word)) * 0xFF51AFD7ED558CCDULL;
        h ^= h >> 29;
    };
    std::size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, name.data() + i, 8);
        mix(word);
    }
    if (i < name.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, name.data() + i, name.size() - i);
        mix(word);
    }
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ULL;
    h ^= h >> 33;
    return h;
}

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::size_t SlotCountFor(std::size_t keys)
{
    std::size_t slots = 8;
    while (slots < keys * 2) slots *= 2;
    return slots;
}

} // namespace

std::string_view TIniFile::RawOf(const TLine &line) const { return std::string_view(FBytes).substr(line.Start, line.Length); }

std::string_view TIniFile::NameOf(const TLine &line, std::string &scratch) const
{
    if (line.Edited && !line.Edited->Name.empty()) return line.Edited->Name;
    const std::string_view name = RawOf(line).substr(line.NameStart, line.NameLength);
    if (line.AsciiName) return name;
    scratch = FromCp932(name);   // checked when the file was read
    return scratch;
}

std::string_view TIniFile::ValueOf(const TLine &line, bool &edited) const
{
    edited = line.Edited != nullptr;
    if (edited) return line.Edited->Value;
    return RawOf(line).substr(line.ValueStart);
}

std::string TIniFile::TextOf(const TLine &line) const
{
    if (!line.Edited) return FromCp932(RawOf(line));
    std::string scratch;
    const std::string_view name = NameOf(line, scratch);
    std::string text;
    if (line.Kind == TLine::EKind::Section)
        return text.append(1, '[').append(name).append(1, ']');
    return text.append(name).append(1, '=').append(line.Edited->Value);
}

std::size_t TIniFile::SlotOf(const TSection &section, std::string_view name) const
{
    return SlotOf(section, name, FoldedHash(name));
}

std::size_t TIniFile::SlotOf(const TSection &section, std::string_view name, std::uint64_t hash) const
{
    const std::vector<std::uint64_t> &slots = section.Keys.Slots;
    const std::uint64_t tag = hash & ~0xFFFFFFFFULL;
    const std::size_t mask = slots.size() - 1;
    std::string scratch;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t entry = slots[slot];
        if (entry == 0) return slot;
        if ((entry & ~0xFFFFFFFFULL) == tag &&
            AsciiEqualsIgnoreCase(NameOf(section.Lines[(entry & 0xFFFFFFFFULL) - 1], scratch), name))
            return slot;
    }
}

std::optional<std::size_t> TIniFile::FindKeyLine(const TSection &section, std::string_view key) const
{
    if (section.Keys.Count == 0) return std::nullopt;
    key = Trim(key);
    // The line after the last one found, or the one after that (a count between two dishes
    // that the reader took earlier), spares the index's scattered reads of a long menu.
    std::string scratch;
    for (std::size_t i = section.Next; i < section.Next + 2 && i < section.Lines.size(); ++i) {
        const TLine &line = section.Lines[i];
        if (line.Kind != TLine::EKind::Key || line.Shadowed) continue;
        // A reader asks in the spelling the file was written in: bytes equal, no folding needed.
        const std::string_view name = NameOf(line, scratch);
        if (name.size() == key.size() &&
            (std::memcmp(name.data(), key.data(), key.size()) == 0 || AsciiEqualsIgnoreCase(name, key))) {
            section.Next = i + 1;
            return i;
        }
    }
    const std::uint64_t entry = section.Keys.Slots[SlotOf(section, key)];
    if (entry == 0) return std::nullopt;
    const std::size_t line = (entry & 0xFFFFFFFFULL) - 1;
    section.Next = line + 1;
    return line;
}

void TIniFile::AddKey(TSection &section, std::size_t lineIndex) const
{
    TKeyIndex &index = section.Keys;
    if ((index.Count + 1) * 2 > index.Slots.size()) {
        // grow: every key again, in line order, so the first of a repeated name stays
        index.Slots.assign(SlotCountFor(index.Count + 1), 0);
        index.Count = 0;
        for (std::size_t i = 0; i < lineIndex; ++i)
            if (section.Lines[i].Kind == TLine::EKind::Key) AddKey(section, i);
    }
    std::string scratch;
    PlaceKey(section, lineIndex, FoldedHash(NameOf(section.Lines[lineIndex], scratch)));
}

void TIniFile::PlaceKey(TSection &section, std::size_t lineIndex, std::uint64_t hash) const
{
    std::string scratch;
    const std::size_t slot = SlotOf(section, NameOf(section.Lines[lineIndex], scratch), hash);
    TKeyIndex &index = section.Keys;
    section.Lines[lineIndex].Shadowed = index.Slots[slot] != 0;
    if (section.Lines[lineIndex].Shadowed) return;   // the first of a repeated name counts
    index.Slots[slot] = (hash & ~0xFFFFFFFFULL) | static_cast<std::uint64_t>(lineIndex + 1);
    ++index.Count;
}

void TIniFile::IndexKeys(TSection &section) const
{
    std::size_t keys = 0;
    for (const TLine &line : section.Lines)
        if (line.Kind == TLine::EKind::Key) ++keys;
    std::vector<std::uint64_t> &slots = section.Keys.Slots;
    slots.clear();
    slots.reserve(SlotCountFor(keys));
    AdviseHugePages(slots.data(), slots.capacity() * sizeof(std::uint64_t));
    slots.resize(SlotCountFor(keys), 0);
    section.Keys.Count = 0;
    // The slots of a long menu's keys lie scattered over megabytes, so filing them one by one
    // waits on memory for each; the slot of a key some lines ahead is fetched while the current
    // one is filed, in the same order, so the first of a repeated name still counts.
    constexpr std::size_t Ahead = 16;
    struct TPending
    {
        std::size_t Line;
        std::uint64_t Hash;
    };
    std::array<TPending, Ahead> pending{};
    std::size_t queued = 0;
    std::string scratch;
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = 0; i < section.Lines.size(); ++i) {
        if (section.Lines[i].Kind != TLine::EKind::Key) continue;
        const std::uint64_t hash = FoldedHash(NameOf(section.Lines[i], scratch));
        __builtin_prefetch(&slots[hash & mask]);
        TPending &entry = pending[queued % Ahead];
        if (queued >= Ahead) PlaceKey(section, entry.Line, entry.Hash);
        entry = {i, hash};
        ++queued;
    }
    for (std::size_t k = queued > Ahead ? queued - Ahead : 0; k < queued; ++k)
        PlaceKey(section, pending[k % Ahead].Line, pending[k % Ahead].Hash);
}

void TIniFile::IndexSections()
{
    FSectionIndex.clear();
    std::string scratch;
    for (std::size_t i = 0; i < FSections.size(); ++i)
        if (FSections[i].Header) FSectionIndex.emplace(FoldedName(NameOf(*FSections[i].Header, scratch)), i);
}

TIniFile::TIniFile(std::string path) : FFileName(std::move(path))
{
    FSections.emplace_back();   // the lines before the first header
    struct stat st;
    if (::stat(FFileName.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return;
    FBytes = ReadFileBytes(FFileName);
    // One pass of the decoder over the whole file; a bad line is then decoded alone for its message.
    const std::size_t bad = FirstNonCp932Offset(FBytes);
    const std::string_view bytes(FBytes);
    // Counted ahead so that a section takes its lines into room made once: growing a long
    // menu's hundreds of thousands of lines step by step touches twice their memory afresh.
    FLinesAhead = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
    std::size_t lineNumber = 0;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t end = LineEnd(bytes, pos);
        std::size_t next = end;
        if (end < bytes.size()) next = end + 1 + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n');
        ++lineNumber;
        const std::string_view raw = bytes.substr(pos, end - pos);
        if (bad != std::string_view::npos && bad >= pos && bad < next) {
            try {
                FromCp932(raw);
            } catch (const EEncodingError &e) {
                throw EEncodingError("ファイル " + FFileName + " の " + std::to_string(lineNumber) + " 行めを読めません。" + e.Message());
            }
        }
        pos = next;
        TakeLine(raw, nullptr);
        if (FLinesAhead > 0) --FLinesAhead;
    }
    FinishSections();
}

TIniFile TIniFile::ReadKeys(std::string path, const TKeyFilter &filter)
{
    TIniFile ini;
    ini.FFileName = std::move(path);
    ini.FSections.emplace_back();
    struct stat st;
    if (::stat(ini.FFileName.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return ini;
    std::string pending;   // the start of a line whose end has not been read yet
    bool enough = false;
    const auto takeLines = [&](bool atEnd) {
        std::size_t pos = 0;
        for (;;) {
            const std::size_t end = LineEnd(pending, pos);
            if (end == pending.size() && !atEnd) break;
            // a CR as the last byte read may be the first half of a CR LF
            if (end + 1 == pending.size() && pending[end] == '\r' && !atEnd) break;
            if (end == pending.size() && pos == end) break;
            const std::size_t next = end == pending.size() ? end
                                     : end + 1 + (pending[end] == '\r' && end + 1 < pending.size() && pending[end + 1] == '\n');
            const std::size_t keptBefore = ini.FBytes.size();
            ini.TakeLine(std::string_view(pending).substr(pos, end - pos), &filter);
            if (ini.FBytes.size() != keptBefore && filter.Enough(ini)) {
                enough = true;
                pending.clear();
                return;
            }
            pos = next;
            if (pos >= pending.size()) break;
        }
        pending.erase(0, pos);
    };
    ReadFileChunks(ini.FFileName, [&](std::string_view chunk) {
        pending += chunk;
        takeLines(false);
        return !enough;
    });
    if (!enough)
        takeLines(true);
    ini.FinishSections();
    return ini;
}

void TIniFile::TakeLine(std::string_view raw, const TKeyFilter *keep)
{
    TLine line;
    const auto place = [&] {
        if (keep) {
            line.Start = static_cast<std::uint32_t>(FBytes.size());
            FBytes += raw;
        } else {
            line.Start = static_cast<std::uint32_t>(raw.data() - FBytes.data());
        }
        line.Length = static_cast<std::uint32_t>(raw.size());
    };
    const std::string_view text = Trim(raw);
    const auto offsetOf = [&](std::string_view part) { return static_cast<std::uint32_t>(part.data() - raw.data()); };
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = FindAsciiInCp932(text, ']');
        if (close != std::string_view::npos) {
            const std::string_view name = Trim(text.substr(1, close - 1));
            if (keep) {
                // only the first header of a name counts; the lines under a later one are never read
                FSkipping = !IsAscii(name) || !keep->Section(name) || FSectionIndex.count(FoldedName(name));
                if (FSkipping) return;
            }
            line.Kind = TLine::EKind::Section;
            line.AsciiName = IsAscii(name);
            line.NameStart = offsetOf(name);
            line.NameLength = static_cast<std::uint32_t>(name.size());
            place();
            // The section before gives back the room it did not use, so only one holds more.
            ShrinkLines(FSections.back());
            FSections.emplace_back().Header = std::move(line);
            if (!keep) {
                std::vector<TLine> &lines = FSections.back().Lines;
                lines.reserve(FLinesAhead);
                AdviseHugePages(lines.data(), lines.capacity() * sizeof(TLine));
            }
            if (keep) FSectionIndex.emplace(FoldedName(name), FSections.size() - 1);
            return;
        }
    } else if (FSections.size() > 1 && !text.empty() && text.front() != ';') {
        // key lines before the first header belong to no section; "=" is never a trail byte
        const std::size_t equals = text.find('=');
        if (equals != std::string_view::npos && !Trim(text.substr(0, equals)).empty()) {
            const std::string_view name = Trim(text.substr(0, equals));
            TSection &section = FSections.back();
            if (keep) {
                std::string scratch;
                if (FSkipping || !keep->Key(NameOf(*section.Header, scratch), name) || FindKeyLine(section, name)) return;
            }
            line.Kind = TLine::EKind::Key;
            line.AsciiName = IsAscii(name);
            line.NameStart = offsetOf(name);
            line.NameLength = static_cast<std::uint32_t>(name.size());
            line.ValueStart = offsetOf(text.substr(equals + 1));
            place();
            section.Lines.push_back(std::move(line));
            if (keep) AddKey(section, section.Lines.size() - 1);
            return;
        }
    }
    if (keep) return;   // comments, blanks and other lines are not kept
    place();
    FSections.back().Lines.push_back(std::move(line));
}

void TIniFile::ShrinkLines(TSection &section)
{
    // A copy of a long section to save a few lines' room would cost more than it saves.
    std::vector<TLine> &lines = section.Lines;
    if (lines.capacity() - lines.size() > lines.size() / 8 + 16) lines.shrink_to_fit();
}

void TIniFile::FinishSections()
{
    for (TSection &section : FSections) {
        std::size_t keep = section.Lines.size();
        while (keep > 0 && !section.Lines[keep - 1].Edited && Trim(RawOf(section.Lines[keep - 1])).empty()) --keep;
        section.TrailingBlanks.assign(std::make_move_iterator(section.Lines.begin() + static_cast<std::ptrdiff_t>(keep)),
                                      std::make_move_iterator(section.Lines.end()));
        section.Lines.resize(keep);
        ShrinkLines(section);
        IndexKeys(section);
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
    const std::optional<std::size_t> line = FindKeyLine(*s, key);
    return line ? &s->Lines[*line] : nullptr;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const
{
    const TLine *line = FindKey(section, key);
    if (!line) return std::string(fallback);
    bool edited = false;
    const std::string_view value = Unquoted(ValueOf(*line, edited));
    if (edited) return CutToCp932Bytes(std::string(value), MaxValueBytes);
    return FromCp932(CutCp932(value, MaxValueBytes));
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const
{
    const TLine *line = FindKey(section, key);
    if (!line) return fallback;
    bool edited = false;
    const std::string_view value = Unquoted(ValueOf(*line, edited));
    // a number is ASCII in either encoding, and a byte beyond ASCII is no digit in either
    if (edited) return ParseIntOrDefault(CutToCp932Bytes(std::string(value), MaxValueBytes), fallback);
    return ParseIntOrDefault(CutCp932(value, MaxValueBytes), fallback);
}

std::optional<std::string> TIniFile::Find(std::string_view section, std::string_view key) const
{
    const TLine *line = FindKey(section, key);
    if (!line) return std::nullopt;
    bool edited = false;
    const std::string_view value = Unquoted(ValueOf(*line, edited));
    return edited ? std::string(value) : FromCp932(value);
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
    std::string scratch;
    for (std::size_t i = 0; i < s->Lines.size(); ++i) {
        const TLine &line = s->Lines[i];
        if (line.Kind != TLine::EKind::Key) continue;
        // a repeated key is listed where it first stands
        const std::string name(NameOf(line, scratch));
        if (FindKeyLine(*s, name) == i) keys.push_back(name);
    }
    return keys;
}

std::vector<std::string> TIniFile::ReadSections() const
{
    std::vector<std::string> sections;
    std::string scratch;
    for (std::size_t i = 0; i < FSections.size(); ++i) {
        const TSection &s = FSections[i];
        if (!s.Header) continue;
        const std::string name(NameOf(*s.Header, scratch));
        if (FSectionIndex.at(FoldedName(name)) == i) sections.push_back(name);
    }
    return sections;
}

void TIniFile::CheckWritable(const std::string &fileName, std::string_view section, std::string_view key,
                             std::string_view value)
{
    const auto where = [&] { return std::string("[").append(section).append("] ").append(key); };
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
        throw EEncodingError("改行を含む値はファイル " + fileName + " に保存できません (" + where() + ")。");
    if (Trim(key).empty() || key.find('=') != std::string_view::npos || Trim(key).front() == '[' ||
        Trim(key).front() == ';' || section.find(']') != std::string_view::npos)
        throw EEncodingError("ファイル " + fileName + " に保存できない名前です (" + where() + ")。");
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    CheckWritable(FFileName, section, key, value);

    TSection *s = FindSection(section);
    if (!s) {
        TLine header;
        header.Kind = TLine::EKind::Section;
        const std::string name(Trim(section));
        header.Edited = std::make_unique<TEdited>(TEdited{name, {}});
        FSections.emplace_back().Header = std::move(header);
        FSectionIndex.emplace(FoldedName(section), FSections.size() - 1);
        s = &FSections.back();
    }
    if (const std::optional<std::size_t> at = FindKeyLine(*s, key)) {
        TLine &existing = s->Lines[*at];
        // the key keeps its stored spelling: an edited one its given name, a read one its bytes
        std::string name = existing.Edited ? std::move(existing.Edited->Name) : std::string();
        existing.Edited = std::make_unique<TEdited>(TEdited{std::move(name), std::string(value)});
        return;
    }
    TLine line;
    line.Kind = TLine::EKind::Key;
    const std::string name(Trim(key));
    line.Edited = std::make_unique<TEdited>(TEdited{name, std::string(value)});
    s->Lines.push_back(std::move(line));
    AddKey(*s, s->Lines.size() - 1);
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key)
{
    TSection *s = FindSection(section);
    if (!s || !FindKeyLine(*s, key)) return;
    std::string scratch;
    std::erase_if(s->Lines, [&](const TLine &l) { return l.Kind == TLine::EKind::Key && SameName(NameOf(l, scratch), key); });
    IndexKeys(*s);
}

void TIniFile::EraseSection(std::string_view section)
{
    if (!FindSection(section)) return;
    std::string scratch;
    std::erase_if(FSections, [&](const TSection &s) { return s.Header && SameName(NameOf(*s.Header, scratch), section); });
    IndexSections();
}

void TIniFile::UpdateFile() const
{
    std::string bytes;
    bytes.reserve(FBytes.size() + FBytes.size() / 8);
    std::string scratch;
    const auto append = [&](const TLine &line, std::string_view section) {
        if (!line.Edited) {
            bytes += RawOf(line);
        } else {
            const std::string text = TextOf(line);
            try {
                bytes += ToCp932(text);
            } catch (const EEncodingError &e) {
                std::string scratch;
                const std::string where =
                    line.Kind == TLine::EKind::Key ? "[" + std::string(section) + "] " + std::string(NameOf(line, scratch)) : text;
                throw EEncodingError("ファイル " + FFileName + " に書き込めません (" + where + ")。" + e.Message());
            }
        }
        bytes += "\r\n";
    };
    for (const TSection &s : FSections) {
        const std::string name = s.Header ? std::string(NameOf(*s.Header, scratch)) : std::string();
        if (s.Header) append(*s.Header, name);
        for (const TLine &line : s.Lines) append(line, name);
        for (const TLine &line : s.TrailingBlanks) append(line, name);
    }
    WriteFileAtomic(FFileName, bytes);
}

} // namespace mirume
