// own
#include "model/masterfiles.h"

// lower layers
#include "core/cp932.h"
#include "core/exceptions.h"
#include "core/filegroup.h"
#include "core/fileutils.h"
#include "core/numberformat.h"

// std
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

namespace mirume {

namespace {
// Reads and writes the tab-separated masters, with a load and a save function for each list or
// pair of files. A load takes the whole file as bytes, splits it into lines and the lines into
// fields, and converts each requested field to UTF-8 while filling a record; errors raised while
// converting are rethrown with the file kind and line number. A save builds the complete file
// image in a TMasterWriter before WriteFileAtomic gets it. Class and division rows share one set,
// so the class file must be loaded first.
constexpr const char *ClassKind = "クラスマスタ";
constexpr const char *DivisionKind = "分類マスタ";
constexpr const char *CookKind = "料理マスタ";
constexpr const char *YearsOldServKind = "年齢Sv値マスタ";
constexpr const char *CommentClassKind = "コメント分類マスタ";

// One line's fields, still CP932 until a field is asked for.
class TLineFields
{
public:
    explicit TLineFields(std::string_view line) : FFields(SplitTabFields(line)) {}

    std::size_t Count() const { return FFields.size(); }
    // A missing column is the list-index error of the field list.
    std::string Text(std::size_t index) const
    {
        // A line cut short (a file cut in half, a column deleted by hand) says which column is missing.
        if (index >= FFields.size())
            throw EListError("項目が足りません。" + std::to_string(index + 1) + " 番めの項目がありません。");
        const std::string_view field = FFields[index];
        // Most fields are numbers: ASCII reads the same in CP932 and UTF-8, so those skip the
        // converter, which dominates the load time of a large dish master otherwise.
        if (std::all_of(field.begin(), field.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            return std::string(field);
        return FromCp932(field);
    }

private:
    // Views only, so the file bytes must outlive this object. ForEachLine holds them by reference
    // for the whole walk, and text is copied out in Text.
    std::vector<std::string_view> FFields;
};

// The same error class with the file kind and line in front, so the user can find the line.
[[noreturn]] void RethrowAtLine(const Exception &e, const char *kind, int line)
{
    const std::string message = std::string(kind) + "の" + std::to_string(line) + "行め: " + e.Message();
    // Each known class is thrown again as itself, so a caller's catch for that class still
    // matches.
    if (dynamic_cast<const EConvertError *>(&e))
        throw EConvertError(message);
    if (dynamic_cast<const EListError *>(&e))
        throw EListError(message);
    if (dynamic_cast<const EEncodingError *>(&e))
        throw EEncodingError(message);
    // Other classes become a plain Exception that carries the original class name along.
    throw Exception(message, e.ClassName());
}

// Calls f(line text, line number) for every line, line numbers from 1.
template <class F>
void ForEachLine(const std::string &bytes, F f)
{
    // The number goes up before f decides to skip a line, so comment lines count too and the
    // number matches the position in the file.
    int lineNo = 0;
    for (std::string_view line : SplitLines(bytes))
        f(line, ++lineNo);
}

// The dish master's integer columns take no blanks around the digits: a line that starts with
// a space before the dish code is data whose code is not a number.
std::optional<int> StrictInt(std::string_view text)
{
    // The empty test must come first, because front() and back() need at least one character. For
    // example " 12" and "12 " both give no value.
    if (text.empty() || static_cast<unsigned char>(text.front()) <= ' ' || static_cast<unsigned char>(text.back()) <= ' ')
        return std::nullopt;
    return TryParseInt(text);
}

bool IsSkipped(std::string_view line)
{
    // Only a '#' in the very first position marks a comment; after a blank it is data unless the
    // caller trims first.
    return line.empty() || line.front() == '#';
}

// Blanks and control characters (every byte up to space). No CP932 trail byte lies in that
// range, so a cut never splits a character.
std::string_view Trim(std::string_view s)
{
    // The cast matters where char is signed: a CP932 lead byte such as 0x83 would otherwise be
    // negative, compare below a space and be cut off.
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

// Text lines in CP932 with CR LF ends. Names are checked for the separators of the format,
// which would otherwise turn one record into several on the next read.
class TMasterWriter
{
public:
    explicit TMasterWriter(const char *kind) : FKind(kind) {}

    TMasterWriter &Number(int value) { return Field(std::to_string(value)); }
    TMasterWriter &Number(Currency value) { return Field(ShortestDecimal(value)); }
    TMasterWriter &Name(const std::string &utf8)
    {
        // Checked before conversion, so the message can quote the name in UTF-8. A leading '#'
        // needs no check, because every record written here starts with a number and cannot turn
        // into a comment line.
        if (utf8.find_first_of("\t\r\n") != std::string::npos)
            throw Exception(std::string(FKind) + "に書き込めません。「" + utf8 + "」にタブまたは改行が含まれています。");
        return Field(ToCp932(utf8));
    }
    TMasterWriter &Tab()
    {
        FBytes += '\t';
        return *this;
    }
    TMasterWriter &EndLine()
    {
        FBytes += "\r\n";
        return *this;
    }
    const std::string &Bytes() const { return FBytes; }

private:
    // Expects bytes already in CP932. Number can pass its digits straight in, as they are ASCII;
    // Name converts first.
    TMasterWriter &Field(const std::string &cp932)
    {
        FBytes += cp932;
        return *this;
    }

    const char *FKind;
    std::string FBytes;
};
} // namespace

void LoadClassMasters(const std::string &classPath, const std::string &divisionPath, TIdSetStringList &classes)
{
    ForEachLine(ReadFileBytes(classPath), [&](std::string_view line, int lineNo) {
        if (IsSkipped(line))
            return;
        const TLineFields fields(line);
        // Extra columns are ignored; only a missing name column is refused here.
        if (fields.Count() < 2)
            throw Exception(std::string(ClassKind) + "の" + std::to_string(lineNo) + "行めに不正なデータが見つかりました。");
        try {
            const int code = ParseInt(fields.Text(0));
            // Division 0 stands for the class itself: class 3 is stored under {3, 0} and its
            // division 2 under {3, 2}.
            classes.SetString({code, 0}, fields.Text(1));
        } catch (const Exception &e) {
            RethrowAtLine(e, ClassKind, lineNo);
        }
    });

    ForEachLine(ReadFileBytes(divisionPath), [&](std::string_view line, int lineNo) {
        if (IsSkipped(line))
            return;
        const TLineFields fields(line);
        // The class code has its own try block so that the unknown-class error below is thrown
        // outside any handler; inside one, RethrowAtLine would put the line number in front a
        // second time.
        int classCd = 0;
        try {
            classCd = ParseInt(fields.Text(0));
        } catch (const Exception &e) {
            RethrowAtLine(e, DivisionKind, lineNo);
        }
        if (!classes.Exists({classCd}))
            throw Exception(std::string(DivisionKind) + ":" + std::to_string(lineNo) + "行め、クラスコードが見つかりません。");
        try {
            const int divisionCd = ParseInt(fields.Text(1));
            classes.SetString({classCd, divisionCd}, fields.Text(2));
        } catch (const Exception &e) {
            RethrowAtLine(e, DivisionKind, lineNo);
        }
    });
}

namespace {

// One dish line read field by field where it stands, numbers converted as their digits pass;
// the name (CP932) is left for the caller. Only what the exact reader below reads the same way
// is taken: any other line (too few fields, a byte beyond ASCII outside the name, a serving
// that is no number) is refused, and the caller reads the file again with the exact reader,
// which also words the message.
class TPlainCookLine
{
public:
    explicit TPlainCookLine(std::string_view line) : FAt(line.data()), FEnd(line.data() + line.size()) {}

    bool Read(TCookBean &dish, std::string_view &cp932Name)
    {
        std::string_view field;
        if (!AsciiField(field))
            return false;
        dish.FCookCd = Integer(field).value_or(-1);
        if (!NameField(cp932Name))
            return false;
        if (!AsciiField(field))
            return false;
        dish.FClassCd = Integer(field).value_or(0);
        if (!AsciiField(field))
            return false;
        dish.FDivisionCd = Integer(field).value_or(0);
        for (int i = 0; i < SvCount; ++i) {
            std::optional<Currency> sv = PlainNumber();
            if (!sv) {
                if (!AsciiField(field))
                    return false;
                sv = TryParseCurrency(field);
            }
            if (!sv)
                return false;
            dish.FSvs[i] = *sv;
        }
        for (int i = 0; i < NutritionCount; ++i) {
            std::optional<Currency> value = PlainNumber();
            if (!value) {
                if (!AsciiField(field))
                    return false;
                value = ParseCurrencyOrZero(field);
            }
            dish.FNutritions[i] = *value;
        }
        return true;   // what follows the last nutrient is not read, as before
    }

private:
    // Up to nine plain digits read here; any other text as the exact reader reads it.
    static std::optional<int> Integer(std::string_view field)
    {
        if (field.empty() || field.size() > 9)
            return StrictInt(field);
        int value = 0;
        for (char c : field) {
            if (c < '0' || c > '9')
                return StrictInt(field);
            value = value * 10 + (c - '0');
        }
        return value;
    }

    // The field up to the next TAB (or the end), which the cursor passes. False at the end of
    // the line (the field is missing) or on a byte beyond ASCII.
    bool AsciiField(std::string_view &field)
    {
        if (FDone)
            return false;
        const char *start = FAt;
        while (FAt < FEnd && *FAt != '\t') {
            if (static_cast<unsigned char>(*FAt) >= 0x80)
                return false;
            ++FAt;
        }
        field = std::string_view(start, static_cast<std::size_t>(FAt - start));
        Pass();
        return true;
    }

    bool NameField(std::string_view &field)
    {
        if (FDone)
            return false;
        const char *start = FAt;
        while (FAt < FEnd && *FAt != '\t') {
            if (IsCp932LeadByte(static_cast<unsigned char>(*FAt)) && FAt + 1 < FEnd)
                ++FAt;   // its trail byte may be any value, a TAB included
            ++FAt;
        }
        field = std::string_view(start, static_cast<std::size_t>(FAt - start));
        Pass();
        return true;
    }

    void Pass()
    {
        if (FAt < FEnd)
            ++FAt;        // the TAB
        else
            FDone = true;   // the last field had no TAB after it
    }

    // [-]digits[.digits] with at most 14 integer digits and 4 decimals, ending at a TAB or the
    // end, in ten-thousandths; nothing (the cursor unmoved) for any other field.
    std::optional<Currency> PlainNumber()
    {
        if (FDone)
            return std::nullopt;
        const char *p = FAt;
        const bool negative = p < FEnd && *p == '-';
        if (negative)
            ++p;
        std::int64_t raw = 0;
        int digits = 0;
        for (; p < FEnd && *p >= '0' && *p <= '9'; ++p, ++digits) {
            if (digits == 14)
                return std::nullopt;
            raw = raw * 10 + (*p - '0');
        }
        if (digits == 0)
            return std::nullopt;
        int decimals = 0;
        if (p < FEnd && *p == '.') {
            for (++p; p < FEnd && *p >= '0' && *p <= '9'; ++p, ++decimals) {
                if (decimals == 4)
                    return std::nullopt;
                raw = raw * 10 + (*p - '0');
            }
        }
        if (p < FEnd && *p != '\t')
            return std::nullopt;
        static constexpr std::int64_t scale[] = {10000, 1000, 100, 10, 1};
        raw *= scale[decimals];
        FAt = p;
        Pass();
        return Currency::FromRaw(negative ? -raw : raw);
    }

    const char *FAt;
    const char *FEnd;
    bool FDone = false;
};

// The reader every message comes from: one line at a time, each field decoded on its own.
void LoadCookLinesExactly(const std::string &bytes, TCookList &cooks)
{
    ForEachLine(bytes, [&](std::string_view line, int lineNo) {
        if (IsSkipped(line))
            return;
        auto dish = std::make_unique<TCookBean>();
        try {
            const TLineFields fields(line);
            dish->FCookCd = StrictInt(fields.Text(0)).value_or(-1);
            dish->FCookName = fields.Text(1);
            dish->FClassCd = StrictInt(fields.Text(2)).value_or(0);
            dish->FDivisionCd = StrictInt(fields.Text(3)).value_or(0);
            for (int i = 0; i < SvCount; ++i) {
                const std::string text = fields.Text(4 + i);
                const std::optional<Currency> sv = TryParseCurrency(text);
                if (!sv)
                    throw EConvertError::NotFloat(text);
                dish->FSvs[i] = *sv;
            }
            for (int i = 0; i < NutritionCount; ++i)
                dish->FNutritions[i] = ParseCurrencyOrZero(fields.Text(9 + i));
        } catch (const Exception &e) {
            RethrowAtLine(e, CookKind, lineNo);
        }
        cooks.push_back(std::move(dish));
    });
}

// The common case at the speed of the decoder: fields read in place, and the names of the whole
// file decoded by one conversion instead of one per dish. False, with the list as it was, where
// the exact reader has to decide.
bool LoadCookLinesFast(const std::string &bytes, TCookList &cooks)
{
    const std::size_t before = cooks.size();
    const auto lineEnds = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    cooks.reserve(before + lineEnds + 1);
    std::string names;                  // CP932 names, each followed by a line feed
    std::vector<TCookBean *> named;     // the dishes those names belong to, in order
    named.reserve(lineEnds + 1);
    bool ok = true;
    for (std::size_t pos = 0; pos < bytes.size() && ok;) {
        // The line ends at the first CR or LF: the LF found first, then any CR before it.
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string::npos)
            end = bytes.size();
        if (const void *cr = std::memchr(bytes.data() + pos, '\r', end - pos))
            end = static_cast<std::size_t>(static_cast<const char *>(cr) - bytes.data());
        const std::string_view line(bytes.data() + pos, end - pos);
        pos = end + (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n' ? 2 : 1);
        if (IsSkipped(line))
            continue;
        auto dish = std::make_unique<TCookBean>();
        std::string_view name;
        if (!TPlainCookLine(line).Read(*dish, name)) {
            ok = false;
            break;
        }
        if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            dish->FCookName.assign(name);
        } else {
            names.append(name).push_back('\n');
            named.push_back(dish.get());
        }
        cooks.push_back(std::move(dish));
    }
    if (ok && !named.empty()) {
        try {
            // A line feed is no CP932 trail byte, so the names come back apart as they went in.
            const std::string decoded = FromCp932(names);
            std::size_t start = 0;
            for (TCookBean *dish : named) {
                const std::size_t end = decoded.find('\n', start);
                if (end == std::string::npos) {
                    ok = false;
                    break;
                }
                dish->FCookName.assign(decoded, start, end - start);
                start = end + 1;
            }
        } catch (const EEncodingError &) {
            ok = false;
        }
    }
    if (!ok)
        cooks.erase(cooks.begin() + static_cast<std::ptrdiff_t>(before), cooks.end());
    return ok;
}

} // namespace

void LoadCookMaster(const std::string &path, TCookList &cooks)
{
    const std::string bytes = ReadFileBytes(path);
    if (!LoadCookLinesFast(bytes, cooks))
        LoadCookLinesExactly(bytes, cooks);
    // A stable sort on keys held side by side: comparing through the pointers costs a cache
    // miss per comparison on a large master. Each int is mapped to an unsigned one of the same
    // order, and file order breaks ties as a stable sort keeps it.
    struct TKey
    {
        std::uint64_t ClassAndDivision, CodeAndIndex;
        bool operator<(const TKey &o) const
        {
            return ClassAndDivision != o.ClassAndDivision ? ClassAndDivision < o.ClassAndDivision : CodeAndIndex < o.CodeAndIndex;
        }
    };
    const auto ordered = [](int value) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(value) ^ 0x80000000U); };
    std::vector<TKey> keys;
    keys.reserve(cooks.size());
    for (std::size_t i = 0; i < cooks.size(); ++i)
        keys.push_back({ordered(cooks[i]->FClassCd) << 32 | ordered(cooks[i]->FDivisionCd), ordered(cooks[i]->FCookCd) << 32 | i});
    if (std::is_sorted(keys.begin(), keys.end()))
        return;
    // Byte by byte from the code's lowest to the class's highest, each pass stable, so keys start
    // and stay in file order where they are equal. Most bytes are the same in every key of a
    // master (codes of a few digits, a handful of classes): those cost a count and no pass.
    const auto byteOf = [](const TKey &key, int b) {
        return static_cast<std::size_t>((b < 4 ? key.CodeAndIndex >> (32 + 8 * b) : key.ClassAndDivision >> (8 * (b - 4))) & 0xFF);
    };
    std::vector<std::array<std::size_t, 256>> counts(12);
    for (const TKey &key : keys)
        for (int b = 0; b < 12; ++b)
            ++counts[static_cast<std::size_t>(b)][byteOf(key, b)];
    std::vector<TKey> moved(keys.size());
    for (int b = 0; b < 12; ++b) {
        std::array<std::size_t, 256> &count = counts[static_cast<std::size_t>(b)];
        if (count[byteOf(keys[0], b)] == keys.size())
            continue;
        std::size_t start = 0;
        for (std::size_t &c : count)
            start += std::exchange(c, start);
        for (const TKey &key : keys)
            moved[count[byteOf(key, b)]++] = key;
        keys.swap(moved);
    }
    TCookList sorted;
    sorted.reserve(cooks.size());
    for (const TKey &key : keys)
        sorted.push_back(std::move(cooks[key.CodeAndIndex & 0xFFFFFFFFU]));
    cooks = std::move(sorted);
}

void LoadYearsOldServ(const std::string &path, TYearsOldServList &rows)
{
    const std::string bytes = ReadFileBytes(path);
    rows.clear();
    ForEachLine(bytes, [&](std::string_view line, int lineNo) {
        auto row = std::make_unique<TYearsOldServBean>();
        try {
            const TLineFields fields(line);
            row->FEnergy = ParseCurrencyOrZero(fields.Text(0));
            for (int i = 0; i < SvCount; ++i)
                row->FSvs[i] = ParseIntOrDefault(fields.Text(1 + i), 1);
        } catch (const Exception &e) {
            RethrowAtLine(e, YearsOldServKind, lineNo);
        }
        rows.push_back(std::move(row));
    });
    // Every diagnosis looks its servings up here: without a row each would fall back to a
    // default and the judgement change without a word.
    if (rows.empty())
        throw Exception(std::string(YearsOldServKind) + " " + path + " に行がありません。");
    // The lookup takes the last row at or below an energy, so the rows stand in rising energy
    // as the window saves them; a row out of order (a changed digit) would give another band.
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (rows[i]->FEnergy < rows[i - 1]->FEnergy)
            throw Exception(std::string(YearsOldServKind) + " " + path + " の" + std::to_string(i + 1) + "行め (エネルギー " +
                            ShortestDecimal(rows[i]->FEnergy) + ") が前の行 (" + ShortestDecimal(rows[i - 1]->FEnergy) +
                            ") より小さくなっています。エネルギーの小さい順に並んでいないため、壊れています。");
}

void LoadCommentClasses(const std::string &path, TCdValueList &classes)
{
    if (!FileExists(path))
        return;
    // As in LoadYearsOldServ, a failed read must happen before the list is cleared.
    const std::string bytes = ReadFileBytes(path);
    classes.clear();
    ForEachLine(bytes, [&](std::string_view rawLine, int lineNo) {
        // Trimming comes before the skip test, so an indented '#' line or a line of blanks is
        // skipped here.
        const std::string_view line = Trim(rawLine);
        if (IsSkipped(line))
            return;
        auto entry = std::make_unique<TCdValue>();
        try {
            const TLineFields fields(line);
            entry->FCd = ParseInt(fields.Text(0));
            entry->FValue = fields.Text(1);
        } catch (const Exception &e) {
            RethrowAtLine(e, CommentClassKind, lineNo);
        }
        classes.push_back(std::move(entry));
    });
}

void SaveClassMasters(const std::string &dataFolder, const TIdSetStringList &classes)
{
    TMasterWriter classFile(ClassKind);
    TMasterWriter divisionFile(DivisionKind);
    for (TIdSetListCursor<std::string> cursor(classes); !cursor.Eof(); cursor.Next()) {
        const int classCd = cursor.Key(0);
        const int divisionCd = cursor.Key(1);
        const std::string &name = classes.GetString(cursor.Path());
        if (divisionCd == 0)
            classFile.Number(classCd).Tab().Name(name).EndLine();
        else
            divisionFile.Number(classCd).Tab().Number(divisionCd).Tab().Name(name).EndLine();
    }
    // Divisions name their class: the two files are only ever replaced together.
    WriteFileGroup(dataFolder, {{ClassMasterFileName, classFile.Bytes()}, {DivisionMasterFileName, divisionFile.Bytes()}});
}

std::string FormatCookMaster(const TCookList &cooks)
{
    TMasterWriter file(CookKind);
    for (const auto &dish : cooks) {
        file.Number(dish->FCookCd).Tab().Name(dish->FCookName).Tab();
        file.Number(dish->FClassCd).Tab().Number(dish->FDivisionCd).Tab();
        for (Currency sv : dish->FSvs)
            file.Number(sv).Tab();
        for (int i = 0; i < NutritionCount; ++i) {
            if (i > 0)
                file.Tab();
            file.Number(dish->FNutritions[i]);
        }
        file.EndLine();
    }
    return file.Bytes();
}

void SaveCookMaster(const std::string &path, const TCookList &cooks)
{
    WriteFileAtomic(path, FormatCookMaster(cooks));
}

void SaveYearsOldServ(const std::string &path, const TYearsOldServList &rows)
{
    TMasterWriter file(YearsOldServKind);
    for (const auto &row : rows) {
        file.Number(row->FEnergy);
        for (int sv : row->FSvs)
            file.Tab().Number(sv);
        // The loader stops at the last serving, so nothing after this tab is read back.
        file.Tab().EndLine();
    }
    WriteFileAtomic(path, file.Bytes());
}

void SaveCommentClasses(const std::string &path, const TCdValueList &classes)
{
    TMasterWriter file(CommentClassKind);
    // Written in list order, which LoadCommentClasses keeps because it does not sort.
    for (const auto &entry : classes)
        file.Number(entry->FCd).Tab().Name(entry->FValue).EndLine();
    WriteFileAtomic(path, file.Bytes());
}

} // namespace mirume
