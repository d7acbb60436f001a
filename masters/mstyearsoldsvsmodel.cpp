// own
#include "masters/mstyearsoldsvsmodel.h"

// lower layers
#include "core/numberformat.h"

// std
#include <algorithm>
#include <optional>

namespace mirume {

// Holds the serving table as text cells and turns it into checked entries. Row 0 is the header,
// data rows follow, and an empty row at the end takes new input. Every change rebuilds the band
// texts before listeners are notified, so they see energies and bands that agree. A changed energy
// only marks a sort as pending; rows move when Resort is called, either by the owner after the
// edit or by Check.
TMstYearsOldSvsModel::TMstYearsOldSvsModel()
{
    FCells.SetRowCount(2);
}

std::string TMstYearsOldSvsModel::HeaderCaption(int col)
{
    static const char *const captions[svcol::Count] = {"エネルギー",  "",           "Sv1 [主食]", "Sv2 [副菜]",
                                                       "Sv3 [主菜]", "Sv4 [牛乳･乳製品]", "Sv5 [果物]"};
    return col >= 0 && col < svcol::Count ? captions[col] : "";
}

void TMstYearsOldSvsModel::LoadEntries(const TYearsOldServList &entries)
{
    TChangeNotifier::TScope scope(FNotifier);
    // Emptied first so that no old text survives, above all in the last row, which must be blank.
    // Three entries then give five rows: header, three data rows and the blank one.
    FCells.SetRowCount(0);
    FCells.SetRowCount(static_cast<int>(entries.size()) + 2);
    int row = 1;
    for (const auto &entry : entries) {
        std::vector<std::string> cells(svcol::Count);
        cells[svcol::Energy] = ShortestDecimal(entry->FEnergy);
        for (int k = 0; k < SvCount; ++k)
            cells[static_cast<std::size_t>(svcol::FirstSv + k)] = std::to_string(entry->FSvs[static_cast<std::size_t>(k)]);
        FCells.SetRow(row++, std::move(cells));
    }
    FResortPending = false;
    RefreshBands();
    FNotifier.Notify();
    // Copied after the bands are filled in, because Modified compares whole cells, the band column
    // included.
    FLoaded = FCells;
}

// Each band ends where the next row's energy begins. With 0, 1400 and 2000 in rows 1 to 3, row 1
// reads up to 1400, row 2 up to 2000, row 3 has no upper limit and the blank row 4 gets no text.
void TMstYearsOldSvsModel::RefreshBands()
{
    const int last = RowCount() - 2;   // the last entry row
    for (int row = 1; row < RowCount(); ++row) {
        std::string band;
        if (row == last)
            band = "kcal以上";
        else if (row < last)
            band = "kcal以上、" + FCells.Text(svcol::Energy, row + 1) + "kcal未満";
        FCells.SetText(svcol::Band, row, band);
    }
}

void TMstYearsOldSvsModel::SetCell(int col, int row, const std::string &text)
{
    if (row < 1 || row >= RowCount() || col < 0 || col >= svcol::Count || col == svcol::Band ||
        FCells.Text(col, row) == text)
        return;
    TChangeNotifier::TScope scope(FNotifier);
    FCells.SetText(col, row, text);
    // Typing into the blank last row turns it into data, so a new blank row is added. This must
    // happen before RefreshBands, which finds the last data row from the row count.
    if (IsEntryRow(row) && !text.empty())
        FCells.SetRowCount(RowCount() + 1);
    // Rows are not moved here, since the caller may still be in the middle of an edit; serving
    // counts do not affect the order.
    if (col == svcol::Energy)
        FResortPending = true;
    RefreshBands();
    FNotifier.Notify();
}

// Sorts only rows that have an energy, and only among the places they hold; a row with a blank
// energy stays put. Energies 2000, blank, 0 become 0, blank, 2000.
void TMstYearsOldSvsModel::Resort()
{
    TChangeNotifier::TScope scope(FNotifier);
    // Cleared before notifying; a listener that still saw it set would post another sort after
    // every sort.
    FResortPending = false;
    std::vector<int> positions;
    std::vector<std::vector<std::string>> rows;
    for (int row = 1; row < RowCount(); ++row) {
        if (!FCells.Text(svcol::Energy, row).empty()) {
            positions.push_back(row);
            rows.push_back(FCells.Row(row));
        }
    }
    // Energies that cannot be read come before all numbers and count as equal to each other, which
    // keeps the ordering consistent. Being stable, the sort leaves equal energies in the order
    // typed.
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        const auto x = TryParseCurrency(a[svcol::Energy]);
        const auto y = TryParseCurrency(b[svcol::Energy]);
        if (!x || !y)
            return !x && y;
        return *x < *y;
    });
    for (std::size_t i = 0; i < positions.size(); ++i)
        FCells.SetRow(positions[i], std::move(rows[i]));
    RefreshBands();
    FNotifier.Notify();
}

bool TMstYearsOldSvsModel::DeleteRow(int row)
{
    // The blank input row cannot be deleted, so there is always a place to type a new entry.
    if (row < 1 || row >= RowCount() || IsEntryRow(row))
        return false;
    TChangeNotifier::TScope scope(FNotifier);
    FCells.DeleteRow(row);
    // Deleting 1400 from 0, 1400, 2000 makes the first band end at 2000.
    RefreshBands();
    FNotifier.Notify();
    return true;
}

TSvCheck TMstYearsOldSvsModel::Check()
{
    // Sorting first puts equal energies next to each other, so comparing each row with the one
    // before finds duplicates.
    Resort();
    TSvCheck check;
    const int last = RowCount() - 2;
    std::optional<Currency> previous;
    for (int row = 1; row <= last; ++row) {
        const std::string n = std::to_string(row);
        // A blank or unreadable energy becomes -1, which fails the zero rule of row 1 and the
        // above-zero rule of later rows.
        const Currency energy = TryParseCurrency(FCells.Text(svcol::Energy, row)).value_or(Currency(-1));
        if (row == 1 && energy != Currency())
            check.FProblems.push_back("1行目: 先頭行のカロリー指定は「0」でなくてはなりません。");
        if (row > 1) {
            if (previous && energy == *previous)
                check.FProblems.push_back(n + "行目: 同一カロリー値を複数行に指定することはできません。");
            if (energy <= Currency())
                check.FProblems.push_back(n + "行目: カロリー指定にゼロ以下は指定できません。");
        }
        previous = energy;
        auto entry = std::make_unique<TYearsOldServBean>();
        entry->FEnergy = energy;
        for (int k = 1; k <= SvCount; ++k) {
            const auto sv = TryParseInt(FCells.Text(svcol::FirstSv + k - 1, row));
            if (!sv)
                check.FProblems.push_back(n + "行目: Sv" + std::to_string(k) + "数は正の整数でなくてはなりません。");
            else if (*sv < 1)
                check.FProblems.push_back(n + "行目: Sv" + std::to_string(k) + "数指定にゼロ以下は指定できません。");
            // An unreadable count is stored as 0 and the entry is still added, so the entries are
            // usable only when the problem list is empty.
            entry->FSvs[static_cast<std::size_t>(k - 1)] = sv.value_or(0);
        }
        check.FEntries.push_back(std::move(entry));
    }
    // Only the header and the blank row are left, so the loop above did not run.
    if (last < 1)
        check.FProblems.push_back("最低1行はデータが必要です");
    std::stable_sort(check.FEntries.begin(), check.FEntries.end(),
                     [](const auto &a, const auto &b) { return a->FEnergy < b->FEnergy; });
    return check;
}

bool TMstYearsOldSvsModel::Modified() const
{
    // Compares with the loaded cells, so an edit typed back to its old text no longer counts.
    return FCells != FLoaded;
}

} // namespace mirume
