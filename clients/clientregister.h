// clients/clientregister.h — the client register: clients and their visits in an SQL
// database, an SQLite file in the data folder by default or a clinic's PostgreSQL server,
// through Qt SQL with the same schema and statements. A visit's save-file text is the one
// source of the visit; its figures are derived from it when it is stored. Every row carries a
// version: saving over a row someone else changed since it was read is refused. Widget-free:
// the window, the command line and the tests use it alike.
#pragma once

// own
#include "clients/visitreading.h"

// lower layers
#include "core/datenum.h"
#include "core/exceptions.h"

// std
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirume {

using TRowId = std::int64_t;

// Where the register lives. Database empty: the SQLite file ClientsFileName in DataFolder;
// "postgresql://…" (or "postgres://…"): a libpq connection URI; anything else: the path of an
// SQLite file (a register backup). User names who saves, in the refusal others get; empty
// takes the login name and the host.
struct TRegisterOptions
{
    std::string Database;
    std::string DataFolder;
    std::string User;
};

inline constexpr const char *ClientsFileName = "clients.sqlite";

// The location a TRegisterOptions names, checked before anything connects. A URI with a
// password, a malformed URI or an unknown parameter throws Exception: passwords come from
// libpq's password file or a service file, never from the settings.
struct TRegisterLocation
{
    bool Server = false;
    std::string File;                                   // SQLite
    std::map<std::string, std::string> Parameters;      // libpq keywords: host, port, dbname, user, …
    std::string Display() const;                         // for messages: the file, or host and database
};
TRegisterLocation ParseRegisterLocation(const TRegisterOptions &options);
// The setting of a clinic's shared register: empty (the data folder's file) or a server URI
// ParseRegisterLocation accepts; anything else throws Exception with a Japanese message.
void CheckClinicDatabase(const std::string &uri);

struct TClient
{
    TRowId Id = 0;
    std::string Name, Reading;
    double Birthday = NullDate;   // day number; NullDate when unknown
    int Sex = 0;                  // 0 unknown, 1 男, 2 女
    std::string Note;
    std::int64_t Version = 0;
    std::string ChangedBy, ChangedAt;   // who saved the row last, and when (UTC, ISO 8601)
    // Read with the list, not stored.
    int VisitCount = 0;
    double LastVisit = NullDate;
};

struct TVisit
{
    TRowId Id = 0;
    TRowId ClientId = 0;
    double Date = NullDate;   // day number of the visit
    std::string Record;       // the save file's bytes (CP932), exactly as a .mls file holds them
    TVisitFigures Figures;
    std::int64_t Version = 0;
    std::string ChangedBy, ChangedAt;
};

// Saving over a row that changed (or went) since it was read.
class EVersionConflict : public Exception
{
public:
    EVersionConflict(std::string message, std::string newerBy, std::string newerAt, bool deleted);
    const std::string &NewerBy() const noexcept { return FNewerBy; }
    const std::string &NewerAt() const noexcept { return FNewerAt; }
    bool Deleted() const noexcept { return FDeleted; }

private:
    std::string FNewerBy, FNewerAt;
    bool FDeleted;
};

// A name (not only blanks) and a sex of 0, 1 or 2; Exception with a Japanese message otherwise.
void CheckClientFields(const TClient &client);

// The same name, blanks of either width ignored ("見本 花子", "見本　花子", "見本花子"); a name of
// blanks only is nobody's.
bool SameClientName(const std::string &a, const std::string &b);

// The same name (as above) and the same birthday: the rule by which an imported or saved record
// finds its client.
bool SameClient(const TClient &client, const TVisitPerson &person);

class TClientRegister
{
public:
    // Connects and brings the schema to the current version (in one transaction). A file
    // that is no register, a database of a newer program, a server that cannot be reached
    // throw Exception with a Japanese message; nothing is changed then. The SQLite file is
    // created with the data folder's permissions.
    explicit TClientRegister(const TRegisterOptions &options);
    ~TClientRegister();
    TClientRegister(const TClientRegister &) = delete;
    TClientRegister &operator=(const TClientRegister &) = delete;

    static int CurrentSchemaVersion();

public: // queries
    const TRegisterLocation &Location() const { return FLocation; }
    const std::string &User() const { return FUser; }
    int SchemaVersion() const;
    // Every client with its visit count and last visit date, by reading, then name, then number.
    std::vector<TClient> Clients() const;
    std::optional<TClient> FindClient(TRowId id) const;
    // The visits of a client by date, then number; records only when asked for (a list of
    // many visits does not need them).
    std::vector<TVisit> Visits(TRowId clientId, bool withRecords = false) const;
    std::optional<TVisit> FindVisit(TRowId visitId) const;   // with its record
    int VisitCount() const;

public: // commands; each runs in its own transaction unless inside Transaction()
    // Sets Id, Version, ChangedBy and ChangedAt of the row.
    void AddClient(TClient &client);
    // EVersionConflict when the stored row is not the version read.
    void UpdateClient(TClient &client);
    // The client and all its visits; EVersionConflict as for Update.
    void DeleteClient(const TClient &client);
    // The figures are taken as given: ReadVisit made them from the record.
    void AddVisit(TVisit &visit);
    // A new record (and figures) or date over a stored visit; EVersionConflict as above.
    void UpdateVisit(TVisit &visit);
    void DeleteVisit(const TVisit &visit);
    // Runs work in one transaction: everything it stored stays, or nothing when it throws.
    void Transaction(const std::function<void()> &work);
    // A copy of the whole register as a new SQLite file at path, read in one transaction so
    // it is consistent while others save; written beside path and renamed into place.
    void Backup(const std::string &path) const;

private:
    class TImpl;
    std::unique_ptr<TImpl> FImpl;
    TRegisterLocation FLocation;
    std::string FUser;
};

} // namespace mirume
