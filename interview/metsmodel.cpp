// own
#include "interview/metsmodel.h"

// lower layers
#include "core/cp932.h"
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "core/numberformat.h"

// std
#include <algorithm>
#include <cstdio>

namespace mirume {

namespace {

constexpr const char *MasterKind = "METsマスタ";
const char *const BadTimeMessage = "時間が正しく入力されていません。";

// A line is blank when no byte is above a space, which covers the empty line, tabs and a stray
// carriage return. The cast matters where char is signed: CP932 lead bytes would otherwise be
// negative and pass as blanks.
bool IsBlankLine(std::string_view line)
{
    return std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// Puts the line number in front of the message while keeping the exception type, so a handler for
// EConvertError or EEncodingError still matches. Anything else becomes a plain Exception that
// carries the original class name.
[[noreturn]] void RethrowAtLine(const Exception &e, int line)
{
    const std::string message = std::string(MasterKind) + "の" + std::to_string(line) + "行め: " + e.Message();
    if (dynamic_cast<const EConvertError *>(&e))
        throw EConvertError(message);
    if (dynamic_cast<const EEncodingError *>(&e))
        throw EEncodingError(message);
    throw Exception(message, e.ClassName());
}

// Decimal digits with an optional sign and nothing else: "$1F" and " 7" are no times.
std::optional<int> StrictInt(std::string_view text)
{
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // The whole text is converted, sign included, so "-5" comes back as -5 and it is the caller's
    // range check that refuses it.
    return TryParseInt(text);
}

// Tests the same form as StrictInt but converts nothing, so a digit string of any length still
// counts as digits and NormalizeTimeEntry can answer it with the message about four digits.
bool IsDigitText(std::string_view text)
{
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Both parts must be strict integers, hours 0..24 and minutes 0..59. These limits also keep the
// result at five characters, which the buffer of eight relies on.
std::string FormatTime(std::string_view hoursText, std::string_view minutesText)
{
    const std::optional<int> hours = StrictInt(hoursText);
    const std::optional<int> minutes = StrictInt(minutesText);
    if (!hours || !minutes || *hours < 0 || *hours > 24 || *minutes < 0 || *minutes > 59)
        throw Exception(BadTimeMessage);
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", *hours, *minutes);
    return text;
}

// Start times are "hh:mm", where a case-insensitive comparison is the byte order; a foreign
// text from a save file still gets a stable place.
bool StartsBefore(const TMETsRow &a, const TMETsRow &b)
{
    return std::lexicographical_compare(a.From.begin(), a.From.end(), b.From.begin(), b.From.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return static_cast<unsigned char>(lower(x)) < static_cast<unsigned char>(lower(y));
    });
}

} // namespace

// Zero METs marks a heading, which shows its name alone; an activity with 3.5 shows the name
// followed by 【3.5】.
std::string METsNodeCaption(const TMETsBean &bean)
{
    if (bean.METs == Currency())
        return bean.Name;
    return bean.Name + " 【" + ShortestDecimal(bean.METs) + "】";
}

// Appends one node for each line of the form "1)name:3.5": level, name and an optional METs value.
// Parent is an index into beans as a whole, so it stays right when the list already held nodes. On
// an exception the nodes of the earlier lines remain in beans.
void ParseMETsMaster(std::string_view cp932Text, std::vector<TMETsBean> &beans)
{
    // The newest node of each level, so a child finds its parent in one step. The file's
    // hierarchy starts afresh at level 0 whatever the list already holds.
    std::vector<int> lastAtLevel;
    int previous = -1;
    int lineNo = 0;
    int previousLine = 0;
    const std::size_t first = beans.size();
    // An activity (a node without children) is chosen for its METs, a heading never is: a
    // damaged line (a flipped bit turning ":" into another character) shows as one without.
    const auto checkLeaf = [&](int level) {
        // The last node is a leaf once the next one is not deeper than it, so this runs just
        // before each new node is added. Comparing with first keeps nodes that were in the list
        // before this call out of the test.
        if (beans.size() > first && beans.back().Level >= level && beans.back().METs <= Currency())
            throw Exception("METsマスタの" + std::to_string(previousLine) + "行め「" + beans.back().Name +
                            "」に METs の値がありません。");
    };
    for (std::string_view line : SplitLines(cp932Text)) {
        ++lineNo;
        if (IsBlankLine(line))
            continue;
        TMETsBean bean;
        try {
            const std::string text = FromCp932(line);
            const std::size_t close = text.find(')');
            // Without ")" the level is the empty text, which is no number.
            bean.Level = ParseInt(close == std::string::npos ? std::string_view() : std::string_view(text).substr(0, close));
            const std::string rest = close == std::string::npos ? text : text.substr(close + 1);
            const std::size_t colon = rest.find(':');
            // Without a colon the position is npos and substr takes the whole rest as the name;
            // METs then keeps its default, as a heading has it.
            bean.Name = rest.substr(0, colon);
            if (colon != std::string::npos) {
                const std::string metsText = rest.substr(colon + 1);
                const std::optional<Currency> mets = TryParseCurrency(metsText);
                if (!mets)
                    throw EConvertError::NotFloat(metsText);
                bean.METs = *mets;
            }
        } catch (const Exception &e) {
            RethrowAtLine(e, lineNo);
        }
        // A node may go at most one level deeper than the one before it. With previous starting at
        // -1 the first node must be level 0, and after a level 0 a level 2 is refused. The parent
        // lookup below depends on this, as it reads lastAtLevel[level - 1] unchecked.
        if (bean.Level < 0 || bean.Level > previous + 1)
            throw Exception("正しい階層値でありません。[" + std::to_string(lineNo) + ":" + bean.Name + "]");
        checkLeaf(bean.Level);
        const auto level = static_cast<std::size_t>(bean.Level);
        bean.Parent = level == 0 ? -1 : lastAtLevel[level - 1];
        // Shrinking forgets the deeper levels of the branch just left: after levels 0, 1, 2 a new
        // level 1 drops the level 2 entry, so no later node can hang under the old branch.
        lastAtLevel.resize(level + 1);
        lastAtLevel[level] = static_cast<int>(beans.size());
        beans.push_back(std::move(bean));
        // The level is read back from the list because bean has just been moved from.
        previous = beans.back().Level;
        previousLine = lineNo;
    }
    // No line follows the last node, so level 0 makes it count as a leaf whatever its own level
    // is.
    checkLeaf(0);
}

void LoadMETsMaster(const std::string &path, std::vector<TMETsBean> &beans)
{
    // Parsing appends, so only a comparison with the size before the call shows whether the file
    // gave any node.
    const std::size_t before = beans.size();
    ParseMETsMaster(ReadFileBytes(path), beans);
    if (beans.size() == before)
        throw Exception("METsマスタ " + path + " に活動の行がありません。");
}

// The table starts with one empty entry row. FRows must never become empty: ClosingMessages
// subtracts one from its size and KeepEntryRow reads its last element.
TMETsModel::TMETsModel() : FRows(1) {}

void TMETsModel::LoadMaster(const std::string &path)
{
    // The old list is gone before the file is read, so a failed load leaves it empty or with the
    // nodes ahead of the bad line.
    TChangeNotifier::TScope scope(FNotifier);
    FBeans.clear();
    LoadMETsMaster(path, FBeans);
}

void TMETsModel::SetBeans(std::vector<TMETsBean> beans)
{
    TChangeNotifier::TScope scope(FNotifier);
    FBeans = std::move(beans);
}

// Row numbers count from 1 and include the entry row at the end.
const TMETsRow &TMETsModel::Row(int row) const
{
    if (row < 1 || row > static_cast<int>(FRows.size()))
        throw EListError::IndexOutOfBounds(row);
    return FRows[row - 1];
}

TMETsRow &TMETsModel::MutableRow(int row)
{
    if (row < 1 || row > static_cast<int>(FRows.size()))
        throw EListError::IndexOutOfBounds(row);
    return FRows[row - 1];
}

const std::string &TMETsModel::CellText(int row, TMETsColumn column) const
{
    const TMETsRow &r = Row(row);
    switch (column) {
    case TMETsColumn::Title: return r.Title;
    case TMETsColumn::METs: return r.METs;
    case TMETsColumn::From: return r.From;
    case TMETsColumn::To: return r.To;
    case TMETsColumn::Hours: return r.Hours;
    case TMETsColumn::METsHours: return r.METsHours;
    }
    // Reached only by a column value that is none of the enumerators.
    throw EListError::IndexOutOfBounds(static_cast<int>(column));
}

// Checks that the activities cover the day from 00:00 to 24:00 without a break, by comparing the
// time texts of neighbouring rows. A row ending 07:00 followed by one starting 08:00 gives a line
// naming both times; an overlap gives one too, as the texts differ. With no activity at all, both
// the start and the end line appear.
std::vector<std::string> TMETsModel::ClosingMessages() const
{
    std::vector<std::string> messages;
    // The last row is the entry row and never an activity.
    const std::size_t count = FRows.size() - 1;
    if (count == 0 || FRows.front().From != "00:00")
        messages.push_back("開始時間が00:00でありません。");
    for (std::size_t i = 0; i + 1 < count; ++i) {
        if (FRows[i].To != FRows[i + 1].From)
            messages.push_back(FRows[i].To + "と、" + FRows[i + 1].From + "との間に時間差があります。");
    }
    if (count == 0 || FRows[count - 1].To != "24:00")
        messages.push_back("終了時間が24:00でありません。");
    return messages;
}

void TMETsModel::SetCurrentRow(int row)
{
    // Called only for its range check, before anything changes.
    Row(row);
    TChangeNotifier::TScope scope(FNotifier);
    FCurrentRow = row;
}

void TMETsModel::SetTitle(int row, const std::string &text)
{
    TMETsRow &r = MutableRow(row);
    CheckRoomFor(row, text);
    TChangeNotifier::TScope scope(FNotifier);
    // The text must be stored before KeepEntryRow runs: that call looks at the stored cells, and
    // the row it may append can move the vector's storage and leave r dangling.
    r.Title = text;
    KeepEntryRow(row);
}

void TMETsModel::SetMETsText(int row, const std::string &text)
{
    TMETsRow &r = MutableRow(row);
    CheckRoomFor(row, text);
    TChangeNotifier::TScope scope(FNotifier);
    r.METs = text;
    KeepEntryRow(row);
    Compute();
}

void TMETsModel::EnterTime(int row, TMETsColumn column, const std::string &typed)
{
    if (column != TMETsColumn::From && column != TMETsColumn::To)
        throw Exception("開始時・終了時の列ではありません。");
    TMETsRow &r = MutableRow(row);
    // Normalizing and the room check come before the cell is touched, so a refused time leaves the
    // old one in place. An empty entry bypasses NormalizeTimeEntry, which would throw on it, and
    // so clears the cell.
    const std::string text = typed.empty() ? std::string() : NormalizeTimeEntry(typed);
    CheckRoomFor(row, text);
    TChangeNotifier::TScope scope(FNotifier);
    (column == TMETsColumn::From ? r.From : r.To) = text;
    KeepEntryRow(row);
    // Only a start time affects the order. KeepEntryRow has already run, so the last row has no
    // start and the sort leaves it where it is.
    if (column == TMETsColumn::From)
        SortByStart();
    Compute();
}

void TMETsModel::InsertActivity(const TMETsBean &bean)
{
    if (!CanChoose(bean))
        throw Exception("「" + bean.Name + "」は分類のため選択できません。");
    // An insertion adds a row just as typing into the entry row does, so the entry row's limit is
    // tested here; "+" is merely some text that is not empty.
    CheckRoomFor(static_cast<int>(FRows.size()), "+");
    TChangeNotifier::TScope scope(FNotifier);
    TMETsRow row;
    row.Title = bean.Name;
    row.METs = ShortestDecimal(bean.METs);
    // The new row goes in front of the current one, so the entry row stays last even when it is
    // the current row. With current row 3 the activity becomes row 3 and the old row 3 becomes row
    // 4, which the increment below follows.
    FRows.insert(FRows.begin() + (FCurrentRow - 1), std::move(row));
    ++FCurrentRow;
    Compute();
}

void TMETsModel::DeleteRow(int row)
{
    Row(row);
    // The entry row cannot be deleted; the request is ignored without an error, so at least one
    // row remains.
    if (row == static_cast<int>(FRows.size()))
        return;
    TChangeNotifier::TScope scope(FNotifier);
    FRows.erase(FRows.begin() + (row - 1));
    // Needed when the current row was the last: with five rows and row 5 current, a deletion
    // brings it to 4.
    FCurrentRow = std::min(FCurrentRow, static_cast<int>(FRows.size()));
    Compute();
}

void TMETsModel::Clear()
{
    TChangeNotifier::TScope scope(FNotifier);
    FRows.assign(1, TMETsRow());
    FCurrentRow = 1;
    Compute();
}

// Takes over only the four typed texts, as they are and in the given order; the hour columns are
// worked out anew by Compute. The entry row is appended here, so rows must hold activities alone.
// The count is checked before the old rows are cleared.
void TMETsModel::ReplaceRows(const std::vector<TMETsRow> &rows)
{
    if (rows.size() > static_cast<std::size_t>(MaxRowCount - 2))
        throw Exception("METsの行数が多すぎます。" + std::to_string(MaxRowCount - 2) + "行までです。");
    TChangeNotifier::TScope scope(FNotifier);
    FRows.clear();
    for (const TMETsRow &r : rows)
        FRows.push_back({r.Title, r.METs, r.From, r.To, {}, {}});
    FRows.emplace_back();
    FCurrentRow = 1;
    Compute();
}

TConnection TMETsModel::OnChanged(std::function<void()> listener)
{
    return FNotifier.Subscribe(std::move(listener));
}

// Turns a typed time into "hh:mm" or throws. One or two digits are hours ("7" gives 07:00), three
// or four are hours and minutes ("730" gives 07:30). With a separator each side is read by itself,
// so "7:5" gives 07:05.
std::string TMETsModel::NormalizeTimeEntry(const std::string &typed)
{
    std::string_view text = typed;
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (IsDigitText(text)) {
        if (text.size() <= 2)
            return FormatTime(text, "0");
        if (text.size() <= 4) {
            const std::string padded = std::string(4 - text.size(), '0') + std::string(text);
            return FormatTime(std::string_view(padded).substr(0, 2), std::string_view(padded).substr(2, 2));
        }
        throw Exception("時間は4桁迄の数値で入力してください");
    }
    // A colon takes precedence over a point. The point only separates: "7.30" is 07:30, not a
    // decimal number of hours.
    std::size_t separator = text.find(':');
    if (separator == std::string_view::npos)
        separator = text.find('.');
    if (separator == std::string_view::npos)
        throw Exception(BadTimeMessage);
    return FormatTime(text.substr(0, separator), text.substr(separator + 1));
}

// Gives the digits to edit for a stored time: "07:30" becomes "0730", which NormalizeTimeEntry
// turns back into the same text. Other text that is not empty starts the edit at "0000".
std::string TMETsModel::TimeEditText(const std::string &cellText)
{
    if (cellText.size() == 5 && cellText[2] == ':')
        return cellText.substr(0, 2) + cellText.substr(3, 2);
    return cellText.empty() ? std::string() : std::string("0000");
}

// An empty text means no time and gives nothing, while a malformed one throws. The texts may come
// unnormalized through ReplaceRows, so the form is checked again here.
std::optional<Currency> TMETsModel::TimeToHours(const std::string &text)
{
    if (text.empty())
        return std::nullopt;
    const std::size_t colon = text.find(':');
    const std::optional<int> hours = colon == std::string::npos ? std::nullopt : TryParseInt(text.substr(0, colon));
    const std::optional<int> minutes = colon == std::string::npos ? std::nullopt : TryParseInt(text.substr(colon + 1));
    if (!hours || !minutes)
        throw Exception("時間が正しく与えられていません。(" + text + ")");
    // Dividing by 60.0 keeps the fraction: "07:30" is 7.5. The limit is tested on the sum, so
    // 24:00 is accepted and 24:01 is not.
    const double value = *hours + *minutes / 60.0;
    if (value < 0 || value > 24)
        throw Exception("1日の範囲内に時間が収まっていません。(" + text + ")");
    return Currency::FromDouble(value);
}

// Throws before a caller changes anything if the text or one more row would not fit the save file.
// Up to 1023 UTF-8 bytes need no conversion, since they cannot become more than 2046 bytes of
// CP932.
void TMETsModel::CheckRoomFor(int row, const std::string &text) const
{
    // The save file reads a value of up to 2047 bytes back whole (a CP932 character is two).
    if (text.size() > 1023) {
        // Stays 0 when the text cannot be encoded, so this length test does not refuse such a
        // text.
        std::size_t bytes = 0;
        try {
            bytes = ToCp932(text).size();
        } catch (const EEncodingError &) {
        }
        if (bytes > 2047)
            throw Exception("入力が長すぎます。保存できるのは 2047 バイト (全角でおよそ 1023 文字) までです。");
    }
    // Text in the entry row makes a row more; the save file holds no more rows than it reads.
    if (row == static_cast<int>(FRows.size()) && !text.empty() && RowCount() >= MaxRowCount)
        throw Exception("METsの行数が多すぎます。" + std::to_string(MaxRowCount - 2) + "行までです。");
}

void TMETsModel::KeepEntryRow(int row)
{
    // Whatever is typed into the entry row makes it an activity, so a fresh entry row follows
    // and the last row stays empty.
    if (row != static_cast<int>(FRows.size()))
        return;
    // Looks at the typed columns only; callers must have stored the new text already.
    const TMETsRow &r = FRows.back();
    if (!r.Title.empty() || !r.METs.empty() || !r.From.empty() || !r.To.empty())
        FRows.emplace_back();
}

// Refills the hour columns and the average, which is METs-hours divided by hours. With 00:00 to
// 12:00 at 1.0 and 12:00 to 24:00 at 2.0 the sum is 12 + 24 = 36 over 24 hours, so 1.5. Every
// command that changes METs, times or the set of rows has to end with it.
void TMETsModel::Compute()
{
    Currency hours;
    Currency sum;
    bool overflow = false;
    for (TMETsRow &row : FRows) {
        // Cleared first, so that a row left out by one of the continues below shows blanks and not
        // its earlier results.
        row.Hours.clear();
        row.METsHours.clear();
        std::optional<Currency> start, end;
        try {
            start = TimeToHours(row.From);
            end = TimeToHours(row.To);
        } catch (const Exception &) {
            continue;   // a time that does not convert leaves the row out, like a missing one
        }
        // A row whose end lies before its start is left out. Equal times count as a duration of
        // zero.
        if (!start || !end || *start > *end)
            continue;
        const Currency duration = *end - *start;
        Currency product;
        try {
            // A METs text that reads as zero still adds its hours to the total and so lowers the
            // average.
            product = ParseCurrencyOrZero(row.METs) * duration;
        } catch (const EMathError &) {
            continue;   // a METs value beyond the range cannot count
        }
        row.Hours = ShortestDecimal(duration);
        row.METsHours = ShortestDecimal(product);
        try {
            hours += duration;
            sum += product;
        } catch (const EMathError &) {
            // The row keeps its own results, but the totals are no longer complete, so the average
            // is left empty.
            overflow = true;
        }
    }
    // The test for hours above zero also prevents a division by zero when no row counted or all
    // durations were zero.
    FAverage = hours > Currency() && !overflow ? ShortestDecimal(sum / hours) : std::string();
}

// Sorts only the rows that have a start time, among the places they already occupy; a row without
// one stays put. Starts of 09:00, blank, 07:00 become 07:00, blank, 09:00.
void TMETsModel::SortByStart()
{
    std::vector<std::size_t> positions;
    std::vector<TMETsRow> timed;
    for (std::size_t i = 0; i < FRows.size(); ++i) {
        if (!FRows[i].From.empty()) {
            positions.push_back(i);
            timed.push_back(FRows[i]);
        }
    }
    // Stable, so that rows with the same start keep their order.
    std::stable_sort(timed.begin(), timed.end(), StartsBefore);
    for (std::size_t k = 0; k < positions.size(); ++k)
        FRows[positions[k]] = std::move(timed[k]);
}

} // namespace mirume
