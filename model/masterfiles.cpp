// own
#include "model/masterfiles.h"

// lower layers
#include "core/cp932.h"
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "core/numberformat.h"

// std
#include <algorithm>
#include <optional>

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
        if (index >= FFields.size())
            throw EListError::IndexOutOfBounds(static_cast<std::int64_t>(index));
        const std::string_view field = FFields[index];
        // Most fields are numbers: ASCII reads the same in CP932 and UTF-8, so those skip the
        // converter, which dominates the load time of a large dish master otherwise.
        if (std::all_of(field.begin(), field.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            return std::string(field);
        // One byte of 0x80 or more sends the whole field through the converter, its ASCII part
        // included. An empty field passes the test above and never gets here.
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

void LoadCookMaster(const std::string &path, TCookList &cooks)
{
    ForEachLine(ReadFileBytes(path), [&](std::string_view line, int lineNo) {
        if (IsSkipped(line))
            return;
        // The dish joins the list only after every field has been read, so a bad line never leaves
        // a half-filled dish behind.
        auto dish = std::make_unique<TCookBean>();
        try {
            const TLineFields fields(line);
            // A code that is not a number does not fail the line: the dish code becomes -1, class
            // and division 0. A missing column still throws, because Text runs before the
            // fallback.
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
            // Nutrition starts at field 9, directly after the servings in fields 4 to 8. The 9 is
            // fixed while the serving loop follows SvCount, so the two must change together.
            for (int i = 0; i < NutritionCount; ++i)
                dish->FNutritions[i] = ParseCurrencyOrZero(fields.Text(9 + i));
        } catch (const Exception &e) {
            // Unlike RethrowAtLine, this throws a plain Exception for every cause and keeps the
            // original class only as text.
            throw Exception(std::string(CookKind) + std::to_string(lineNo) + "行めで例外が発生しました。\r\n" + e.ClassName() +
                            " : " + e.Message());
        }
        cooks.push_back(std::move(dish));
    });
    // The first code that differs decides: class 1, division 2, dish 30 comes before class 1,
    // division 3, dish 5. Fallback codes sort ahead of positive ones.
    std::stable_sort(cooks.begin(), cooks.end(), [](const auto &a, const auto &b) {
        if (a->FClassCd != b->FClassCd)
            return a->FClassCd < b->FClassCd;
        if (a->FDivisionCd != b->FDivisionCd)
            return a->FDivisionCd < b->FDivisionCd;
        return a->FCookCd < b->FCookCd;
    });
}

void LoadYearsOldServ(const std::string &path, TYearsOldServList &rows)
{
    // Read before the clear, so a file that cannot be read leaves the old rows in place.
    const std::string bytes = ReadFileBytes(path);
    rows.clear();
    ForEachLine(bytes, [&](std::string_view line, int lineNo) {
        // Lines are not tested with IsSkipped: an empty line lacks the serving columns and fails
        // with its number.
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

void SaveClassMasters(const std::string &classPath, const std::string &divisionPath, const TIdSetStringList &classes)
{
    TMasterWriter classFile(ClassKind);
    TMasterWriter divisionFile(DivisionKind);
    // One walk over the set fills both images; division code 0 sends an entry to the class file.
    for (TIdSetListCursor<std::string> cursor(classes); !cursor.Eof(); cursor.Next()) {
        const int classCd = cursor.Key(0);
        const int divisionCd = cursor.Key(1);
        const std::string &name = classes.GetString(cursor.Path());
        if (divisionCd == 0)
            classFile.Number(classCd).Tab().Name(name).EndLine();
        else
            divisionFile.Number(classCd).Tab().Number(divisionCd).Tab().Name(name).EndLine();
    }
    // Both images are complete by now, so a name refused in either one stops the save before the
    // first write.
    WriteFileAtomic(classPath, classFile.Bytes());
    WriteFileAtomic(divisionPath, divisionFile.Bytes());
}

void SaveCookMaster(const std::string &path, const TCookList &cooks)
{
    TMasterWriter file(CookKind);
    for (const auto &dish : cooks) {
        file.Number(dish->FCookCd).Tab().Name(dish->FCookName).Tab();
        file.Number(dish->FClassCd).Tab().Number(dish->FDivisionCd).Tab();
        // Each serving is followed by a tab, which also leads into the first nutrition value. The
        // nutrition loop puts its tabs in front instead, so the line ends without one.
        for (Currency sv : dish->FSvs)
            file.Number(sv).Tab();
        for (int i = 0; i < NutritionCount; ++i) {
            if (i > 0)
                file.Tab();
            file.Number(dish->FNutritions[i]);
        }
        file.EndLine();
    }
    WriteFileAtomic(path, file.Bytes());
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
