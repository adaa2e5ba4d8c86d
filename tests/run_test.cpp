// "lumora run" as a process: streaming, signals, terminals, servers, and what can go wrong.
#include "lumora/qtsql/databaseconnection.h"
#include "tests/postgres_server.h"
#include "tests/run_model.h"
#include "tests/started_program.h"
#include "tests/test_application.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>

#include <arpa/inet.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <thread>
#include <tuple>

namespace lumora::tests {
namespace {

using Clock = std::chrono::steady_clock;
using Streams = StartedProgram::Streams;
using Words = std::vector<std::string>;

constexpr int text = 1;
constexpr int integer = 3;

class Run : public testing::Test {
protected:
    Run() { useTable("endless", {{"id", integer}, {"name", text}}); }

    void useTable(const std::string& table, const std::vector<std::pair<std::string, int>>& fields) {
        writeFile(model_, runModel(table, fields));
        std::vector<int> all;
        for (std::size_t i = 0; i < fields.size(); ++i)
            all.push_back(static_cast<int>(i) + 1);
        useQuery(all);
    }
    void useQuery(const std::vector<int>& fields, const std::vector<RunCondition>& conditions = {}) {
        writeFile(query_, runQueryText(fields, conditions));
    }

    Words command(const Words& options = {}) const {
        Words words = {LUMORA_PROGRAM, "run", database_, model_, query_, "--options", ""};
        words.insert(words.end(), options.begin(), options.end());
        return words;
    }
    ProcessResult run(const Words& options = {}, const ProcessInput& input = {}) const {
        return runProcess(command(options), input);
    }
    std::string outputOf(const Words& options) const {
        const ProcessResult result = run(options);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        return result.out;
    }
    // The one line of a run that must fail.
    std::string errorOf(const ProcessInput& input = {}) const {
        const ProcessResult result = run({"--format", "csv"}, input);
        EXPECT_EQ(result.status, 1);
        return result.err;
    }

    static void execute(const QSqlDatabase& database, const QString& sql) {
        QSqlQuery query(database);
        if (!query.exec(sql))
            throw std::runtime_error(query.lastError().text().toStdString());
    }

    const TestApplication application_;
    TemporaryFolder folder_;
    std::string database_;
    std::string model_ = folder_ / "x.model";
    std::string query_ = folder_ / "x.qry";
};

class SqliteRun : public Run {
protected:
    SqliteRun() {
        database_ = folder_ / "x.sqlite";
        make({"create view endless as with recursive n(i) as (select 1 union all select i + 1 from n)"
              " select i as id, 'name' as name from n"});
    }

    void make(const QStringList& statements) const {
        const DatabaseConnection connection(parseDatabase(database_), DatabaseConnection::Access::Create);
        for (const QString& statement : statements)
            execute(connection.connection(), statement);
    }
    // A table that is larger than the pages that SQLite keeps and what a pipe holds.
    void makeLarge() {
        make({"create table large as with recursive n(i) as (select 1 union all select i + 1 from n where i "
              "< 20000)"
              " select i as id, hex(zeroblob(500)) as name from n"});
        useTable("large", {{"id", integer}, {"name", text}});
    }
};

class PostgresRun : public Run {
protected:
    void SetUp() override {
        server_ = PostgresServer::get();
        if (!server_)
            GTEST_SKIP() << PostgresServer::notInstalled;
        database_ = server_->url();
        connection_ = std::make_unique<PostgresConnection>(*server_);
        connection_->execute("create or replace view endless as"
                             " select generate_series(1, 1000000000000) as id, 'name'::text as name");
    }

    QString only(const QString& sql) const {
        QSqlQuery query(connection_->connection());
        if (!query.exec(sql) || !query.next())
            throw std::runtime_error(query.lastError().text().toStdString());
        return query.value(0).toString();
    }
    // Whether the server soon has nothing to do but for us.
    bool becomesIdle() const {
        const QString others =
            "select count(*) from pg_stat_activity where state = 'active' and pid <> pg_backend_pid()";
        for (int i = 0; i < 200; ++i) {
            if (only(others) == "0")
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }

    PostgresServer* server_ = nullptr;
    std::unique_ptr<PostgresConnection> connection_;
};

bool endsALine(const std::string& output) {
    return !output.empty() && output.back() == '\n';
}

// --- Rows as they come.

TEST_F(SqliteRun, TableSettlesItsWidths) {
    make({"create table t as with recursive n(i) as (select 1 union all select i + 1 from n where i < 1002)"
          " select i as id, case when i > 1000 then 'a long name' else 'short' end as name, i * 1000 as late "
          "from n",
          "update t set late = null, name = null where id <= 1000 and id > 1"});
    useTable("t", {{"late", integer}, {"name", text}, {"id", integer}});
    const std::string table = outputOf({});
    const std::string head = "late | name  |   id\n"
                             "-----+-------+-----\n"
                             "1000 | short |    1\n"
                             "NULL | NULL  |    2\n";
    const std::string tail = "NULL | NULL  |  999\n"
                             "NULL | NULL  | 1000\n"
                             "1001000 | a long name | 1001\n"
                             "1002000 | a long name | 1002\n"
                             "(1002 rows)\n";
    EXPECT_EQ(table.substr(0, head.size()), head);
    EXPECT_EQ(table.substr(table.size() - tail.size()), tail);
}

#ifndef __SANITIZE_ADDRESS__ // which keeps what was freed

int peakMegabytes(const Words& command) {
    const pid_t child = fork();
    if (child == 0) {
        dup2(open("/dev/null", O_WRONLY), STDOUT_FILENO);
        std::vector<char*> arguments;
        for (const std::string& word : command)
            arguments.push_back(const_cast<char*>(word.c_str()));
        arguments.push_back(nullptr);
        execv(arguments[0], arguments.data());
        _exit(127);
    }
    rusage usage = {};
    int status = -1;
    wait4(child, &status, 0, &usage);
    EXPECT_EQ(status, 0);
    return static_cast<int>(usage.ru_maxrss / 1024);
}

// 100 MB.
TEST_F(SqliteRun, MemoryStaysFlat) {
    make({"create view wide as with recursive n(i) as (select 1 union all select i + 1 from n where i < "
          "200000)"
          " select i as id, hex(zeroblob(500)) as name from n"});
    useTable("wide", {{"id", integer}, {"name", text}});
    for (const char* const format : {"table", "csv"})
        EXPECT_LT(peakMegabytes(command({"--format", format})), 80) << format;
}

TEST_F(PostgresRun, MemoryStaysFlat) {
    connection_->execute("create or replace view wide as"
                         " select generate_series(1, 100000) as id, repeat('x', 1000) as name");
    useTable("wide", {{"id", integer}, {"name", text}});
    for (const char* const format : {"table", "csv"})
        EXPECT_LT(peakMegabytes(command({"--format", format})), 80) << format;
}

#endif

TEST_F(SqliteRun, ParametersAreNotCut) {
    make({"create table t (id integer, seen timestamp, at time)",
          "insert into t values (1, '2024-02-29 08:05:01', '08:05:01')"});
    useTable("t", {{"id", integer}, {"seen", 11}, {"at", 10}});
    for (const auto& [field, value] : std::vector<std::pair<int, std::string>>{
             {2, "2024-02-29 08:05:01"}, {3, "8:05:01"}, {3, "8:05:01.000"}}) {
        useQuery({1}, {{field, "Equal", "P", true}});
        EXPECT_EQ(outputOf({"--format=csv", "--param", "p=" + value}), "id\n1\n") << value;
        EXPECT_NE(run({"--param", "p=" + value.substr(0, value.find('.')) + ".5"}).err.find("Invalid value"),
                  std::string::npos);
    }
}

// --- Signals and terminals.

TEST_F(SqliteRun, SignalsCancel) {
    for (const int number : {SIGINT, SIGTERM}) {
        StartedProgram program(command({"--format", "csv"}), Streams::Pipe);
        ASSERT_TRUE(program.readUntil("\n1000,name\n"));
        program.signal(number);
        EXPECT_TRUE(endsALine(program.readAll()));
        EXPECT_EQ(program.wait(), 130);
        EXPECT_EQ(program.errorText(), "lumora: Cancelled\n");
    }
    StartedProgram nohup(command({"--format", "csv"}), Streams::Pipe, true);
    ASSERT_TRUE(nohup.readUntil("\n1000,name\n"));
    nohup.signal(SIGINT);
    ASSERT_TRUE(nohup.readUntil("\n200000,name\n"));
    nohup.signal(SIGTERM);
    nohup.readAll();
    EXPECT_EQ(nohup.wait(), 130);
}

TEST_F(SqliteRun, ASecondSignalEndsAtOnce) {
    StartedProgram program(command({"--format", "csv"}), Streams::Pipe);
    ASSERT_TRUE(program.readUntil("\n1000,name\n"));
    std::this_thread::sleep_for(
        std::chrono::milliseconds(300)); // nobody reads on: it waits in the middle of a write
    program.signal(SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    program.signal(SIGINT);
    EXPECT_EQ(program.wait(), 130);
    EXPECT_EQ(program.errorText(), "lumora: Cancelled\n");
}

TEST_F(PostgresRun, SignalsCancelOnTheServer) {
    StartedProgram rows(command({"--format", "csv"}), Streams::Pipe);
    ASSERT_TRUE(rows.readUntil("\n1000,name\n"));
    rows.signal(SIGINT);
    EXPECT_TRUE(endsALine(rows.readAll()));
    EXPECT_EQ(rows.wait(), 130);
    EXPECT_EQ(rows.errorText(), "lumora: Cancelled\n");
    EXPECT_TRUE(becomesIdle());

    connection_->execute("create or replace view sleepy as select pg_sleep(600)::text as name");
    useTable("sleepy", {{"name", text}});
    StartedProgram sleep(command(), Streams::Pipe);
    for (int i = 0;
         i < 400 && only("select count(*) from pg_stat_activity where wait_event = 'PgSleep'") == "0"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    sleep.signal(SIGTERM);
    EXPECT_EQ(sleep.readAll(), "");
    EXPECT_EQ(sleep.wait(), 130);
    EXPECT_EQ(sleep.errorText(), "lumora: Cancelled\n");
    EXPECT_TRUE(becomesIdle());
}

TEST_F(Run, ConnectingIsInterrupted) {
    const int silent = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); // takes connections and never answers
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(listen(silent, 1), 0);
    getsockname(silent, reinterpret_cast<sockaddr*>(&address), &size);
    database_ = "postgresql://someone@127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/x";
    StartedProgram program(command(), Streams::Pipe);
    pollfd ready = {silent, POLLIN, 0};
    if (poll(&ready, 1, 5000) != 1) {
        close(silent);
        GTEST_SKIP() << "Qt's driver for PostgreSQL is not installed";
    }
    program.signal(SIGINT);
    EXPECT_EQ(program.wait(), 130);
    EXPECT_EQ(program.errorText(), "lumora: Cancelled\n");
    close(silent);
}

TEST_F(SqliteRun, TerminalShowsHowFarItIs) {
    StartedProgram program(command({"--format", "csv"}), Streams::Errors);
    ASSERT_TRUE(program.readUntil(" s - Ctrl-C cancels"));
    program.type('\3');
    const std::string shown = program.readAll();
    EXPECT_EQ(program.wait(), 130);
    EXPECT_NE(shown.find(" rows, 1 s - Ctrl-C cancels"), shown.npos) << shown;
    const std::vector<std::string> screen = screenOf(shown);
    ASSERT_EQ(screen.size(), 2u) << shown;
    EXPECT_EQ(screen[0].substr(screen[0].size() - 17), "lumora: Cancelled");
    EXPECT_EQ(screen[1], "");
}

TEST_F(PostgresRun, ProgressLeavesNoTraceInTheRows) {
    connection_->execute("create or replace view slow as select generate_series(1, 2) as id, "
                         "case when pg_sleep(1.7) is null then '' else 'x' end as name");
    useTable("slow", {{"id", integer}, {"name", text}});
    StartedProgram program(command({"--format", "csv"}), Streams::Terminal);
    const std::string shown = program.readAll();
    EXPECT_EQ(program.wait(), 0);
    EXPECT_NE(shown.find("0 rows, 1 s - Ctrl-C cancels"), shown.npos) << shown;
    EXPECT_EQ(shown.find("Ctrl-C", shown.find("id,name")), shown.npos) << shown;
    EXPECT_EQ(screenOf(shown), Words({"id,name", "1,x", "2,x", ""}));
}

// --- What PostgreSQL gives and takes.

TEST_F(PostgresRun, EveryFormatKeepsEveryValue) {
    connection_->execute("create or replace view kinds as select * from (values"
                         " (1, 12345678901234567890.10::numeric(30,2), -9007199254740993::bigint, true, "
                         "'12:30:01.5+02'::timetz,"
                         "  '\\x00ff'::bytea, array['a,b', null], 0.1::float8, null::text),"
                         " (2, 'NaN', 9007199254740993, null, null, '', '{}', 'infinity', '')) as k(a, b, c, "
                         "d, e, f, g, h, i)");
    useTable("kinds", {{"a", integer},
                       {"b", text},
                       {"c", text},
                       {"d", text},
                       {"e", text},
                       {"f", text},
                       {"g", text},
                       {"h", text},
                       {"i", text}});
    EXPECT_EQ(
        outputOf({"--format=csv"}),
        "a,b,c,d,e,f,g,h,i\n"
        "1,12345678901234567890.10,-9007199254740993,true,12:30:01.5+02,00ff,\"{\"\"a,b\"\",NULL}\",0.1,\n"
        "2,NaN,9007199254740993,,,\"\",{},INF,\"\"\n");
    EXPECT_EQ(outputOf({"--format=json"}),
              "[\n{\"a\":1,\"b\":12345678901234567890.10,\"c\":-9007199254740993,\"d\":true,\"e\":\"12:30:01."
              "5+02\","
              "\"f\":\"00ff\",\"g\":\"{\\\"a,b\\\",NULL}\",\"h\":0.1,\"i\":null},\n"
              "{\"a\":2,\"b\":null,\"c\":9007199254740993,\"d\":null,\"e\":null,\"f\":\"\",\"g\":\"{}\","
              "\"h\":1e999,"
              "\"i\":\"\"}\n]\n");
    useQuery({1, 2, 4, 3}, {{1, "Equal", "1"}});
    EXPECT_EQ(outputOf({}), "a |                       b | d    |                 c\n"
                            "--+-------------------------+------+------------------\n"
                            "1 | 12345678901234567890.10 | true | -9007199254740993\n"
                            "(1 row)\n");
}

TEST_F(PostgresRun, ParametersTakeTheColumnsTypes) {
    connection_->execute(
        "create table if not exists typed (id int, open boolean, price numeric(30,2), big bigint,"
        " made date, at time, seen timestamp, name text, key uuid, kept timestamptz, zoned timetz,"
        " fine timestamp)");
    connection_->execute("truncate typed");
    connection_->execute(
        "insert into typed values (1, true, 12345678901234567890.10, -9007199254740993, '2024-02-29',"
        " '08:05', '2024-02-29 08:05:01', 'O''Hara \"x\" \\ ?', "
        "'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11', '2024-02-29 08:05:01.123456+02', '12:30:01.5+02',"
        " '2024-02-29 08:05:01.123456'), (2, false, 0.1, 3, '2025-01-01', '09:00',"
        " '2025-01-01', 'a', null, 'infinity', '00:00:00+00', '0044-03-15 12:00:00 BC')");
    const std::vector<std::pair<std::string, int>> fields = {
        {"id", integer}, {"open", 5},    {"price", 8}, {"big", 25},  {"made", 9},   {"at", 10},
        {"seen", 11},    {"name", text}, {"key", 38},  {"kept", 11}, {"zoned", 10}, {"fine", 11}};
    useTable("typed", fields);
    const std::pair<int, std::string> cases[] = {{1, "1"},
                                                 {2, "True"},
                                                 {2, "1"},
                                                 {3, "12345678901234567890.10"},
                                                 {4, "-9007199254740993"},
                                                 {5, "29 February 2024"},
                                                 {6, "8:05"},
                                                 {7, "2024-02-29 08:05:01"},
                                                 {8, "O'Hara \"x\" \\ ?"}};
    for (const auto& [field, value] : cases) {
        useQuery({1}, {{field, "Equal", "P", true}});
        EXPECT_EQ(outputOf({"--format=csv", "--param", "p=" + value}), "id\n1\n") << value;
    }
    useQuery({1}, {{3, "Equal", "P", true}});
    EXPECT_EQ(outputOf({"--format=csv", "--param=p=0.1"}), "id\n2\n");
    // As "run" prints them.
    const std::tuple<int, std::string, std::string> moments[] = {{10, "2024-02-29 06:05:01.123456+00", "1\n"},
                                                                 {10, "2024-02-29 08:05:01.123456+02", "1\n"},
                                                                 {10, "infinity", "2\n"},
                                                                 {11, "12:30:01.5+02", "1\n"},
                                                                 {11, "12:30:01.5", ""},
                                                                 {12, "2024-02-29 08:05:01.123456", "1\n"},
                                                                 {12, "2024-02-29 08:05:01.123456+02", ""},
                                                                 {12, "0044-03-15 12:00:00 BC", "2\n"}};
    for (const auto& [field, value, rows] : moments) {
        useQuery({1}, {{field, "Equal", "P", true}});
        const ProcessResult result =
            run({"--format=csv", "--param", "p=" + value}, {.environment = {"PGTZ=UTC"}});
        EXPECT_EQ(result.out + result.err, "id\n" + rows) << field << " " << value;
    }
    useQuery({1}, {{5, "Equal", "P", true}});
    EXPECT_NE(run({"--param", "p=2024-02-29 08:05:01.5"}).err.find("Invalid value"), std::string::npos)
        << "a day keeps no time";
    useQuery({1}, {{8, "Contains", "P", true}});
    EXPECT_EQ(outputOf({"--format=csv", "--param=p=' or 1=1 --"}), "id\n");
}

TEST_F(PostgresRun, NothingIsWritten) {
    connection_->execute("create table if not exists calls (id int)");
    connection_->execute(
        "create or replace function touch(x bigint) returns text language plpgsql volatile as"
        " $$ begin insert into calls values (x); return 'a'; end $$");
    connection_->execute("create or replace view one as select 1::bigint as id");
    useTable("one", {{"id", text}});
    useQuery({1}, {{1, "Touch", "a"}});
    EXPECT_EQ(errorOf(), "lumora: cannot execute INSERT in a read-only transaction\n");
    EXPECT_EQ(only("select count(*) from calls"), "0");
}

// --- Bad luck.

TEST_F(PostgresRun, ServersThatCannotBeReachedAreNamed) {
    const std::string address = server_->host() + ":" + std::to_string(server_->port());
    const auto error = [&](const std::string& url) {
        database_ = url;
        const std::string message = errorOf();
        EXPECT_EQ(message.find("secret"), message.npos) << message;
        EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
        EXPECT_EQ(message.substr(0, 30), "lumora: Cannot open database \"") << message;
        return message;
    };
    EXPECT_NE(error("postgresql://clerk:secret@127.0.0.1:1/shop").find("Connection refused"),
              std::string::npos);
    EXPECT_NE(error("postgresql://clerk:secret@nowhere.invalid/shop").find("could not translate host name"),
              std::string::npos);
    EXPECT_NE(error("postgresql://clerk:secret@" + address + "/shop").find("password authentication failed"),
              std::string::npos);
    std::string url = server_->url();
    EXPECT_NE(error(url.substr(0, url.rfind('/')) + "/nosuch").find("database \"nosuch\" does not exist"),
              std::string::npos);
}

TEST_F(PostgresRun, ServersGoAwayAndTablesToo) {
    connection_->execute("create or replace view wide as"
                         " select generate_series(1, 10000000) as id, repeat('x', 400) as name");
    useTable("wide", {{"id", integer}, {"name", text}});
    StartedProgram program(command({"--format", "csv"}), Streams::Pipe);
    ASSERT_TRUE(program.readUntil("\n100,"));
    connection_->execute("select pg_terminate_backend(pid) from pg_stat_activity"
                         " where query like '%FROM wide%' and pid <> pg_backend_pid()");
    EXPECT_TRUE(endsALine(program.readAll()));
    EXPECT_EQ(program.wait(), 1);
    const std::string error = program.errorText(); // it says why only when it is not in the middle of sending
    EXPECT_TRUE(error.find("lumora: terminating connection due to administrator command") == 0 ||
                error.find("lumora: server closed the connection unexpectedly") == 0)
        << error;
    EXPECT_EQ(error.find('\n'), error.size() - 1) << error;

    useTable("gone", {{"id", integer}});
    EXPECT_EQ(errorOf(), "lumora: relation \"gone\" does not exist\n");
}

TEST_F(PostgresRun, OutputThatCannotBeWrittenStopsTheServer) {
    EXPECT_EQ(errorOf({.outFile = "/dev/full"}),
              "lumora: Cannot write standard output: No space left on device\n");
    EXPECT_EQ(errorOf({.outFile = "|"}), "lumora: Cannot write standard output: Broken pipe\n");
    EXPECT_TRUE(becomesIdle());
}

TEST_F(SqliteRun, OutputThatCannotBeWrittenStopsTheQuery) {
    EXPECT_EQ(errorOf({.outFile = "/dev/full"}),
              "lumora: Cannot write standard output: No space left on device\n");
    EXPECT_EQ(errorOf({.outFile = "|"}), "lumora: Cannot write standard output: Broken pipe\n");
}

TEST_F(SqliteRun, FilesChangeMeanwhile) {
    makeLarge();
    const auto start = [&](StartedProgram& program) { ASSERT_TRUE(program.readUntil("\n10,")); };
    {
        StartedProgram program(command({"--format", "csv"}), Streams::Pipe);
        start(program);
        const std::filesystem::path elsewhere = folder_ / "moved";
        std::filesystem::rename(database_, elsewhere);
        EXPECT_NE(program.readAll().find("\n20000,"), std::string::npos); // what is open stays
        EXPECT_EQ(program.wait(), 0);
        std::filesystem::rename(elsewhere, database_);
    }
    StartedProgram program(command({"--format", "csv"}), Streams::Pipe);
    start(program);
    writeFile(database_, std::string(30'000'000, '?'));
    EXPECT_TRUE(endsALine(program.readAll()));
    EXPECT_EQ(program.wait(), 1);
    EXPECT_EQ(program.errorText(), "lumora: database disk image is malformed\n");
}

TEST_F(SqliteRun, LockedFilesAreNotWaitedForForever) {
    makeLarge();
    const DatabaseConnection holder(parseDatabase(database_), DatabaseConnection::Access::ReadWrite);
    execute(holder.connection(), "begin exclusive");
    const auto start = Clock::now();
    EXPECT_EQ(errorOf(), "lumora: Cannot open database \"" + database_ + "\": database is locked\n");
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(20));
}

} // namespace
} // namespace lumora::tests
