// A PostgreSQL server of the test's own.
#pragma once

#include "tests/cli_process.h"

#include <QSqlDatabase>
#include <QString>

#include <string>

namespace lumora::tests {

// Runs in a temporary folder for an unprivileged user: the present one, or "postgres" when that is root. It
// listens on a Unix socket in the folder, where it trusts whoever can reach it (the folder is closed to
// others), and on 127.0.0.1, where it wants passwords. It goes with this object, and with the process if that
// dies.
class PostgresServer {
public:
    // The one server of this process, started by the first call; none when PostgreSQL is not installed,
    // unless the environment variable LUMORA_REQUIRE_POSTGRES is set. std::runtime_error when it cannot be
    // started.
    static PostgresServer* get();
    static constexpr const char* notInstalled = "PostgreSQL is not installed";

    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    std::string host() const { return "127.0.0.1"; }
    std::string socketFolder() const { return folder_ / ""; }
    int port() const { return port_; }
    std::string user() const { return "clerk"; } // owns the database and is no superuser
    std::string password() const { return "o'pen/se:same@1"; }
    std::string database() const { return "shop"; }
    // postgresql://user:password@host:port/database, percent-encoded.
    std::string url() const;

private:
    explicit PostgresServer(const std::string& programs);
    void makeCluster(const std::string& programs) const;
    bool start(const std::string& programs);
    bool isReady() const;
    void stop();
    void makeUserAndDatabase() const;

    TemporaryFolder folder_;
    int port_ = 0;
    int process_ = -1;
};

// A connection as the server's user, through the socket. Needs a QCoreApplication.
class PostgresConnection {
public:
    explicit PostgresConnection(const PostgresServer& server)
        : PostgresConnection(server, server.user(), server.database()) {}
    PostgresConnection(const PostgresServer& server, const std::string& user, const std::string& database);
    ~PostgresConnection();
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    QSqlDatabase connection() const { return QSqlDatabase::database(name_, false); }
    void execute(const QString& sql) const; // std::runtime_error with the server's message

private:
    QString name_;
};

} // namespace lumora::tests
