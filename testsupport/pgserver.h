// testsupport/pgserver.h — a PostgreSQL server of the test's own: initdb and pg_ctl in a
// private folder, listening only on a Unix socket in that folder (no TCP port), trusted local
// connections, stopped and removed with the object. The server refuses to run as root, so
// under root it runs as the `postgres` user the Debian package creates. When it cannot start,
// Reason() says why and the caller skips.
#pragma once

// std
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace mirume::test {

class TPgServer
{
public:
    TPgServer()
    {
        const std::string bin = BinFolder();
        if (bin.empty()) {
            FReason = "pg_ctl と initdb が見つかりません（Debian の postgresql パッケージ）";
            return;
        }
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/mirume-pg-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            FReason = "一時フォルダを作れません";
            return;
        }
        FFolder = pattern;
        std::string prefix;
        if (::geteuid() == 0) {
            const passwd *pg = ::getpwnam("postgres");
            if (!pg) {
                FReason = "root で動いていますが postgres ユーザーがありません";
                return;
            }
            if (::chown(FFolder.c_str(), pg->pw_uid, pg->pw_gid) != 0) {
                FReason = "一時フォルダを postgres ユーザーに渡せません";
                return;
            }
            prefix = "runuser -u postgres -- ";
        }
        FPgCtl = prefix + "'" + bin + "/pg_ctl' -D '" + FFolder + "/data'";
        // The shell writing initdb's output is ours; the server's log is written by the server.
        const std::string initLog = FFolder + "/initdb.log";
        const std::string log = FFolder + "/server.log";
        const std::string init = prefix + "'" + bin + "/initdb' -D '" + FFolder +
                                 "/data' -A trust -U postgres -E UTF8 --no-locale >'" + initLog + "' 2>&1";
        if (std::system(init.c_str()) != 0) {
            FReason = "initdb が失敗しました: " + Tail(initLog);
            return;
        }
        // No TCP listener at all: the socket in the private folder is the only way in.
        const std::string start = FPgCtl + " -w -t 60 -l '" + log + "' -o \"-c listen_addresses='' -k '" + FFolder +
                                  "' -c fsync=off\" start >/dev/null 2>&1";
        if (std::system(start.c_str()) != 0) {
            FReason = "pg_ctl start が失敗しました: " + Tail(log);
            return;
        }
        FRunning = true;
    }
    ~TPgServer()
    {
        if (FRunning) {
            // A destructor has no one to tell; a server that will not stop still loses its folder.
            [[maybe_unused]] const int stopped = std::system((FPgCtl + " -m immediate -w stop >/dev/null 2>&1").c_str());
        }
        if (!FFolder.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(FFolder, ec);
        }
    }
    TPgServer(const TPgServer &) = delete;
    TPgServer &operator=(const TPgServer &) = delete;

    bool Running() const { return FRunning; }
    const std::string &Reason() const { return FReason; }
    // The folder holding the server's socket: libpq's host for it.
    const std::string &SocketFolder() const { return FFolder; }
    // A connection URI for database name, as user postgres over the socket.
    std::string Uri(const std::string &database) const
    {
        return "postgresql://postgres@/" + database + "?host=" + FFolder;
    }

private:
    static std::string BinFolder()
    {
        std::error_code ec;
        for (const char *folder : {"/usr/lib/postgresql/17/bin", "/usr/lib/postgresql/16/bin",
                                   "/usr/lib/postgresql/15/bin", "/usr/lib/postgresql/14/bin", "/usr/local/bin",
                                   "/usr/bin"})
            if (std::filesystem::exists(std::string(folder) + "/pg_ctl", ec) &&
                std::filesystem::exists(std::string(folder) + "/initdb", ec))
                return folder;
        return {};
    }
    static std::string Tail(const std::string &path)
    {
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.size() > 400 ? text.substr(text.size() - 400) : text;
    }

    std::string FFolder;
    std::string FPgCtl;
    std::string FReason;
    bool FRunning = false;
};

} // namespace mirume::test
