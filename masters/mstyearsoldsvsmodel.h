// masters/mstyearsoldsvsmodel.h — the SV master grid without widgets: one row per energy band
// with its five target servings, the band texts, the re-sort by energy, and the save check
// that lists every problem at once.
#pragma once

// lower layers
#include "core/changenotifier.h"
#include "core/gridcells.h"
#include "model/yearsoldservbean.h"

// std
#include <functional>
#include <string>
#include <vector>

namespace mirume {

namespace svcol {
inline constexpr int Energy = 0, Band = 1, FirstSv = 2, Count = 7;
} // namespace svcol

// What the save key found: every problem, one line each, and the entries sorted by energy.
struct TSvCheck
{
    std::vector<std::string> FProblems;
    TYearsOldServList FEntries;
};

class TMstYearsOldSvsModel
{
public:
    TMstYearsOldSvsModel();
    // The grid differs from what was loaded: closing without saving loses an edit.
    bool Modified() const;

public: // loading
    void LoadEntries(const TYearsOldServList &entries);

public: // queries; grid rows from 1
    const TGridCells &Cells() const { return FCells; }
    int RowCount() const { return FCells.RowCount(); }
    bool IsEntryRow(int row) const { return row == RowCount() - 1; }
    static std::string HeaderCaption(int col);
    // True after an energy changed until Resort ran; the window runs it once its edit is over.
    bool ResortPending() const { return FResortPending; }

public: // commands
    // Text in the entry row (outside the band column) adds an entry row; an energy asks for a
    // re-sort and renews the band texts around it.
    void SetCell(int col, int row, const std::string &text);
    // Rows with an energy in order of its value (texts that are not numbers first); rows
    // without one keep their place.
    void Resort();
    bool DeleteRow(int row);
    // Re-sorts first, so the messages name rows as they will be seen, then checks every row.
    TSvCheck Check();

    [[nodiscard]] TConnection OnChanged(std::function<void()> listener) { return FNotifier.Subscribe(std::move(listener)); }

private:
    void RefreshBands();

    TGridCells FCells{svcol::Count};
    bool FResortPending = false;
    TChangeNotifier FNotifier;
    // What was loaded, for Modified.
    TGridCells FLoaded{svcol::Count};
};

} // namespace mirume
