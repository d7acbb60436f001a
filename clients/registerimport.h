// clients/registerimport.h — save files brought into the register: each file read and
// diagnosed first (a plan the user may still change: the visit date, whose visit it is), then
// stored in one transaction, so a cancelled or killed import leaves nothing half stored.
#pragma once

// own
#include "clients/clientregister.h"

// std
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mirume {

struct TImportItem
{
    std::string Path;
    std::string Record;            // the file's bytes
    TVisitReading Reading;
    double Date = NullDate;        // the file's modification day until the user changes it
    std::optional<TRowId> Client;  // the client whose name and birthday match; none: a new one
};

struct TImportFailure
{
    std::string Path;
    std::string Message;
};

struct TImportPlan
{
    std::vector<TImportItem> Items;
    std::vector<TImportFailure> Failures;   // files that could not be read, with the reason
};

// Called after each step with the steps done and the total; returning false cancels.
using TImportProgress = std::function<bool(int done, int total)>;

// The .mls files of a folder (by name, not its sub-folders), or the files given; a folder
// among files is expanded the same way. A path that does not exist throws Exception.
std::vector<std::string> ImportFiles(const std::vector<std::string> &paths);

// Reads every file: failures are listed, not thrown. Cancelled: nullopt.
std::optional<TImportPlan> PlanImport(const std::vector<std::string> &files, const TVisitContext &context,
                                      const std::vector<TClient> &clients, const TImportProgress &progress = {});

struct TImportResult
{
    int Visits = 0;
    int NewClients = 0;
    std::vector<TImportFailure> AlreadyStored;   // items not stored again, each with the reason
};

// Stores the plan in one transaction: a visit per item, a new client for items without one
// (items of the same new person share it). An item whose client already has a visit of the
// same day with the same save file (stored before, or earlier in this plan) is not stored
// again but listed. Cancelled or failed: nothing stays, and a cancel returns nullopt.
std::optional<TImportResult> CommitImport(TClientRegister &reg, const TImportPlan &plan,
                                          const TImportProgress &progress = {});

} // namespace mirume
