// own
#include "clients/clientregister.h"

// lower layers
#include "core/fileutils.h"

// Qt
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

// std
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirume {

namespace {

// Keeps clients and their visits in an SQLite file or a PostgreSQL database through Qt SQL. The
// options are first parsed into a location, then the constructor opens a uniquely named connection
// and brings the schema up to date within one transaction. Later calls prepare statements on that
// connection by name, and writes run through a nestable transaction helper. Rows carry a version
// number, and an update or delete that finds another number throws a conflict instead of
// overwriting. Column lists, bound values and read positions share one order, so they have to
// change together. A backup copies the rows into a new SQLite file and then renames it into place.
QString Q(const std::string &text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
std::string U(const QString &text) { return text.toStdString(); }

// ---- location ------------------------------------------------------------------------

std::string PercentDecoded(const std::string &text, const std::string &uri)
{
    // Each % must be followed by two hexadecimal digits, which become one byte: "a%20b" gives "a
    // b". A text ending in "%4" fails the length test and throws. The uri argument only serves the
    // message.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
            throw Exception("接続先「" + uri + "」の % の後に 16 進数 2 桁がありません。");
        out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
        i += 2;
    }
    return out;
}

// The libpq keywords a URI may set; the password is left out on purpose.
bool KnownParameter(const std::string &key)
{
    // Keys are compared exactly, case included. ParseServerUri refuses a query key that is not
    // listed here.
    static const char *const keys[] = {"host", "hostaddr", "port", "dbname", "user", "passfile", "service",
                                       "connect_timeout", "sslmode", "sslcert", "sslkey", "sslrootcert",
                                       "application_name", "options", "target_session_attrs", "gssencmode"};
    for (const char *k : keys)
        if (key == k)
            return true;
    return false;
}

TRegisterLocation ParseServerUri(const std::string &uri, std::size_t schemeLength)
{
    // Built up front because two places refuse a password: the user part before the @ and the
    // query key "password".
    const std::string noPassword = "接続先「" + uri +
                                   "」にパスワードは書けません。パスワードは ~/.pgpass（パスワードファイル）か"
                                   "サービスファイルに置いてください。";
    TRegisterLocation location;
    location.Server = true;
    std::string rest = uri.substr(schemeLength);
    std::string query;
    // The pieces are cut off from the right end inwards: first the query at ?, then the database
    // name at /, then the user at @. For "db:5433/reg?sslmode=require" this leaves "db:5433" in
    // rest, "reg" in path and "sslmode=require" in query. Cutting in another order would let a /
    // or @ inside the query split the host.
    if (const std::size_t q = rest.find('?'); q != std::string::npos) {
        query = rest.substr(q + 1);
        rest.resize(q);
    }
    std::string path;
    if (const std::size_t slash = rest.find('/'); slash != std::string::npos) {
        path = rest.substr(slash + 1);
        rest.resize(slash);
    }
    if (const std::size_t at = rest.rfind('@'); at != std::string::npos) {
        const std::string userInfo = rest.substr(0, at);
        rest = rest.substr(at + 1);
        // Tested before decoding, so only a literal colon counts as the start of a password; one
        // written as %3A belongs to the user name.
        if (userInfo.find(':') != std::string::npos)
            throw Exception(noPassword);
        if (!userInfo.empty())
            location.Parameters["user"] = PercentDecoded(userInfo, uri);
    }
    if (!rest.empty()) {
        std::string host = rest;
        // The last colon starts the port unless a ] follows it, since then it lies inside a
        // bracketed IPv6 host. "[a::b]:5433" gives port 5433, while "[a::b]" gives none. The
        // brackets themselves are stripped just below.
        const std::size_t colon = host.rfind(':');
        if (colon != std::string::npos && host.find(']', colon) == std::string::npos) {
            location.Parameters["port"] = PercentDecoded(host.substr(colon + 1), uri);
            host.resize(colon);
        }
        if (host.size() > 1 && host.front() == '[' && host.back() == ']')
            host = host.substr(1, host.size() - 2);
        if (!host.empty())
            location.Parameters["host"] = PercentDecoded(host, uri);
    }
    if (!path.empty())
        location.Parameters["dbname"] = PercentDecoded(path, uri);
    std::size_t start = 0;
    // Walks the pairs between & signs. Empty pairs, as in "a=1&&b=2", are skipped; a pair without
    // = is an error.
    while (start < query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string pair = query.substr(start, end - start);
        start = end + 1;
        if (pair.empty())
            continue;
        const std::size_t eq = pair.find('=');
        if (eq == std::string::npos)
            throw Exception("接続先「" + uri + "」の「" + pair + "」に = がありません。");
        const std::string key = PercentDecoded(pair.substr(0, eq), uri);
        const std::string value = PercentDecoded(pair.substr(eq + 1), uri);
        if (key == "password")
            throw Exception(noPassword);
        if (!KnownParameter(key))
            throw Exception("接続先「" + uri + "」の「" + key + "」は使えない指定です。");
        // Written after the host, port, user and database of the address part, so a query key of
        // the same name replaces them, and the last of several equal keys wins.
        location.Parameters[key] = value;
    }
    // The constructor wraps the remaining values in single quotes and joins them with semicolons
    // for the driver, so these characters would break that text apart. The test runs on decoded
    // values, which also catches %3B.
    for (const auto &[key, value] : location.Parameters)
        if (value.find_first_of(";'\\") != std::string::npos)
            throw Exception("接続先「" + uri + "」の " + key + " に ; ' \\ は使えません。");
    // The constructor hands the port to std::stoi, so it must be a nonempty run of digits. "db:"
    // stores an empty port and is refused here.
    if (const auto port = location.Parameters.find("port"); port != location.Parameters.end())
        if (port->second.empty() || port->second.find_first_not_of("0123456789") != std::string::npos)
            throw Exception("接続先「" + uri + "」のポート「" + port->second + "」は数字ではありません。");
    return location;
}

// The name recorded as the author of changes when the options give none: account of the effective
// user, then @ and the host name. An account that cannot be looked up becomes "?", and a failed
// host lookup leaves the @ part out. The buffer is zeroed and one byte is held back so the name is
// always terminated.
std::string DefaultUser()
{
    std::string name = "?";
    if (const passwd *pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
        name = pw->pw_name;
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0 && host[0])
        name += std::string("@") + host;
    return name;
}

// ---- dates and values ----------------------------------------------------------------

QVariant DateValue(double day)
{
    // NullDate is stored as a typed SQL NULL. Other days become text such as 2024-03-05, with
    // leading zeros, so that ORDER BY and MAX on the text column follow the calendar.
    if (day == NullDate)
        return QVariant(QMetaType(QMetaType::QString));
    const TYmd ymd = DecodeDate(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", ymd.Year, ymd.Month, ymd.Day);
    return QString::fromLatin1(text);
}

// The reverse of DateValue: characters 0–3 are the year, 5–6 the month and 8–9 the day. NULL, a
// text of another length, parts that are not numbers and dates that IsValidDate rejects all yield
// NullDate rather than an error. A client without visits gets NullDate as the last visit this way,
// because MAX over no rows is NULL.
double DateOfValue(const QVariant &value)
{
    const QString text = value.toString();
    if (value.isNull() || text.size() != 10)
        return NullDate;
    bool okY = false, okM = false, okD = false;
    const int y = text.left(4).toInt(&okY), m = text.mid(5, 2).toInt(&okM), d = text.mid(8, 2).toInt(&okD);
    return okY && okM && okD && IsValidDate(y, m, d) ? EncodeDate(y, m, d) : NullDate;
}

// An absent figure is bound as a NULL of type double, so that it stays distinct from a measured 0.
QVariant Optional(const std::optional<double> &value)
{
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::Double));
}

std::optional<double> OptionalOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toDouble();
}

// UTC with milliseconds, so that times written by different machines compare as text. CheckVersion
// parses this same format to show the local time.
QString NowText() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs); }

// ---- schema ----------------------------------------------------------------------------

// The figure columns in one order, for every statement that reads or writes them.
std::vector<QString> FigureColumns()
{
    // FigureValues and FiguresOf walk the same sequence by position, so a change here needs the
    // same change in both. MigrationStatements also builds the visits table from this list: a name
    // added here appears in new databases at once, but in existing ones only through a migration
    // step of its own.
    std::vector<QString> columns = {QStringLiteral("weight"), QStringLiteral("height"), QStringLiteral("bmi"),
                                    QStringLiteral("target_energy"), QStringLiteral("eaten_energy")};
    for (int g = 1; g <= SvCount; ++g)
        columns.push_back(QStringLiteral("sv_eaten_%1").arg(g));
    for (int g = 1; g <= SvCount; ++g)
        columns.push_back(QStringLiteral("sv_target_%1").arg(g));
    for (int n = 1; n <= NutritionCount; ++n)
        columns.push_back(QStringLiteral("eaten_%1").arg(n));
    for (int n = 1; n <= NutritionCount; ++n)
        columns.push_back(QStringLiteral("target_%1").arg(n));
    columns.push_back(QStringLiteral("diagnosis"));
    return columns;
}

// Values in the order of FigureColumns, ready for addBindValue. Only weight, height, BMI and the
// nutrient targets can be NULL; the others are bound as plain values.
std::vector<QVariant> FigureValues(const TVisitFigures &f)
{
    std::vector<QVariant> values = {Optional(f.Weight), Optional(f.Height), Optional(f.Bmi), f.TargetEnergy,
                                    f.EatenEnergy};
    for (const int v : f.EatenServings)
        values.emplace_back(v);
    for (const int v : f.TargetServings)
        values.emplace_back(v);
    for (const double v : f.EatenNutrients)
        values.emplace_back(v);
    for (const std::optional<double> &v : f.TargetNutrients)
        values.push_back(Optional(v));
    values.emplace_back(Q(f.Diagnosis));
    return values;
}

// Reads the figures from column first onwards. The index moves on with each read, so the order of
// these lines is what ties a column to its field. Reading goes by position, not by column name.
TVisitFigures FiguresOf(const QSqlQuery &q, int first)
{
    TVisitFigures f;
    int i = first;
    f.Weight = OptionalOf(q.value(i++));
    f.Height = OptionalOf(q.value(i++));
    f.Bmi = OptionalOf(q.value(i++));
    f.TargetEnergy = q.value(i++).toDouble();
    f.EatenEnergy = q.value(i++).toDouble();
    for (int &v : f.EatenServings)
        v = q.value(i++).toInt();
    for (int &v : f.TargetServings)
        v = q.value(i++).toInt();
    for (double &v : f.EatenNutrients)
        v = q.value(i++).toDouble();
    for (std::optional<double> &v : f.TargetNutrients)
        v = OptionalOf(q.value(i++));
    f.Diagnosis = U(q.value(i++).toString());
    return f;
}

QString Joined(const std::vector<QString> &parts, const QString &separator)
{
    QString out;
    for (std::size_t i = 0; i < parts.size(); ++i)
        out += (i ? separator : QString()) + parts[i];
    return out;
}

// The two places where the table definitions differ between SQLite and PostgreSQL; the constructor
// picks the pair.
struct TDialect
{
    QString Id;      // an auto-numbered key
    QString Bytes;   // the record's bytes
};

// Version 1: clients and visits. Version 2: visits found by client and date without a scan.
std::vector<QString> MigrationStatements(int toVersion, const TDialect &d)
{
    // Gives the statements that lead from toVersion - 1 to toVersion, and an empty list for a
    // number it does not know. Databases in use have already run the earlier steps, so a later
    // change of the schema belongs in a new step.
    if (toVersion == 1) {
        QString figures;
        // The column type follows from the name: the diagnosis is text, names starting with sv_
        // are whole numbers, and the rest are floating point and may be NULL, as the optional
        // figures require.
        for (const QString &c : FigureColumns())
            figures += QStringLiteral(",\n ") + c +
                       (c == QLatin1String("diagnosis")      ? QStringLiteral(" TEXT NOT NULL")
                        : c.startsWith(QLatin1String("sv_")) ? QStringLiteral(" INTEGER NOT NULL")
                                                             : QStringLiteral(" DOUBLE PRECISION"));
        return {
            QStringLiteral("CREATE TABLE clients (id %1, name TEXT NOT NULL, reading TEXT NOT NULL, birthday TEXT, "
                           "sex INTEGER NOT NULL, note TEXT NOT NULL, version BIGINT NOT NULL, "
                           "changed_by TEXT NOT NULL, changed_at TEXT NOT NULL)")
                .arg(d.Id),
            QStringLiteral("CREATE TABLE visits (id %1, client_id BIGINT NOT NULL REFERENCES clients(id), "
                           "visit_date TEXT NOT NULL, record %2 NOT NULL%3, version BIGINT NOT NULL, "
                           "changed_by TEXT NOT NULL, changed_at TEXT NOT NULL)")
                .arg(d.Id, d.Bytes, figures),
        };
    }
    if (toVersion == 2)
        return {QStringLiteral("CREATE INDEX visits_by_client ON visits (client_id, visit_date)")};
    return {};
}

// The constructor runs migration steps until the stored number reaches this one, so it has to rise
// together with a new branch in MigrationStatements.
constexpr int SchemaVersionNow = 2;

// Qt keeps connections under names shared by the whole process. A number of its own per register
// lets several be open together, as Backup needs for the source and the copy. Atomic, so that
// registers made in different threads never get the same name.
std::atomic<int> ConnectionCounter{0};

} // namespace

// The text for messages: the file path, or for a server the parts that tell where it is, such as
// "PostgreSQL (host=db port=5433)". User and other settings are left out, and with none of the
// four keys present it is just "PostgreSQL".
std::string TRegisterLocation::Display() const
{
    if (!Server)
        return File;
    std::string out;
    for (const char *key : {"service", "host", "port", "dbname"})
        if (const auto it = Parameters.find(key); it != Parameters.end())
            out += (out.empty() ? "" : " ") + std::string(key) + "=" + it->second;
    return out.empty() ? std::string("PostgreSQL") : "PostgreSQL (" + out + ")";
}

// Only a text that begins with one of the two schemes is a server; rfind with position 0 tests
// just the start. Anything else is taken as a file path, and an empty text means the standard file
// in the data folder.
TRegisterLocation ParseRegisterLocation(const TRegisterOptions &options)
{
    const std::string &db = options.Database;
    for (const char *scheme : {"postgresql://", "postgres://"})
        if (db.rfind(scheme, 0) == 0)
            return ParseServerUri(db, std::string(scheme).size());
    TRegisterLocation location;
    location.File = db.empty() ? JoinPath(options.DataFolder, ClientsFileName) : db;
    return location;
}

// Accepts an empty text or a valid server address. A plain file path parses without complaint but
// is no server, so it is refused here; errors inside an address come straight from the parser. The
// data folder is passed empty because it only matters for an empty database text.
void CheckClinicDatabase(const std::string &uri)
{
    if (uri.empty())
        return;
    if (!ParseRegisterLocation({uri, {}, {}}).Server)
        throw Exception("相談者の記録の接続先は postgresql:// で始まる PostgreSQL の接続先にしてください"
                        "（空欄ならデータフォルダのファイルです）。");
}

// Carries who saved the newer content and when, apart from the message, so that a caller need not
// parse the text. CheckVersion leaves both empty when the row was deleted.
EVersionConflict::EVersionConflict(std::string message, std::string newerBy, std::string newerAt, bool deleted)
    : Exception(std::move(message), "EVersionConflict"), FNewerBy(std::move(newerBy)), FNewerAt(std::move(newerAt)),
      FDeleted(deleted)
{
}

namespace {

// Drops spaces, tabs and full-width spaces anywhere in the text, not only at the ends. Going byte
// by byte is sound in UTF-8: bytes of longer characters are never equal to an ASCII blank, and the
// three-byte pattern begins with a lead byte.
std::string WithoutBlanks(const std::string &text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ' || text[i] == '\t')
            continue;
        if (text.compare(i, 3, "\xE3\x80\x80") == 0) {   // the full-width space
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

} // namespace

// "A B" and "AB" count as the same name. A name that is empty or only blanks matches nothing, not
// even another empty one.
bool SameClientName(const std::string &a, const std::string &b)
{
    const std::string key = WithoutBlanks(a);
    return !key.empty() && key == WithoutBlanks(b);
}

// Both the birthday and the name must agree. A client without a birthday never matches, so that a
// shared name alone does not join two people.
bool SameClient(const TClient &client, const TVisitPerson &person)
{
    return client.Birthday != NullDate && DateOf(client.Birthday) == DateOf(person.Birthday) &&
           SameClientName(person.Name, client.Name);
}

// ---- the connection ----------------------------------------------------------------------

class TClientRegister::TImpl
{
public:
    // Only the name is kept, not a QSqlDatabase. A handle held as a member would still be alive
    // when the destructor calls removeDatabase, which Qt requires to happen with no handle left.
    QString Connection;
    bool Server = false;
    std::string Where;   // for messages
    int Depth = 0;       // nested Transaction() calls share the outer one

    // The false stops Qt from opening a closed connection on its own.
    QSqlDatabase Db() const { return QSqlDatabase::database(Connection, false); }

    // Turns a driver error into a message for the user and never returns. The cause is recognised
    // by words in the driver's own text: locked or busy asks the user to try again, an unreadable
    // file is named as such, and other texts are passed on as they are. The argument what is the
    // action that failed, placed in the sentence.
    [[noreturn]] void Fail(const std::string &what, const QSqlError &error) const
    {
        const QString native = error.nativeErrorCode();
        const QString text = error.text();
        std::string reason;
        if (text.contains(QLatin1String("locked")) || text.contains(QLatin1String("busy")))
            reason = "ほかの処理がデータベースを使用中です。しばらくしてからやり直してください。";
        else if (text.contains(QLatin1String("not a database")) || text.contains(QLatin1String("malformed")))
            reason = "データベースが壊れているか、相談者の記録のファイルではありません。";
        else
            reason = U(text);
        throw Exception("相談者の記録（" + Where + "）を" + what + "できません。" + reason);
    }

    // Statement errors surface here rather than at the first exec, so callers get a query that is
    // ready for binding.
    QSqlQuery Prepare(const QString &sql, const std::string &what) const
    {
        QSqlQuery q(Db());
        if (!q.prepare(sql))
            Fail(what, q.lastError());
        return q;
    }

    void Exec(QSqlQuery &q, const std::string &what) const
    {
        if (!q.exec())
            Fail(what, q.lastError());
    }

    // For statements without bound values, such as the table definitions and the transaction
    // commands.
    void ExecText(const QString &sql, const std::string &what) const
    {
        QSqlQuery q(Db());
        if (!q.exec(sql))
            Fail(what, q.lastError());
    }

    // SQLite takes the write lock at the start, so two writers wait for each other instead
    // of failing half way; PostgreSQL locks rows as it goes. A reading transaction on the
    // server sees one snapshot for all its statements, as SQLite's does by itself.
    void Begin(bool write)
    {
        // Only the step from 0 to 1 sends BEGIN. A nested call just counts, so its write argument
        // has no effect and the outer transaction must already be a writing one if the inner work
        // writes.
        if (Depth++ > 0)
            return;
        try {
            ExecText(Server ? (write ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"))
                            : (write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN")),
                     "更新");
        } catch (...) {
            // No transaction was opened, and InTransaction calls Begin outside its try block, so
            // no Rollback will undo the count.
            --Depth;
            throw;
        }
    }
    void Commit()
    {
        // An inner level only counts down; its changes become permanent with the outermost COMMIT.
        if (--Depth > 0)
            return;
        ExecText(QStringLiteral("COMMIT"), "保存");
    }
    // The result of ROLLBACK is ignored, because an exception is already on its way and must reach
    // the caller. At an inner level nothing is undone yet, so the exception has to travel on to
    // the outermost level: work that swallowed it would commit the inner part with the rest.
    void Rollback() noexcept
    {
        if (--Depth > 0)
            return;
        QSqlQuery q(Db());
        q.exec(QStringLiteral("ROLLBACK"));
    }

    // Runs work between Begin and Commit, and on an exception rolls back and passes it on. The two
    // branches exist because a void result cannot be stored in a variable; otherwise the result is
    // kept while the commit runs and is returned only after it succeeded.
    template <typename F> auto InTransaction(bool write, F &&work)
    {
        Begin(write);
        try {
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                Commit();
            } else {
                auto result = work();
                Commit();
                return result;
            }
        } catch (...) {
            Rollback();
            throw;
        }
    }

    // Called after an UPDATE or DELETE did not hit exactly one row, to find out why, within the
    // same transaction. It throws if the row is gone or has another version, and that exception
    // also rolls the transaction back. The table name goes into the SQL text itself, since a
    // placeholder cannot stand for it; callers pass fixed names.
    void CheckVersion(const QString &table, TRowId id, std::int64_t version, const std::string &what) const
    {
        QSqlQuery q = Prepare(QStringLiteral("SELECT version, changed_by, changed_at FROM %1 WHERE id = ?").arg(table),
                              what);
        q.addBindValue(QVariant::fromValue<qlonglong>(id));
        Exec(q, what);
        const std::string noun = table == QLatin1String("clients") ? "この相談者" : "この来談";
        if (!q.next())
            throw EVersionConflict(noun + "は、読み込んだ後にほかの端末で削除されています。上書きはしていません。"
                                          "新しい来談として保存できます。",
                                   "", "", true);
        if (q.value(0).toLongLong() != version) {
            // The row shows who wrote the newer version. The stored UTC time is turned into local
            // time for the message and for the exception's fields.
            const std::string by = U(q.value(1).toString());
            const QDateTime at = QDateTime::fromString(q.value(2).toString(), Qt::ISODateWithMs);
            const std::string when = U(at.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
            throw EVersionConflict(noun + "は、読み込んだ後に " + by + " が " + when +
                                       " に保存した新しい内容があります。上書きはしていません。"
                                       "新しい来談として保存できます。",
                                   by, when, false);
        }
    }
};

namespace {

// Gives the file the folder's read and write bits: a folder with mode 0750 makes a file with 0750
// & 0666 = 0640. If the folder cannot be examined, the file keeps the mode it was created with; a
// failing chmod throws.
void ApplyFolderPermissions(const std::string &file, const std::string &folder)
{
    struct stat folderStat{};
    if (::stat(folder.c_str(), &folderStat) != 0)
        return;
    // The folder's read and write bits, never execute: whoever may use the data folder may
    // use the register, and nobody else.
    const mode_t mode = folderStat.st_mode & 0666;
    if (::chmod(file.c_str(), mode) != 0)
        throw EInOutError::CannotWrite(file, errno);
}

} // namespace

// Opens or creates the register and leaves it at the current schema version, or throws with the
// connection name removed again. An empty user in the options falls back to DefaultUser.
TClientRegister::TClientRegister(const TRegisterOptions &options)
    : FImpl(std::make_unique<TImpl>()), FLocation(ParseRegisterLocation(options)),
      FUser(options.User.empty() ? DefaultUser() : options.User)
{
    TImpl &d = *FImpl;
    d.Server = FLocation.Server;
    d.Where = FLocation.Display();
    d.Connection = QStringLiteral("mirume-clients-%1").arg(++ConnectionCounter);
    const QString driver = d.Server ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw Exception("相談者の記録に使う Qt SQL の " + U(driver) + " ドライバがありません（" +
                        (d.Server ? "libqt6sql6-psql" : "libqt6sql6-sqlite") + " を入れてください）。");
    // This local handle must be reset before removeDatabase, on the failing path as well as on the
    // normal one.
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, d.Connection);
    bool created = false;
    if (d.Server) {
        // Four parameters have setters in Qt. The others go into the option text as key='value'
        // joined by semicolons, which relies on the characters refused in ParseServerUri.
        QStringList connect;
        for (const auto &[key, value] : FLocation.Parameters) {
            if (key == "host")
                db.setHostName(Q(value));
            else if (key == "port")
                db.setPort(std::stoi(value));
            else if (key == "dbname")
                db.setDatabaseName(Q(value));
            else if (key == "user")
                db.setUserName(Q(value));
            else
                connect << Q(key + "='" + value + "'");
        }
        db.setConnectOptions(connect.join(u';'));
    } else {
        const std::string folder = std::filesystem::path(FLocation.File).parent_path().string();
        if (!folder.empty() && !DirectoryExists(folder))
            throw Exception("相談者の記録のフォルダ「" + folder + "」がありません。");
        if (DirectoryExists(FLocation.File))
            throw Exception("相談者の記録「" + FLocation.File + "」はフォルダです。");
        // Remembered so that a failure while setting up the schema can remove the new file again,
        // but never one that was there before.
        created = !FileExists(FLocation.File);
        if (created) {
            // Made empty first so that its permissions are right before SQLite writes to it,
            // and its journal files take them over.
            WriteFileAtomic(FLocation.File, {});
            ApplyFolderPermissions(FLocation.File, folder.empty() ? std::string(".") : folder);
        }
        db.setDatabaseName(Q(FLocation.File));
        // SQLite waits up to 5000 ms for another program's lock before it reports busy.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    }
    if (!db.open()) {
        // The error is copied before the handle goes away, since the message needs it.
        const QSqlError error = db.lastError();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(d.Connection);
        throw Exception("相談者の記録（" + d.Where + "）に接続できません。" + U(error.text()));
    }
    // From here on the code reaches the connection by name through Db().
    db = QSqlDatabase();
    try {
        const TDialect dialect =
            d.Server ? TDialect{QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"),
                                QStringLiteral("BYTEA")}
                     : TDialect{QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"), QStringLiteral("BLOB")};
        // Creating the tables, running the steps and storing the number form one transaction. Both
        // engines can roll back table definitions, so a step that fails leaves the database as it
        // was. Since SQLite takes the write lock at BEGIN IMMEDIATE, a second program waits there
        // and then finds the finished tables.
        d.InTransaction(true, [&] {
            // Two programs opening a new server database at once must not both create it.
            if (d.Server)
                d.ExecText(QStringLiteral("SELECT pg_advisory_xact_lock(727272)"), "準備");
            if (!d.Db().tables().contains(QStringLiteral("register_info")))
                d.ExecText(QStringLiteral("CREATE TABLE register_info (name TEXT PRIMARY KEY, value TEXT NOT NULL)"), "準備");
            int version = SchemaVersion();
            // A higher number means a layout this code does not know, so it is refused before
            // anything is changed.
            if (version > SchemaVersionNow)
                throw Exception("相談者の記録（" + d.Where + "）は新しい版のミルメで作られています（形式 " +
                                std::to_string(version) + "）。この版では開けません。");
            if (version == 0) {
                // A table of that name from some other program is not ours to change.
                const QStringList tables = d.Db().tables();
                if (tables.contains(QStringLiteral("clients")) || tables.contains(QStringLiteral("visits")))
                    throw Exception("相談者の記録（" + d.Where + "）には、ミルメのものではない表 clients または visits があります。");
                // The loop below only uses UPDATE, so the row has to exist first.
                QSqlQuery insert = d.Prepare(QStringLiteral("INSERT INTO register_info (name, value) VALUES ('schema', '0')"), "準備");
                d.Exec(insert, "準備");
            }
            // A new database goes from 0 through steps 1 and 2; one at version 1 only gets the
            // index; one at 2 skips the loop. The number is stored after each step.
            for (; version < SchemaVersionNow; ++version) {
                for (const QString &statement : MigrationStatements(version + 1, dialect))
                    d.ExecText(statement, "新しい形式に更新");
                QSqlQuery set = d.Prepare(QStringLiteral("UPDATE register_info SET value = ? WHERE name = 'schema'"), "更新");
                set.addBindValue(QString::number(version + 1));
                d.Exec(set, "新しい形式に更新");
            }
        });
    } catch (...) {
        // The destructor does not run when the constructor throws, so the connection is closed and
        // removed here. InTransaction has rolled back by now and the queries are gone.
        QSqlDatabase::database(d.Connection, false).close();
        QSqlDatabase::removeDatabase(d.Connection);
        if (created)
            std::remove(FLocation.File.c_str());
        throw;
    }
}

// The inner block ends the handle's life before removeDatabase; with a handle still alive Qt warns
// about a connection in use.
TClientRegister::~TClientRegister()
{
    {
        QSqlDatabase db = QSqlDatabase::database(FImpl->Connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(FImpl->Connection);
}

int TClientRegister::CurrentSchemaVersion() { return SchemaVersionNow; }

// Returns 0 if the row is missing, which the constructor takes as a database without tables of
// ours. The table register_info itself must exist, or the prepare fails.
int TClientRegister::SchemaVersion() const
{
    QSqlQuery q = FImpl->Prepare(QStringLiteral("SELECT value FROM register_info WHERE name = 'schema'"), "読み込み");
    FImpl->Exec(q, "読み込み");
    return q.next() ? q.value(0).toString().toInt() : 0;
}

namespace {

// ClientOf reads these nine columns by position, and Backup binds them in the same order to its
// INSERT. Queries using them must name the table c; the count and the last visit follow at
// positions 9 and 10.
const QString ClientColumns = QStringLiteral("c.id, c.name, c.reading, c.birthday, c.sex, c.note, c.version, "
                                             "c.changed_by, c.changed_at");

// Leaves VisitCount and LastVisit alone, because not every query that selects ClientColumns has
// them; the callers fill them in.
TClient ClientOf(const QSqlQuery &q)
{
    TClient c;
    c.Id = q.value(0).toLongLong();
    c.Name = U(q.value(1).toString());
    c.Reading = U(q.value(2).toString());
    c.Birthday = DateOfValue(q.value(3));
    c.Sex = q.value(4).toInt();
    c.Note = U(q.value(5).toString());
    c.Version = q.value(6).toLongLong();
    c.ChangedBy = U(q.value(7).toString());
    c.ChangedAt = U(q.value(8).toString());
    return c;
}

// Six fixed columns, then the figures, then the record if wanted. With the record last, the
// figures start at position 6 either way.
QString VisitColumns(bool withRecord)
{
    return QStringLiteral("id, client_id, visit_date, version, changed_by, changed_at, ") +
           Joined(FigureColumns(), QStringLiteral(", ")) + (withRecord ? QStringLiteral(", record") : QString());
}

// The flag must be the one given to VisitColumns, or the record would be read from a column that
// was not selected.
TVisit VisitOf(const QSqlQuery &q, bool withRecord)
{
    TVisit v;
    v.Id = q.value(0).toLongLong();
    v.ClientId = q.value(1).toLongLong();
    v.Date = DateOfValue(q.value(2));
    v.Version = q.value(3).toLongLong();
    v.ChangedBy = U(q.value(4).toString());
    v.ChangedAt = U(q.value(5).toString());
    v.Figures = FiguresOf(q, 6);
    if (withRecord) {
        // The record follows the figures, so its position is 6 plus their number. It is copied
        // with its length, so zero bytes inside survive.
        const QByteArray bytes = q.value(6 + static_cast<int>(FigureColumns().size())).toByteArray();
        v.Record.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    return v;
}

// Fixes the type of bound ids to Qt's 64-bit integer, whatever type TRowId is.
QVariant IdValue(TRowId id) { return QVariant::fromValue<qlonglong>(id); }

} // namespace

// Checked before a client is written, so a bad value is refused without touching the database. A
// name of blanks alone counts as empty; the sex must be 0, 1 or 2.
void CheckClientFields(const TClient &c)
{
    if (WithoutBlanks(c.Name).empty())
        throw Exception("相談者の名前を入れてください。");
    if (c.Sex < 0 || c.Sex > 2)
        throw Exception("相談者の性別が不明な値（" + std::to_string(c.Sex) + "）です。");
}

std::vector<TClient> TClientRegister::Clients() const
{
    // The LEFT JOIN keeps clients without visits. COUNT(v.id) skips the NULL row that the join
    // makes for them and gives 0, where COUNT(*) would give 1. Grouping by the primary key is
    // enough for PostgreSQL to allow the other client columns.
    QSqlQuery q = FImpl->Prepare(QStringLiteral("SELECT %1, COUNT(v.id), MAX(v.visit_date) FROM clients c "
                                                "LEFT JOIN visits v ON v.client_id = c.id GROUP BY c.id "
                                                "ORDER BY c.reading, c.name, c.id")
                                     .arg(ClientColumns),
                                 "読み込み");
    // Set before exec, as Qt requires; the driver then need not keep earlier rows for going back.
    q.setForwardOnly(true);
    FImpl->Exec(q, "読み込み");
    std::vector<TClient> out;
    while (q.next()) {
        out.push_back(ClientOf(q));
        out.back().VisitCount = q.value(9).toInt();
        out.back().LastVisit = DateOfValue(q.value(10));
    }
    return out;
}

// Same join and positions as Clients(), for one id. With GROUP BY an unknown id gives no row at
// all, hence nullopt.
std::optional<TClient> TClientRegister::FindClient(TRowId id) const
{
    QSqlQuery q = FImpl->Prepare(QStringLiteral("SELECT %1, COUNT(v.id), MAX(v.visit_date) FROM clients c "
                                                "LEFT JOIN visits v ON v.client_id = c.id WHERE c.id = ? GROUP BY c.id")
                                     .arg(ClientColumns),
                                 "読み込み");
    q.addBindValue(IdValue(id));
    FImpl->Exec(q, "読み込み");
    if (!q.next())
        return std::nullopt;
    TClient c = ClientOf(q);
    c.VisitCount = q.value(9).toInt();
    c.LastVisit = DateOfValue(q.value(10));
    return c;
}

// Oldest visit first, with the id deciding between visits on the same day. Without records the
// Record field stays empty, which spares a list from loading the bytes of every visit.
std::vector<TVisit> TClientRegister::Visits(TRowId clientId, bool withRecords) const
{
    QSqlQuery q = FImpl->Prepare(
        QStringLiteral("SELECT %1 FROM visits WHERE client_id = ? ORDER BY visit_date, id").arg(VisitColumns(withRecords)),
        "読み込み");
    q.setForwardOnly(true);
    q.addBindValue(IdValue(clientId));
    FImpl->Exec(q, "読み込み");
    std::vector<TVisit> out;
    while (q.next())
        out.push_back(VisitOf(q, withRecords));
    return out;
}

// Always loads the record along with the figures; an unknown id gives nullopt.
std::optional<TVisit> TClientRegister::FindVisit(TRowId visitId) const
{
    QSqlQuery q = FImpl->Prepare(QStringLiteral("SELECT %1 FROM visits WHERE id = ?").arg(VisitColumns(true)), "読み込み");
    q.addBindValue(IdValue(visitId));
    FImpl->Exec(q, "読み込み");
    if (!q.next())
        return std::nullopt;
    return VisitOf(q, true);
}

int TClientRegister::VisitCount() const
{
    QSqlQuery q = FImpl->Prepare(QStringLiteral("SELECT COUNT(*) FROM visits"), "読み込み");
    FImpl->Exec(q, "読み込み");
    return q.next() ? q.value(0).toInt() : 0;
}

// Inserts with version 1 and fills in the new id, version, author and time, so the same object can
// go straight to UpdateClient. The time is taken once, so row and object agree.
void TClientRegister::AddClient(TClient &client)
{
    CheckClientFields(client);
    const QString now = NowText();
    FImpl->InTransaction(true, [&] {
        QSqlQuery q = FImpl->Prepare(QStringLiteral("INSERT INTO clients (name, reading, birthday, sex, note, version, "
                                                    "changed_by, changed_at) VALUES (?, ?, ?, ?, ?, 1, ?, ?) RETURNING id"),
                                     "保存");
        // Bound by position: the order has to match the column list above, in which the version is
        // the literal 1.
        for (const QVariant &v : {QVariant(Q(client.Name)), QVariant(Q(client.Reading)), DateValue(client.Birthday),
                                  QVariant(client.Sex), QVariant(Q(client.Note)), QVariant(Q(FUser)), QVariant(now)})
            q.addBindValue(v);
        FImpl->Exec(q, "保存");
        // RETURNING makes the INSERT yield one row holding the new id, on both engines.
        if (!q.next())
            FImpl->Fail("保存", q.lastError());
        client.Id = q.value(0).toLongLong();
    });
    client.Version = 1;
    client.ChangedBy = FUser;
    client.ChangedAt = U(now);
}

// Writes only if the row still has the version the caller read. If two programs both hold version
// 3, the first to save makes it 4; the second then matches no row, CheckVersion finds 4 instead of
// 3, and the exception leaves the caller's object unchanged.
void TClientRegister::UpdateClient(TClient &client)
{
    CheckClientFields(client);
    const QString now = NowText();
    FImpl->InTransaction(true, [&] {
        QSqlQuery q = FImpl->Prepare(QStringLiteral("UPDATE clients SET name = ?, reading = ?, birthday = ?, sex = ?, "
                                                    "note = ?, version = version + 1, changed_by = ?, changed_at = ? "
                                                    "WHERE id = ? AND version = ?"),
                                     "保存");
        for (const QVariant &v :
             {QVariant(Q(client.Name)), QVariant(Q(client.Reading)), DateValue(client.Birthday), QVariant(client.Sex),
              QVariant(Q(client.Note)), QVariant(Q(FUser)), QVariant(now), IdValue(client.Id),
              QVariant::fromValue<qlonglong>(client.Version)})
            q.addBindValue(v);
        FImpl->Exec(q, "保存");
        if (q.numRowsAffected() != 1)
            FImpl->CheckVersion(QStringLiteral("clients"), client.Id, client.Version, "保存");
    });
    // Follows the version + 1 in the statement, so the object can be saved again without being
    // read anew.
    ++client.Version;
    client.ChangedBy = FUser;
    client.ChangedAt = U(now);
}

// Removes the client together with all visits, under the version check.
void TClientRegister::DeleteClient(const TClient &client)
{
    FImpl->InTransaction(true, [&] {
        // The visits go first because they refer to the client. The EXISTS condition ties their
        // deletion to the same version test as the client's, so an outdated version deletes
        // neither.
        QSqlQuery visits = FImpl->Prepare(QStringLiteral("DELETE FROM visits WHERE client_id = ? AND "
                                                         "EXISTS (SELECT 1 FROM clients WHERE id = ? AND version = ?)"),
                                          "削除");
        visits.addBindValue(IdValue(client.Id));
        visits.addBindValue(IdValue(client.Id));
        visits.addBindValue(QVariant::fromValue<qlonglong>(client.Version));
        FImpl->Exec(visits, "削除");
        QSqlQuery q = FImpl->Prepare(QStringLiteral("DELETE FROM clients WHERE id = ? AND version = ?"), "削除");
        q.addBindValue(IdValue(client.Id));
        q.addBindValue(QVariant::fromValue<qlonglong>(client.Version));
        FImpl->Exec(q, "削除");
        if (q.numRowsAffected() != 1)
            FImpl->CheckVersion(QStringLiteral("clients"), client.Id, client.Version, "削除");
    });
}

// Requires a date, since the column does not allow NULL. The figure columns and their placeholders
// are generated from one list, so their numbers cannot drift apart.
void TClientRegister::AddVisit(TVisit &visit)
{
    if (visit.Date == NullDate)
        throw Exception("来談日を入れてください。");
    const QString now = NowText();
    const std::vector<QString> columns = FigureColumns();
    QString marks;
    for (std::size_t i = 0; i < columns.size(); ++i)
        marks += QStringLiteral(", ?");
    FImpl->InTransaction(true, [&] {
        QSqlQuery q = FImpl->Prepare(QStringLiteral("INSERT INTO visits (client_id, visit_date, record, version, changed_by, "
                                                    "changed_at, %1) VALUES (?, ?, ?, 1, ?, ?%2) RETURNING id")
                                         .arg(Joined(columns, QStringLiteral(", ")), marks),
                                     "保存");
        // Client, date, record, author and time come first, then the figures in column order, as
        // in the statement.
        q.addBindValue(IdValue(visit.ClientId));
        q.addBindValue(DateValue(visit.Date));
        q.addBindValue(QByteArray(visit.Record.data(), static_cast<qsizetype>(visit.Record.size())));
        q.addBindValue(Q(FUser));
        q.addBindValue(now);
        for (const QVariant &v : FigureValues(visit.Figures))
            q.addBindValue(v);
        FImpl->Exec(q, "保存");
        if (!q.next())
            FImpl->Fail("保存", q.lastError());
        visit.Id = q.value(0).toLongLong();
    });
    visit.Version = 1;
    visit.ChangedBy = FUser;
    visit.ChangedAt = U(now);
}

// Same version rule as UpdateClient. The client id is written as well, so an update can move a
// visit to another client, and record and figures are replaced together.
void TClientRegister::UpdateVisit(TVisit &visit)
{
    if (visit.Date == NullDate)
        throw Exception("来談日を入れてください。");
    const QString now = NowText();
    QString sets;
    // Each piece begins with a comma because the text is appended right after "changed_at = ?".
    for (const QString &c : FigureColumns())
        sets += QStringLiteral(", ") + c + QStringLiteral(" = ?");
    FImpl->InTransaction(true, [&] {
        QSqlQuery q = FImpl->Prepare(QStringLiteral("UPDATE visits SET client_id = ?, visit_date = ?, record = ?, "
                                                    "version = version + 1, changed_by = ?, changed_at = ?%1 "
                                                    "WHERE id = ? AND version = ?")
                                         .arg(sets),
                                     "保存");
        q.addBindValue(IdValue(visit.ClientId));
        q.addBindValue(DateValue(visit.Date));
        q.addBindValue(QByteArray(visit.Record.data(), static_cast<qsizetype>(visit.Record.size())));
        q.addBindValue(Q(FUser));
        q.addBindValue(now);
        for (const QVariant &v : FigureValues(visit.Figures))
            q.addBindValue(v);
        // The placeholders of the WHERE clause come last, after all the figures.
        q.addBindValue(IdValue(visit.Id));
        q.addBindValue(QVariant::fromValue<qlonglong>(visit.Version));
        FImpl->Exec(q, "保存");
        if (q.numRowsAffected() != 1)
            FImpl->CheckVersion(QStringLiteral("visits"), visit.Id, visit.Version, "保存");
    });
    ++visit.Version;
    visit.ChangedBy = FUser;
    visit.ChangedAt = U(now);
}

void TClientRegister::DeleteVisit(const TVisit &visit)
{
    // The same check as for updates: a visit changed or removed since it was read raises a
    // conflict and nothing is deleted.
    FImpl->InTransaction(true, [&] {
        QSqlQuery q = FImpl->Prepare(QStringLiteral("DELETE FROM visits WHERE id = ? AND version = ?"), "削除");
        q.addBindValue(IdValue(visit.Id));
        q.addBindValue(QVariant::fromValue<qlonglong>(visit.Version));
        FImpl->Exec(q, "削除");
        if (q.numRowsAffected() != 1)
            FImpl->CheckVersion(QStringLiteral("visits"), visit.Id, visit.Version, "削除");
    });
}

// Lets a caller combine several calls into one unit. Their own transactions nest inside this one
// through Depth, so an exception leaving work undoes all of them.
void TClientRegister::Transaction(const std::function<void()> &work) { FImpl->InTransaction(true, work); }

// Writes an SQLite copy of the register, also when the source is a server, keeping ids, versions,
// authors and times. The copy is built under a staged name and takes the target's place only when
// it is complete, so a failure leaves an existing file at path untouched.
void TClientRegister::Backup(const std::string &path) const
{
    // A folder that is not there or not writable is refused before anything is made, naming the
    // file the user gave (not the staged one beside it, nor the register's own folder).
    const std::filesystem::path target(path);
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    if (!DirectoryExists(folder))
        throw EInOutError::CannotCreate(path, FileExists(folder) ? ENOTDIR : ENOENT);
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        throw EInOutError::CannotCreate(path, errno);
    // Beside the target, so the rename into place never crosses file systems.
    const std::string staged = path + ".part";
    // A leftover from an interrupted run would be opened as an existing register, and its rows
    // would clash with the copied ids.
    std::remove(staged.c_str());
    try {
        // The constructor creates the staged file with the current schema and the permissions of
        // its folder.
        TClientRegister copy({staged, {}, FUser});
        // The source is only read, so a reading transaction is enough. The copy has its own
        // connection and its own Depth; its transaction commits first, inside this one.
        FImpl->InTransaction(false, [&] {
            // Every row of the source read in this one transaction: a snapshot on both engines.
            copy.FImpl->InTransaction(true, [&] {
                QSqlQuery clients = FImpl->Prepare(QStringLiteral("SELECT %1 FROM clients c ORDER BY c.id").arg(ClientColumns), "複写");
                clients.setForwardOnly(true);
                FImpl->Exec(clients, "複写");
                // Prepared once and run again for each row with new values. The ids are given
                // explicitly, so visits still point to their clients.
                QSqlQuery addClient = copy.FImpl->Prepare(
                    QStringLiteral("INSERT INTO clients (id, name, reading, birthday, sex, note, version, changed_by, "
                                   "changed_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    "複写");
                while (clients.next()) {
                    for (int i = 0; i < 9; ++i)
                        addClient.bindValue(i, clients.value(i));
                    copy.FImpl->Exec(addClient, "複写");
                }
                const QString columns = VisitColumns(true);
                QSqlQuery visits = FImpl->Prepare(QStringLiteral("SELECT %1 FROM visits ORDER BY id").arg(columns), "複写");
                visits.setForwardOnly(true);
                FImpl->Exec(visits, "複写");
                // Seven more than the figures: the six fixed columns in front and the record at
                // the end, as VisitColumns(true) lists them.
                const int count = static_cast<int>(FigureColumns().size()) + 7;
                QString marks = QStringLiteral("?");
                for (int i = 1; i < count; ++i)
                    marks += QStringLiteral(", ?");
                QSqlQuery addVisit = copy.FImpl->Prepare(
                    QStringLiteral("INSERT INTO visits (%1) VALUES (%2)").arg(columns, marks), "複写");
                while (visits.next()) {
                    for (int i = 0; i < count; ++i)
                        addVisit.bindValue(i, visits.value(i));
                    copy.FImpl->Exec(addVisit, "複写");
                }
            });
        });
    } catch (...) {
        // The copy has been destroyed during unwinding, so its connection is closed before the
        // file goes.
        std::remove(staged.c_str());
        throw;
    }
    // Reached only after the try block has ended, when the copy's connection is closed and its
    // rows are committed.
    ReplaceFile(staged, path);
}

} // namespace mirume
