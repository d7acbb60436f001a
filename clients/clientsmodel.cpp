// own
#include "clients/clientsmodel.h"

// lower layers
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "core/namesearch.h"

// std
#include <algorithm>

namespace mirume {

// Keeps the client list, the search, the current client and that client's visits in memory in step
// with the register. Commands that store something write to FRegister first, read FClients afresh
// and then run Filter, which rebuilds FShown, picks FCurrent and loads FVisits, before listeners
// are notified. The order matters: FCurrent is an index into FShown, and what Current() and
// VisitAt() return points into vectors that Filter replaces, so ids needed later are copied out
// beforehand. A visit is read from the register again before it is opened or redated, since the
// list may be older than the stored data.
std::string VisitCaption(const std::string &clientName, double date)
{
    std::string caption = clientName;
    if (date != NullDate)
        caption.append(" ").append(FormatShortDate(date));
    return caption;
}

TClientsModel::TClientsModel(TClientRegister &reg, TVisitContext context) : FRegister(reg), FContext(context)
{
    FClients = FRegister.Clients();
    // With nothing to keep, the first client becomes current and its visits are loaded. No
    // notification is needed, as nobody can have subscribed yet.
    Filter(std::nullopt);
}

const TClient *TClientsModel::Current() const
{
    // The pointer leads into FShown, so it holds only until the next Filter.
    return FCurrent >= 0 ? &FShown[static_cast<std::size_t>(FCurrent)] : nullptr;
}

std::string TClientsModel::DeleteQuestion() const
{
    const TClient *c = Current();
    if (!c)
        return {};
    std::string text = "相談者「" + c->Name + "」";
    if (c->VisitCount > 0)
        text.append("と来談 ").append(std::to_string(c->VisitCount)).append(" 件");
    return text.append("を削除しますか？元に戻すことはできません。");
}

// Goes through FClients rather than FShown, so a running search doesn't change the answer. A
// second match ends the loop with none: two clients of the same name and birthday leave the choice
// to the caller.
std::optional<TRowId> TClientsModel::ProposedClient(const TVisitPerson &person) const
{
    std::optional<TRowId> found;
    for (const TClient &c : FClients)
        if (SameClient(c, person)) {
            if (found)
                return std::nullopt;
            found = c.Id;
        }
    return found;
}

// Rebuilds everything that depends on FClients and FSearch, without notifying; the calling command
// does that. It must run after either of them changes, or FCurrent and FVisits would belong to an
// older list.
void TClientsModel::Filter(std::optional<TRowId> keep)
{
    const std::vector<std::string> terms = SearchTerms(FSearch);
    FShown.clear();
    // No terms means no restriction, so an empty search shows every client.
    for (const TClient &c : FClients)
        if (terms.empty() || MatchesTerms(FoldForDishSearch(c.Name), FoldForDishSearch(c.Reading), terms))
            FShown.push_back(c);
    // The first row is the fallback and keep overrides it if that client is still shown. With ids
    // 3, 7, 9 shown, keep 7 gives index 1, while keep 5 leaves index 0. An empty list gives -1.
    FCurrent = FShown.empty() ? -1 : 0;
    if (keep)
        for (std::size_t i = 0; i < FShown.size(); ++i)
            if (FShown[i].Id == *keep)
                FCurrent = static_cast<int>(i);
    LoadVisits();
}

void TClientsModel::LoadVisits()
{
    FVisits = Current() ? FRegister.Visits(Current()->Id) : std::vector<TVisit>{};
}

void TClientsModel::Reload()
{
    TChangeNotifier::TScope scope(FNotifier);
    // The id is copied because Filter clears the vector Current() points into. The same client
    // then stays selected even if its row has moved.
    const std::optional<TRowId> keep = Current() ? std::optional<TRowId>(Current()->Id) : std::nullopt;
    FClients = FRegister.Clients();
    Filter(keep);
    FNotifier.Notify();
}

void TClientsModel::Search(const std::string &text)
{
    TChangeNotifier::TScope scope(FNotifier);
    const std::optional<TRowId> keep = Current() ? std::optional<TRowId>(Current()->Id) : std::nullopt;
    FSearch = text;
    // Works on the clients already loaded; only the visits of the resulting current client are
    // read from the register.
    Filter(keep);
    FNotifier.Notify();
}

void TClientsModel::Select(int index)
{
    // The size is cast to int because -1 compared with an unsigned size would turn into a huge
    // number and be refused. The check comes before any change, so a bad index leaves the
    // selection as it was.
    if (index < -1 || index >= static_cast<int>(FShown.size()))
        throw EListError::IndexOutOfBounds(index);
    TChangeNotifier::TScope scope(FNotifier);
    FCurrent = index;
    LoadVisits();
    FNotifier.Notify();
}

// An id that the search hides or that doesn't exist changes nothing and notifies nobody.
void TClientsModel::SelectClient(TRowId id)
{
    for (std::size_t i = 0; i < FShown.size(); ++i)
        if (FShown[i].Id == id)
            return Select(static_cast<int>(i));
}

void TClientsModel::AddClient(TClient client)
{
    TChangeNotifier::TScope scope(FNotifier);
    // The register fills in client.Id, which Filter needs below to make the new client current.
    FRegister.AddClient(client);
    FClients = FRegister.Clients();
    // A new client the search would hide is shown all the same: the user just made it.
    FSearch.clear();
    Filter(client.Id);
    FNotifier.Notify();
}

void TClientsModel::UpdateClient(TClient client)
{
    // An edit that changes nothing stores nothing: a new version would make another
    // counsellor's next save of this client a conflict with no change behind it.
    const auto same = [&](const TClient &stored) {
        // The version is compared too, so an entry taken from an older load isn't mistaken for an
        // unchanged one and still reaches the register's conflict check.
        return stored.Id == client.Id && stored.Version == client.Version && stored.Name == client.Name &&
               stored.Reading == client.Reading && stored.Birthday == client.Birthday && stored.Sex == client.Sex &&
               stored.Note == client.Note;
    };
    if (std::any_of(FClients.begin(), FClients.end(), same))
        return;
    TChangeNotifier::TScope scope(FNotifier);
    FRegister.UpdateClient(client);
    FClients = FRegister.Clients();
    Filter(client.Id);
    FNotifier.Notify();
}

void TClientsModel::DeleteCurrent()
{
    const TClient *c = Current();
    if (!c)
        return;
    TChangeNotifier::TScope scope(FNotifier);
    // The id and the visits are fetched before the deletion, because FDeletedVisits has to learn
    // the ids of visits that go with their client. c itself is valid only until Filter runs.
    const TRowId id = c->Id;
    const std::vector<TVisit> visits = FRegister.Visits(id);
    FRegister.DeleteClient(*c);
    FDeletedClients.insert(id);
    for (const TVisit &visit : visits)
        FDeletedVisits.insert(visit.Id);
    FClients = FRegister.Clients();
    Filter(std::nullopt);
    FNotifier.Notify();
}

const TVisit &TClientsModel::VisitAt(int visitIndex) const
{
    if (visitIndex < 0 || visitIndex >= static_cast<int>(FVisits.size()))
        throw EListError::IndexOutOfBounds(visitIndex);
    return FVisits[static_cast<std::size_t>(visitIndex)];
}

TVisitOrigin TClientsModel::OpenVisit(int visitIndex) const
{
    const TVisit &listed = VisitAt(visitIndex);
    // The listed visit carries no record, so the whole visit is read here. Its version and date
    // are the current ones, which a later StoreOverVisit is checked against.
    const std::optional<TVisit> visit = FRegister.FindVisit(listed.Id);
    if (!visit)
        throw Exception("この来談はほかの端末で削除されています。");
    const std::optional<TClient> client = FRegister.FindClient(visit->ClientId);
    return {visit->Id, visit->ClientId, visit->Version, visit->Date,
            VisitCaption(client ? client->Name : std::string(), visit->Date), visit->Record};
}

void TClientsModel::ExportVisit(int visitIndex, const std::string &path) const
{
    const TVisitOrigin visit = OpenVisit(visitIndex);
    WriteFileAtomic(path, visit.Record);
}

TVisitOrigin TClientsModel::StoreNewVisit(TRowId clientId, double date, const std::string &record)
{
    const std::optional<TClient> client = FRegister.FindClient(clientId);
    if (!client)
        throw Exception("保存先の相談者はほかの端末で削除されています。");
    TChangeNotifier::TScope scope(FNotifier);
    // The figures are derived before anything is written, so a record that ReadVisit refuses never
    // reaches AddVisit.
    TVisit visit = NewVisit(client->Name, date, record);
    visit.ClientId = clientId;
    FRegister.AddVisit(visit);
    FClients = FRegister.Clients();
    Filter(clientId);
    FNotifier.Notify();
    return {visit.Id, clientId, visit.Version, date, VisitCaption(client->Name, date), record};
}

TVisitOrigin TClientsModel::StoreNewClientVisit(TClient client, double date, const std::string &record)
{
    TChangeNotifier::TScope scope(FNotifier);
    TVisit visit = NewVisit(client.Name, date, record);
    // The client goes in first because the visit needs the id it receives. Both lie in one
    // transaction, so a failing AddVisit takes the client back out as well.
    FRegister.Transaction([&] {
        FRegister.AddClient(client);
        visit.ClientId = client.Id;
        FRegister.AddVisit(visit);
    });
    FClients = FRegister.Clients();
    FSearch.clear();
    Filter(client.Id);
    FNotifier.Notify();
    return {visit.Id, client.Id, visit.Version, date, VisitCaption(client.Name, date), record};
}

TVisit TClientsModel::NewVisit(const std::string &clientName, double date, const std::string &record) const
{
    TVisit visit;
    visit.Date = date;
    visit.Record = record;
    // The caption serves only to name the record to ReadVisit; it isn't stored with the visit.
    visit.Figures = ReadVisit(record, FContext, VisitCaption(clientName, date)).Figures;
    return visit;
}

TVisitOrigin TClientsModel::StoreOverVisit(const TVisitOrigin &origin, const std::string &record)
{
    TChangeNotifier::TScope scope(FNotifier);
    TVisit visit;
    visit.Id = origin.VisitId;
    visit.ClientId = origin.ClientId;
    // The version from when the record was opened goes along, not the newest one. That is what
    // lets the register notice a save made in between.
    visit.Version = origin.Version;
    visit.Date = origin.Date;
    visit.Record = record;
    visit.Figures = ReadVisit(record, FContext, origin.Caption).Figures;
    FRegister.UpdateVisit(visit);
    FClients = FRegister.Clients();
    Filter(origin.ClientId);
    FNotifier.Notify();
    TVisitOrigin stored = origin;
    // UpdateVisit has moved visit.Version on. The caller must go on with this returned origin,
    // since the old version would make its next save a conflict.
    stored.Version = visit.Version;
    stored.Record = record;
    // The date may have been changed since the record was opened: the caption says the one stored.
    if (const std::optional<TClient> client = FRegister.FindClient(origin.ClientId))
        stored.Caption = VisitCaption(client->Name, origin.Date);
    return stored;
}

void TClientsModel::ChangeVisitDate(int visitIndex, double date)
{
    TVisit visit = *FRegister.FindVisit(VisitAt(visitIndex).Id);
    // The list's version is compared with the stored one, so a date isn't changed on the strength
    // of an outdated row.
    if (visit.Version != VisitAt(visitIndex).Version)
        throw EVersionConflict("この来談は、一覧を読み込んだ後に " + visit.ChangedBy +
                                   " が保存しています。上書きはしていません。一覧を読み直してください。",
                               visit.ChangedBy, visit.ChangedAt, false);
    if (visit.Date == date)
        return;
    TChangeNotifier::TScope scope(FNotifier);
    visit.Date = date;
    FRegister.UpdateVisit(visit);
    // Noted after UpdateVisit, when visit.Version is the new one. Reload then refreshes the list
    // and sends the notification.
    FStoredHere[visit.Id] = {visit.Version, visit.Date};
    Reload();
}

std::optional<TClientsModel::TVisitStamp> TClientsModel::StoredHere(TRowId visitId) const
{
    const auto found = FStoredHere.find(visitId);
    if (found == FStoredHere.end())
        return std::nullopt;
    return found->second;
}

void TClientsModel::DeleteVisit(int visitIndex)
{
    TChangeNotifier::TScope scope(FNotifier);
    // Copied first, because Reload replaces the vector that VisitAt refers into.
    const TRowId id = VisitAt(visitIndex).Id;
    FRegister.DeleteVisit(VisitAt(visitIndex));
    FDeletedVisits.insert(id);
    Reload();
}

std::optional<TImportResult> TClientsModel::CommitImport(const TImportPlan &plan, const TImportProgress &progress)
{
    TChangeNotifier::TScope scope(FNotifier);
    // The qualified name is needed: a plain CommitImport would find this member function. The
    // reload follows even when the import was cancelled and the result is none.
    const std::optional<TImportResult> result = mirume::CommitImport(FRegister, plan, progress);
    Reload();
    return result;
}

TConnection TClientsModel::OnChanged(std::function<void()> listener) { return FNotifier.Subscribe(std::move(listener)); }

} // namespace mirume
