// clients/clientsmodel.h — what the 相談者 window shows and does, without a widget: the client
// list with its search (name and reading, kana and width folded), the selected client's
// visits, adding, editing and deleting clients, and a visit opened as a record or stored from
// one. The window binds to it; the tests drive it alike.
#pragma once

// own
#include "clients/clientregister.h"
#include "clients/registerimport.h"

// lower layers
#include "core/changenotifier.h"

// std
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <optional>
#include <string>
#include <vector>

namespace mirume {

// Where the record of the main window came from when it came from the register: the visit
// and the version it had, so saving over it can be refused when someone saved in between.
struct TVisitOrigin
{
    TRowId VisitId = 0;
    TRowId ClientId = 0;
    std::int64_t Version = 0;
    double Date = NullDate;
    std::string Caption;   // "見本 花子 2026/12/10": the window title names the record by it
    std::string Record;    // the bytes as stored, which a save over the visit starts from
};

// "見本 花子 2026/12/10"
std::string VisitCaption(const std::string &clientName, double date);

class TClientsModel
{
public:
    // The register and the masters outlive the model.
    TClientsModel(TClientRegister &reg, TVisitContext context);

public: // queries
    TClientRegister &Register() { return FRegister; }
    const TVisitContext &Context() const { return FContext; }
    const std::string &SearchText() const { return FSearch; }
    // The clients the search lets through, in the register's order.
    const std::vector<TClient> &Shown() const { return FShown; }
    int CurrentIndex() const { return FCurrent; }   // in Shown(), -1 for none
    const TClient *Current() const;
    // The current client's visits by date, without their records.
    const std::vector<TVisit> &Visits() const { return FVisits; }
    int ClientCount() const { return static_cast<int>(FClients.size()); }
    const std::vector<TClient> &AllClients() const { return FClients; }
    // "相談者「見本 花子」と来談 2 件を削除しますか？"
    std::string DeleteQuestion() const;
    // The client a record of this person belongs to: same name and birthday; none when no
    // client or more than one matches.
    std::optional<TRowId> ProposedClient(const TVisitPerson &person) const;

public: // commands: each notifies once
    void Reload();
    void Search(const std::string &text);
    // -1 selects none; an index outside the list throws EListError.
    void Select(int index);
    void SelectClient(TRowId id);
    void AddClient(TClient client);      // becomes the current client
    // EVersionConflict when someone saved it meanwhile; the client as stored stores nothing.
    void UpdateClient(TClient client);
    void DeleteCurrent();
    // The visit's record and where it came from, for the main window to open.
    TVisitOrigin OpenVisit(int visitIndex) const;
    void ExportVisit(int visitIndex, const std::string &path) const;
    // The record as a new visit of a client, its figures derived from the bytes.
    TVisitOrigin StoreNewVisit(TRowId clientId, double date, const std::string &record);
    // A new client with the record as its first visit, stored together or not at all (a
    // record that cannot be read or diagnosed leaves no client without visits); the client
    // becomes the current one.
    TVisitOrigin StoreNewClientVisit(TClient client, double date, const std::string &record);
    // The record over the visit it was opened from; EVersionConflict when the visit changed
    // or went since, and nothing is stored then.
    TVisitOrigin StoreOverVisit(const TVisitOrigin &origin, const std::string &record);
    // The visit's date changed (the same record); the date it has stores nothing.
    void ChangeVisitDate(int visitIndex, double date);
    // The version and date this model last stored for a visit (a date changed here); none
    // when it stored none. A record opened from the visit follows them, so saving it back is
    // no conflict with the user's own change.
    struct TVisitStamp
    {
        std::int64_t Version = 0;
        double Date = 0;
    };
    std::optional<TVisitStamp> StoredHere(TRowId visitId) const;
    // The visit or the client was deleted through this model (a refusal then says so rather
    // than naming another terminal).
    bool VisitDeletedHere(TRowId visitId) const { return FDeletedVisits.count(visitId) > 0; }
    bool ClientDeletedHere(TRowId clientId) const { return FDeletedClients.count(clientId) > 0; }
    void DeleteVisit(int visitIndex);
    std::optional<TImportResult> CommitImport(const TImportPlan &plan, const TImportProgress &progress = {});

    [[nodiscard]] TConnection OnChanged(std::function<void()> listener);

private:
    void Filter(std::optional<TRowId> keep);
    void LoadVisits();
    const TVisit &VisitAt(int visitIndex) const;
    // A visit of the record on date with its figures derived, not yet stored.
    TVisit NewVisit(const std::string &clientName, double date, const std::string &record) const;

    TClientRegister &FRegister;
    TVisitContext FContext;
    TChangeNotifier FNotifier;
    std::vector<TClient> FClients;
    std::vector<TClient> FShown;
    std::vector<TVisit> FVisits;
    std::map<TRowId, TVisitStamp> FStoredHere;
    std::set<TRowId> FDeletedVisits, FDeletedClients;
    std::string FSearch;
    int FCurrent = -1;
};

} // namespace mirume
