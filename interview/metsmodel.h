// interview/metsmodel.h — the day's activities of the METs interview and the average METs per
// hour over them, with the activity master they are chosen from. No widget: the METs window
// binds its tree and grid to it, the save file and the media commands read and write the rows.
#pragma once

// lower layers
#include "core/changenotifier.h"
#include "core/currency.h"

// std
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirume {

// One node of the activity master: a category (METs 0, cannot be chosen) or an activity.
struct TMETsBean
{
    std::string Name;   // UTF-8
    Currency METs;
    int Level = 0;      // 0 for a top node; a child of the nearest preceding node one level up
    int Parent = -1;    // index of that node in the list, -1 for a top node
};

// The name, with " 【3.5】" after it when METs is not 0.
std::string METsNodeCaption(const TMETsBean &bean);

// Appends every node of METsMaster.txt (CP932; "level)name" or "level)name:METs" per line,
// lines blank after trimming skipped). A level more than one deeper than the line before (or
// below 0) throws "正しい階層値でありません。[<line>:<name>]"; a level or METs that is not a number,
// or a line that is not CP932, throws with "METsマスタの<line>行め: " in front. Lines from 1;
// nodes read before the bad line stay. A node without children and without a METs value
// above 0 throws naming its line; so does a file without any node. A file that cannot be
// opened throws EInOutError.
void LoadMETsMaster(const std::string &path, std::vector<TMETsBean> &beans);
void ParseMETsMaster(std::string_view cp932Text, std::vector<TMETsBean> &beans);

// The texts of one grid row; the last two are computed.
struct TMETsRow
{
    std::string Title;       // 内容
    std::string METs;        // METs値
    std::string From;        // 開始時, "hh:mm"
    std::string To;          // 終了時
    std::string Hours;       // 時間[時], shortest decimal or empty
    std::string METsHours;   // METs･時
    friend bool operator==(const TMETsRow &, const TMETsRow &) = default;
};

enum class TMETsColumn : int { Title = 0, METs = 1, From = 2, To = 3, Hours = 4, METsHours = 5 };

class TMETsModel
{
public:
    // Grid rows count the header row 0; rows 1 … RowCount() - 1 hold activities, the last one
    // always empty for a new entry. More rows than this are refused from a save file.
    static constexpr int MaxRowCount = 10000;

    // Header and one empty row; the current row is 1.
    TMETsModel();

public: // the master
    const std::vector<TMETsBean> &Beans() const { return FBeans; }
    // Replaces the nodes by the file's; on failure the nodes read so far stay and it throws.
    void LoadMaster(const std::string &path);
    void SetBeans(std::vector<TMETsBean> beans);
    // Only activities with METs above 0 can be chosen.
    static bool CanChoose(const TMETsBean &bean) { return bean.METs > Currency(); }

public: // queries
    // Header row included, entry row included: what the save file stores as RowCount.
    int RowCount() const { return static_cast<int>(FRows.size()) + 1; }
    // Row 1 … RowCount() - 1; EListError outside.
    const TMETsRow &Row(int row) const;
    const std::string &CellText(int row, TMETsColumn column) const;
    int CurrentRow() const { return FCurrentRow; }
    // The average METs per hour over the hours the rows cover, shortest decimal; empty when
    // no row covers any time.
    const std::string &AverageText() const { return FAverage; }
    // The lines the closing check lists, in order; empty when the window may close at once.
    std::vector<std::string> ClosingMessages() const;

public: // commands
    void SetCurrentRow(int row);   // 1 … RowCount() - 1, EListError outside
    // The typed texts of columns 0 and 1. Anything entered into the last row adds a new empty
    // last row. A METs change recomputes.
    void SetTitle(int row, const std::string &text);
    void SetMETsText(int row, const std::string &text);
    // A time typed into column 2 or 3: normalised by NormalizeTimeEntry; an empty text empties
    // the cell. On a bad time the cell keeps its text and the message is thrown. Recomputes;
    // a start time also re-sorts the rows.
    void EnterTime(int row, TMETsColumn column, const std::string &typed);
    // Inserts the chosen activity before the current row, which moves down with it. A node
    // that cannot be chosen throws Exception and changes nothing.
    void InsertActivity(const TMETsBean &bean);
    // Deletes the row unless it is the last (entry) row; then recomputes. EListError outside.
    void DeleteRow(int row);
    // Header and one empty row again.
    void Clear();
    // The save file's rows 1 … RowCount - 2, each title, METs, from and to as stored (not
    // normalised); an empty entry row is added and the sums recomputed. More than
    // MaxRowCount - 2 rows throws and changes nothing.
    void ReplaceRows(const std::vector<TMETsRow> &rows);

    // Called once after every command that changed something, also when it then threw.
    [[nodiscard]] TConnection OnChanged(std::function<void()> listener);

public: // the rules behind the commands, open to the window and the tests
    // "7" → "07:00", "730" → "07:30", "7.5" → "07:05", "9:3" → "09:03". Throws Exception
    // "時間は4桁迄の数値で入力してください" for five or more digits and "時間が正しく入力されていません。"
    // for any other text or an hour outside 0..24, a minute outside 0..59.
    static std::string NormalizeTimeEntry(const std::string &typed);
    // What the cell editor shows: "07:30" as "0730", another non-empty text as "0000".
    static std::string TimeEditText(const std::string &cellText);
    // Hours of "hh:mm" as Currency; nothing for an empty text. Throws Exception
    // "時間が正しく与えられていません。(<text>)" without ":" or with parts that are not integers,
    // and "1日の範囲内に時間が収まっていません。(<text>)" outside 0..24 hours.
    static std::optional<Currency> TimeToHours(const std::string &text);

private:
    TMETsRow &MutableRow(int row);
    void KeepEntryRow(int row);
    // Exception, before anything changes, when text typed into row would need a row beyond
    // MaxRowCount, or is longer than a save file holds.
    void CheckRoomFor(int row, const std::string &text) const;
    void Compute();
    void SortByStart();

    std::vector<TMETsBean> FBeans;
    std::vector<TMETsRow> FRows;   // grid rows 1 … RowCount() - 1
    int FCurrentRow = 1;
    std::string FAverage;
    TChangeNotifier FNotifier;
};

} // namespace mirume
