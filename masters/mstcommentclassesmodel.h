// masters/mstcommentclassesmodel.h — the comment class grid without widgets: one row per class
// and an entry row, and the save key's checks, which refuse to drop a class a comment uses.
#pragma once

// lower layers
#include "core/changenotifier.h"
#include "core/gridcells.h"
#include "model/cdvalue.h"
#include "model/commentbean.h"

// std
#include <functional>
#include <string>

namespace mirume {

class TMstCommentClassesModel
{
public:
    TMstCommentClassesModel();
    // The grid differs from what was loaded: closing without saving loses an edit.
    bool Modified() const;

public: // loading; the comment master must outlive the model
    void SetCommentClasses(const TCdValueList &classes, const TCommentList &comments);

public: // queries; grid rows from 1
    const TGridCells &Cells() const { return FCells; }
    int RowCount() const { return FCells.RowCount(); }
    bool IsEntryRow(int row) const { return row == RowCount() - 1; }

public: // commands
    // Any text in the entry row adds a new entry row.
    void SetCell(int col, int row, const std::string &text);
    bool DeleteRow(int row);
    // Every row between the header and the entry row, empty ones included; the first bad row
    // throws EMasterRowError, a class still used by a comment throws Exception.
    TCdValueList BuildCommentClasses() const;

    [[nodiscard]] TConnection OnChanged(std::function<void()> listener) { return FNotifier.Subscribe(std::move(listener)); }

private:
    TGridCells FCells{2};
    const TCommentList *FComments = nullptr;
    TChangeNotifier FNotifier;
    // What was loaded, for Modified.
    TGridCells FLoaded{2};
};

} // namespace mirume
