// Data models that are filled from databases, as a person gets them: by the command "lumora fill", and asked.
#include "lumora/lumora.h"
#include "lumora/qtsql/catalogues.h"
#include "lumora/qtsql/databaseconnection.h"
#include "lumora/qtsql/modelfiller.h"
#include "lumora/qtsql/queryrunner.h"
#include "tests/cli_process.h"
#include "tests/mariadb_server.h"
#include "tests/postgres_server.h"
#include "tests/test_application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <stdexcept>

namespace lumora::tests {
namespace {

class Fill : public testing::Test {
protected:
    static ProcessResult fill(const std::vector<std::string>& arguments, const ProcessInput& input = {}) {
        std::vector<std::string> command = {LUMORA_PROGRAM, "fill"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return runProcess(command, input);
    }
    static void makeTables(const DatabaseConnection& connection) {
        execute(connection.connection(), "create table customers (id integer primary key, name varchar(30))");
        execute(
            connection.connection(),
            "create table \"Order\" (no integer primary key, customer integer references customers (id))");
    }
    // What the model's text says, by being asked: the sentence that it makes of both tables.
    static std::string sqlOfBoth(const std::string& text, TVDBStructure& model) {
        model.LoadFromStrings(TStringList(text));
        TVQueryPanel panel;
        panel.SetDbStruct(&model);
        for (int i = 0; i < model.GetFieldCount(); ++i)
            if (const std::string& name = model.GetField(i)->GetFieldText(); name == "name" || name == "no")
                panel.GetQResult().GetResultFields().Add("@1", {model.GetField(i)}, name);
        panel.Activate();
        panel.BuildQuery();
        return panel.GetQResult().GetSQL().GetText();
    }

    const TestApplication application_;
    TemporaryFolder folder_;
};

TEST_F(Fill, WritesAModelThatCanBeUsedAndChangesNothing) {
    const std::string file = folder_ / "my shop.v2.sqlite";
    makeTables(DatabaseConnection(parseDatabase(file), DatabaseConnection::Access::Create));
    const std::string before = readFile(file);
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    const ProcessResult filled = fill({file});
    EXPECT_EQ(filled.status, 0) << filled.err;
    EXPECT_EQ(filled.err, "");
    EXPECT_EQ(filled.out, fill({file}).out) << "the same database, the same text";
    EXPECT_NE(filled.out.find("DatabaseName=my shop.v2\n"), std::string::npos);
    EXPECT_EQ(filled.out.find(folder_ / ""), std::string::npos) << "where the file is does not matter";
    TVDBStructure model;
    EXPECT_EQ(sqlOfBoth(filled.out, model),
              "SELECT DISTINCT customers.name, t_order.\"no\"\n"
              "FROM customers\n"
              "     RIGHT OUTER JOIN \"Order\" t_order ON (t_order.customer=customers.id)\n");
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_ / ""), {}), 1) << "no journal stays";
}

TEST_F(Fill, ReadsAServerAndKeepsItsPasswordToItself) {
    PostgresServer* const server = PostgresServer::get();
    if (!server)
        GTEST_SKIP() << PostgresServer::notInstalled;
    const DatabaseConnection connection(parseDatabase(server->url()), DatabaseConnection::Access::ReadWrite);
    execute(connection.connection(), "set client_min_messages = error");
    execute(connection.connection(), "drop schema if exists public, \"Sales\" cascade");
    execute(connection.connection(), "create schema public");
    makeTables(connection);
    const ProcessResult filled = fill({server->url()});
    EXPECT_EQ(filled.status, 0) << filled.err;
    EXPECT_NE(filled.out.find("DatabaseName=shop\n"), std::string::npos);
    for (const std::string& secret : {server->password(), server->user(), server->host()})
        EXPECT_EQ(filled.out.find(secret), std::string::npos) << secret;
    TVDBStructure model;
    EXPECT_NE(sqlOfBoth(filled.out, model).find("\"Order\" t_order"), std::string::npos);

    std::string wrong = server->url();
    wrong.replace(wrong.find("/shop"), 5, "/nobodys");
    const ProcessResult refused = fill({wrong});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("nobodys"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.err.find("pen/se"), std::string::npos);
    EXPECT_EQ(refused.err.find("pen%2Fse"), std::string::npos);
}

TEST_F(Fill, SaysWhatItCannotRead) {
    const std::string text = folder_ / "text.sqlite";
    writeFile(text, "this is no database, but a text that is long enough to be looked at");
    const std::pair<std::vector<std::string>, std::pair<int, std::string>> cases[] = {
        {{}, {2, "Missing argument DATABASE"}},
        {{"a", "b"}, {2, "Surplus argument \"b\""}},
        {{"--strict", "a"}, {2, "Unknown option \"--strict\""}},
        {{"-"}, {2, "standard input"}},
        {{folder_ / "none.sqlite"}, {1, "none.sqlite\": No such file"}},
        {{folder_ / ""}, {1, "it is a directory"}},
        {{text}, {1, "file is not a database"}},
        {{"oracle://h/d"}, {1, "There is no kind of database \"oracle\""}},
        {{"postgresql://u:secret@127.0.0.1:1/d"}, {1, "Cannot open database \"d on 127.0.0.1:1\""}},
    };
    for (const auto& [arguments, expected] : cases) {
        const ProcessResult result = fill(arguments);
        EXPECT_EQ(result.status, expected.first) << result.err;
        EXPECT_NE(result.err.find(expected.second), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("secret"), std::string::npos);
        EXPECT_EQ(result.out, "") << "no half of a model";
    }
    EXPECT_FALSE(std::filesystem::exists(folder_ / "none.sqlite"));
    makeTables(DatabaseConnection(parseDatabase(folder_ / "ok.sqlite"), DatabaseConnection::Access::Create));
    execute(DatabaseConnection(parseDatabase(folder_ / "odd.sqlite"), DatabaseConnection::Access::Create)
                .connection(),
            "create table \"a\nb\" (x integer)");
    const ProcessResult odd = fill({folder_ / "odd.sqlite"});
    EXPECT_EQ(std::to_string(odd.status) + odd.out + odd.err,
              "1lumora: Table \"a b\" was left out: its name cannot stand in a model\n"
              "lumora: \"" +
                  folder_ / "odd.sqlite" + "\" has no tables that can be asked\n");
    for (const char* const full : {"/dev/full", "-"})
        EXPECT_EQ(fill({folder_ / "ok.sqlite"}, {.outFile = full}).status, 1) << full;
}

// A database of each engine, a model filled from it, and what queries over the model find.
class FilledDatabase : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (isPostgres() && !PostgresServer::get())
            GTEST_SKIP() << PostgresServer::notInstalled;
        if (isMariaDb() && !MariaDbServer::get())
            GTEST_SKIP() << MariaDbServer::notInstalled;
    }
    static bool isSqlite() { return std::string_view(GetParam()) == "Sqlite"; }
    static bool isPostgres() { return std::string_view(GetParam()) == "PostgreSql"; }
    static bool isMariaDb() { return std::string_view(GetParam()) == "MariaDb"; }

    DatabaseParameters parameters() const {
        return parseDatabase(isSqlite()     ? folder_ / "filled.sqlite"
                             : isPostgres() ? PostgresServer::get()->url()
                                            : MariaDbServer::get()->url());
    }
    static std::vector<QString> emptying() {
        if (isPostgres())
            return {"set client_min_messages = error", "drop schema if exists public, \"Sales\" cascade",
                    "create schema public"};
        if (isMariaDb())
            return {"drop database shop", "create database shop", "use shop"};
        return {};
    }
    void make(const std::vector<QString>& statements) const {
        const DatabaseConnection made(parameters(), DatabaseConnection::Access::Create);
        for (const QString& statement : emptying())
            execute(made.connection(), statement);
        for (const QString& statement : statements)
            execute(made.connection(), statement);
    }
    // The remarks.
    std::vector<std::string> fill(const FillSettings& settings = {}) {
        session_.registerDatabase("filled", parameters());
        info_.SetDatabaseName("filled");
        info_.OnLinksRequest = nullptr;
        offerForeignKeys(info_, session_);
        return fillModel(model_, info_, session_, settings);
    }
    std::vector<std::string> fillFrom(const std::vector<QString>& statements) {
        make(statements);
        return fill();
    }
    // By alias and column.
    TDSField& field(const std::string& name) const {
        for (int i = 0; i < model_.GetFieldCount(); ++i)
            if (TDSField& field = *model_.GetField(i);
                SameText(field.GetTable()->GetAlias() + "." + field.GetFieldText(), name))
                return field;
        throw std::runtime_error("no field " + name);
    }
    static TDSOperator& offered(const TDSField& field, const std::string& caption) {
        for (TDSOperator* const op : field.GetOperators())
            if (op->DisplayName == caption)
                return *op;
        throw std::runtime_error(field.GetDisplayName() + " has no operator " + caption);
    }
    // The first column of the rows, in order, with blanks between them.
    std::string answer(const std::string& sql) {
        std::string text;
        runQuery(session_.open("filled").connection(), QString::fromStdString(sql), {},
                 {[](const QSqlRecord&) {},
                  [&text](const QList<QVariant>& row) { text += row[0].toString().toStdString() + ' '; }});
        return text;
    }
    // What a query shows of `shown` where the condition holds, sorted.
    std::string ask(const std::string& shown, const std::string& about, const std::string& op,
                    const std::vector<std::string>& values) {
        TVQueryPanel panel;
        panel.SetDbStruct(&model_);
        panel.SetStrict(true);
        panel.SetDialect(dialectOf(engineOf(parameters().driver)));
        panel.Activate();
        panel.GetQResult().GetResultFields().Add("@1", {&field(shown)}, "Shown");
        panel.GetQResult().GetResultFields().GetRField(0)->SetSorting(stAscending);
        if (!op.empty()) {
            TSimpleCond* const condition =
                panel.ManualAddCond(*panel.GetRootBracket(), &field(about), &offered(field(about), op), "");
            for (std::size_t i = 0; i < values.size(); ++i)
                condition->SetValue(static_cast<int>(i) + 1, values[i]);
        }
        panel.BuildQuery();
        return answer(panel.GetQResult().GetSQL().GetText());
    }
    std::string listOf(const std::string& name) const {
        auto* const list = dynamic_cast<TDSListEditor*>(field(name).GetValueEditor());
        if (!list)
            return "none";
        if (auto* const query = dynamic_cast<TDSSQLEditor*>(list)) {
            query->Refresh();
            EXPECT_EQ(info_.GetLastError(), "") << name;
        }
        std::string text;
        for (int i = 0; i < list->Items.Count(); ++i)
            text.append(list->Values[i]).append("=").append(list->Items[i]).append(";");
        return text;
    }

    const TestApplication application_;
    TemporaryFolder folder_;
    DatabaseSession session_;
    TVBDEInfo info_;
    TVDBStructure model_;
};
INSTANTIATE_TEST_SUITE_P(Engines, FilledDatabase, testing::Values("Sqlite", "PostgreSql", "MariaDb"),
                         [](const auto& test) { return std::string(test.param); });

class FilledFile : public FilledDatabase {};
INSTANTIATE_TEST_SUITE_P(Engines, FilledFile, testing::Values("Sqlite"),
                         [](const auto& test) { return std::string(test.param); });

TEST_P(FilledDatabase, OperatorsMeanWhatTheirWordsSay) {
    fillFrom(
        {"create table things (id integer primary key, label varchar(80), code char(6), amount numeric(8, 2),"
         " made date, seen timestamp, opens time, good boolean)",
         "insert into things values (1, 'Red kite', 'ab', 1.5, '1996-07-08', '1996-07-08 12:30:00', "
         "'08:00:00', true),"
         " (2, 'RED', 'abcdef', 2, '1997-07-01', '1997-01-01 00:00:00', '09:30:00', false),"
         " (3, '', 'cd', -3, '1996-12-31', '1996-12-31 23:59:59', '10:00:00', true),"
         " (4, null, null, null, null, null, null, null),"
         " (5, 'a kite', 'b', 0, '2000-02-29', '2000-02-29 01:02:03', '00:00:00', false)"});
    const std::string query = "select amount from things where amount < 2 or amount is null";
    const struct {
        std::string field;
        std::string op;
        std::vector<std::string> values;
        std::string expected;
    } cases[] = {
        {"label", "is", {"RED"}, "2 "},
        {"label", "is not", {"RED"}, "1 3 4 5 "},
        {"label", "has a value other than", {"RED"}, "1 3 5 "},
        {"label", "contains", {"KITE"}, "1 5 "},
        {"label", "does not contain", {"kite"}, "2 3 4 "},
        {"label", "starts with", {"red"}, "1 2 "},
        {"label", "does not start with", {"red"}, "3 4 5 "},
        {"label", "ends with", {"Kite"}, "1 5 "},
        {"label", "does not end with", {"kite"}, "2 3 4 "},
        {"label", "matches the pattern", {"R%i_e"}, "1 "},
        {"label", "is empty", {}, "3 4 "},
        {"label", "is not empty", {}, "1 2 5 "},
        {"label", "has no value", {}, "4 "},
        {"label", "has a value", {}, "1 2 3 5 "},
        {"label", "is none of", {"RED,a kite"}, "1 3 4 "},
        {"code", "ends with", {"B"}, "1 5 "},
        {"code", "does not end with", {"b"}, "2 3 4 "},
        {"code", "is empty", {}, "4 "},
        {"amount", "is less than", {"1.5"}, "3 5 "},
        {"amount", "is not between", {"0", "1.5"}, "2 3 4 "},
        {"amount", "is empty", {}, "4 "},
        {"amount", "is one of", {"2,0"}, "2 5 "},
        {"amount", "is one of the records of a query", {query}, "1 3 5 "},
        {"amount", "is none of the records of a query", {query}, "2 4 "},
        {"made", "is on", {"1996-07-08"}, "1 "},
        {"made", "is not on", {"1996-07-08"}, "2 3 4 5 "},
        {"made", "is before", {"1996-12-31"}, "1 "},
        {"made", "is on or after", {"1996-12-31"}, "2 3 5 "},
        {"made", "is in the year", {"1996"}, "1 3 "},
        {"made", "is in the month (1 to 12)", {"7"}, "1 2 "},
        {"seen", "is in the year", {"1996"}, "1 3 "},
        {"seen", "is in the month (1 to 12)", {"1"}, "2 "},
        {"opens", "is at or before", {"08:00:00"}, "1 5 "},
        {"opens", "is after", {"08:00:00"}, "2 3 "},
        {"good", "is", {"True"}, "1 3 "},
        {"good", "is not", {"True"}, "2 4 5 "},
    };
    for (const auto& test : cases)
        EXPECT_EQ(ask("things.id", "things." + test.field, test.op, test.values), test.expected)
            << test.field << ' ' << test.op;
    for (const char* const both : {"is on", "contains", "is in the year"})
        EXPECT_THROW(offered(field("things.amount"), both), std::runtime_error);
    EXPECT_EQ(model_.OperatorByName("InYearOfSeconds"), nullptr) << "no field keeps days as seconds";
}

TEST_P(FilledDatabase, AHostsOwnWordsAndOperatorsStay) {
    model_.SetDefOperators(TStringList("Equal=ist gleich\n"));
    model_.SetExOperators({xoInList, xoContains});
    model_.AddOperator("Doubled", "is twice", "@f = 2 * @1", "", {ftInteger});
    fillFrom({"create table t (n integer, s varchar(9))"});
    EXPECT_EQ(field("t.n").GetOperators().front()->DisplayName, "ist gleich");
    EXPECT_EQ(field("t.n").GetOperators().back()->GetName(), "Doubled");
    EXPECT_THROW(offered(field("t.n"), "is between"), std::runtime_error);
    EXPECT_THROW(offered(field("t.s"), "starts with"), std::runtime_error);
    EXPECT_NO_THROW(offered(field("t.s"), "contains"));
}

// Two keys to airports, a key to the own table, keys both ways between two tables.
TEST_P(FilledDatabase, EveryForeignKeyCanBeAsked) {
    fillFrom(
        {"create table airports (code varchar(3) primary key, city varchar(20))",
         "create table crews (id integer primary key, name varchar(20), boss_id integer references crews "
         "(id),"
         " desk_id integer)",
         "create table desks (id integer primary key, title varchar(20), keeper integer references crews "
         "(id))",
         "create table flights (no integer primary key, dest_airport varchar(3) references airports (code),"
         " airport_code varchar(3) not null references airports (code), via varchar(3) references airports "
         "(code),"
         " crew integer references crews (id))",
         "insert into airports values ('OSL', 'Oslo'), ('RIO', 'Rio'), ('PRG', 'Prague')",
         "insert into crews values (1, 'Ann', null, 7), (2, 'Bo', 1, null), (3, 'Cy', 2, 7)",
         "insert into desks values (7, 'Front', 2)",
         "insert into flights values (1, 'RIO', 'OSL', null, 2), (2, 'OSL', 'RIO', 'PRG', null),"
         " (3, null, 'OSL', 'RIO', 3)"});
    const auto where = [&](const std::string& sql) {
        return answer("select f.no from flights f " + sql + " order by 1");
    };
    EXPECT_EQ(ask("flights.no", "airports.city", "is", {"Oslo"}),
              where("join airports a on a.code = f.airport_code where a.city = 'Oslo'"))
        << "the key that is called like the table";
    EXPECT_EQ(ask("flights.no", "airports_dest.city", "is", {"Oslo"}), "2 ");
    EXPECT_EQ(ask("flights.no", "airports_dest.city", "is not", {"Oslo"}), "1 3 ") << "no key, no city";
    EXPECT_EQ(ask("flights.no", "airports_via.city", "is empty", {}), "1 ");
    EXPECT_EQ(ask("flights.no", "crews.name", "is", {"Bo"}), "1 ");
    EXPECT_EQ(ask("crews.name", "crews_boss.name", "is", {"Ann"}), "Bo ");
    EXPECT_EQ(ask("crews.name", "crews_boss.name", "is empty", {}), "Ann ");
    EXPECT_EQ(ask("desks.title", "crews.name", "is", {"Bo"}), "Front ");

    EXPECT_EQ(field("airports_dest.city").GetTable()->GetDisplayName(), "Airports (dest)");
    EXPECT_EQ(field("airports_dest.city").GetDisplayName(), "City (Airports, dest)");
    EXPECT_EQ(field("airports_dest.city").GetGroup()->GroupName, "Airports (dest)");
    EXPECT_EQ(field("airports.city").GetDisplayName(), "City");
    EXPECT_EQ(field("crews_boss.name").GetTable()->GetLinks().size(), 1U);
    std::set<int> ids;
    for (int i = 0; i < model_.GetFieldCount(); ++i)
        ids.insert(model_.GetField(i)->GetID());
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(model_.GetFieldCount()));
}

TEST_P(FilledDatabase, ColumnsAreCalledAndOrderedAsPeopleKnowThem) {
    fillFrom({"create table genres (genre_id integer primary key, name varchar(20))",
              "create table \"Track\" (\"TrackId\" integer primary key, \"GenreId\" integer references "
              "genres (genre_id),"
              " \"Year\" integer, \"Title\" varchar(50), genre varchar(9), \"Genre2Id\" integer references "
              "genres (genre_id))",
              "create table staff (staff_id integer primary key, title varchar(9), last_name varchar(9) not "
              "null, first_name varchar(9))",
              "create view recent as select \"Title\", \"Year\" from \"Track\""});
    std::string order;
    const TDSFieldGroupList& groups = model_.GetFieldGroups();
    for (int i = 0; i < groups.Count(); ++i) {
        order += groups.GetGroup(i)->GroupName + ":";
        for (const TDSField* const field : groups.GetGroup(i)->Fields)
            order += ' ' + field->GetDisplayName() + ';';
        order += '\n';
    }
    EXPECT_EQ(order, "Genres: Name; Genre ID (Genres);\n"
                     "Staff: First name; Last name; Title (Staff); Staff ID;\n"
                     "Track: Title (Track); Year (Track); Genre; Genre ID (Track); Genre2; Track ID;\n"
                     "Genres (genre2): Name (Genres, genre2); Genre ID (Genres, genre2);\n"
                     "Recent (view): Title (Recent, view); Year (Recent, view);\n");
}

TEST_P(FilledDatabase, ValuesCanBeChosenFromLists) {
    fillFrom(
        {"create table genres (id integer primary key, name varchar(20))",
         "create table people (id integer primary key, surname varchar(20) not null, \"First Name\" "
         "varchar(20))",
         "create table big (id integer primary key, name varchar(20) not null)",
         "create table nameless (id integer primary key, n integer)",
         "create table songs (id integer primary key, genre integer references genres (id), singer integer "
         "references people (id),"
         " big integer references big (id), odd integer references nameless (id),"
         " state varchar(9) check (state in ('new', 'it''s old')), rank integer check (rank in (1, -2) or "
         "rank is null),"
         " wild varchar(9) check (wild in ('a') or length(wild) > 3),"
         " city varchar(20), words varchar(60), note varchar(30))",
         "insert into genres values (1, 'Rock'), (2, 'Jazz'), (3, null)",
         "insert into people values (1, 'Stone', 'Jane'), (2, 'Peach', null), (3, 'Stone', 'Jane')",
         isSqlite() ? "insert into big with recursive n (x) as (select 1 union all select x + 1 from n where "
                      "x < 1500)"
                      " select x, 'b' || x from n"
         : isPostgres() ? "insert into big select x, 'b' || x from generate_series(1, 1500) x"
                        : "insert into big select seq, 'b' || seq from seq_1_to_1500",
         "insert into songs select id, 2, 1, 1, null, 'new', 1, null, case id % 4 when 0 then null when 1 "
         "then '' when 2 then 'Oslo '"
         " else 'Rio' end, 'a text that nobody would choose from a list of ' || id, 'note ' || id from big"});
    EXPECT_EQ(listOf("songs.genre"), isPostgres() ? "2=Jazz;1=Rock;3=;" : "3=;2=Jazz;1=Rock;");
    EXPECT_EQ(listOf("songs.singer"), "1=Jane Stone (1);3=Jane Stone (3);2=Peach (2);");
    EXPECT_EQ(listOf("songs.big"), "none") << "too many";
    EXPECT_EQ(listOf("songs.odd"), "none") << "nothing to call them by";
    EXPECT_EQ(listOf("songs.state"), "new=new;it's old=it's old;");
    EXPECT_EQ(listOf("songs.rank"), "1=1;-2=-2;");
    EXPECT_EQ(listOf("songs.wild"), "none") << "the check leaves more";
    EXPECT_EQ(listOf("songs.city"), "Oslo =Oslo ;Rio=Rio;");
    EXPECT_EQ(listOf("songs.words") + listOf("songs.note") + listOf("songs.id"), "nonenonenone");
    EXPECT_EQ(ask("songs.genre", "songs.genre", "is", {"2"}), "2 ");
    EXPECT_THROW(offered(field("songs.genre"), "is less than"), std::runtime_error);

    fill({.lookingTime = std::chrono::milliseconds(0)});
    EXPECT_EQ(listOf("songs.genre") + listOf("songs.city"), "nonenone");
    EXPECT_EQ(listOf("songs.state"), "new=new;it's old=it's old;") << "needs no look at the rows";
}

TEST_P(FilledDatabase, OddTablesAreLeftOutWithARemark) {
    std::vector<QString> statements = {
        "create table \"line\nbreak\" (id integer primary key)",
        "create table \"a\tb\" (id integer)",
        "create table fine (id integer primary key, \"odd\ncolumn\" integer, parent integer)",
        "create table lumora_queries (name varchar(200) not null primary key, description text, content text,"
        " version integer not null, changed varchar(30))",
        "create table mine (name varchar(200), content text)",
        "create table child (id integer, broken integer references \"line\nbreak\" (id))"};
    statements.push_back(isSqlite()     ? "create table \"\" (x integer)"
                         : isPostgres() ? "create table nothing ()"
                                        : "create table \"x\ry\" (x integer)");
    make(statements);
    std::vector<std::string> remarks = fill();
    std::sort(remarks.begin(), remarks.end());
    const std::string none = isSqlite()     ? "Table \"\" was left out: its name cannot stand in a model"
                             : isPostgres() ? "Table \"nothing\" was left out: it has no columns"
                                            : "Table \"x y\" was left out: its name cannot stand in a model";
    std::vector<std::string> expected = {
        none, "Column \"odd column\" of table \"fine\" was left out: its name cannot stand in a model",
        "Table \"a b\" was left out: its name cannot stand in a model",
        "Table \"line break\" was left out: its name cannot stand in a model",
        "Table \"lumora_queries\" was left out: queries are kept in it"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(remarks, expected);
    TStringList tables;
    model_.GetTableNames(tnName, tables);
    EXPECT_EQ(tables.GetText(), "child\nfine\nmine\n");
    EXPECT_EQ(model_.GetLinkCount(), 0);
    EXPECT_EQ(ask("fine.id", "fine.id", "is", {"1"}), "");
}

// Columns of other engines keep what they are declared for.
TEST_P(FilledFile, WhatColumnsKeepIsLookedAt) {
    make({"create table days (id integer primary key, plain date, timed date, moment datetime, fraction "
          "timestamp, t datetime,"
          " mixed datetime, seconds datetime, millis timestamp, julian date, digits date, year date, slashes "
          "date,"
          " stray date, order_date text, note text, none date, started_at text, amount integer,"
          " sent bool, paid bool)",
          "insert into days values (1, '1996-07-08', '1996-07-08 12:34:56', '1996-07-08 12:34:56', "
          "'1996-07-08 12:34:56.789',"
          " '1996-07-08T12:34:56', '1996-07-08', 836829296, 836829296789, 2450273.024259, 19960708, 1996, "
          "'7/8/1996',"
          " '1996-07-08', '1996-07-08', '1996-07-08', null, 'soon', 836829296, 'T', 1)",
          "insert into days values (2, '2001-01-01', '2001-01-01', '2001-01-01 00:00:00', '2001-01-01 "
          "00:00:00.000',"
          " '2001-01-01T00:00:00', '2001-01-01T00:00:00Z', 978307200, 978307200000, 2451910.5, 20010101, "
          "2001, '1/1/2001',"
          " '2001-01-01', '2001-01-01', 'x', null, '2001-01-01', 978307200, 'F', 0)",
          "insert into days (id, stray) values (3, 'N/A')",
          "create view shown as select id + 1 as n, julian - 1 as number, 'a' || id as word, date(seconds, "
          "'unixepoch') as day,"
          " case id when 1 then 5 else 'x' end as both, null as empty, x'00' as bytes from days"});
    const std::vector<std::string> remarks = fill();
    const std::pair<const char*, std::pair<TFieldType, TDateStorage>> expected[] = {
        {"plain", {ftDate, dsAsType}},
        {"timed", {ftDateTime, dsMixedText}},
        {"moment", {ftDateTime, dsAsType}},
        {"fraction", {ftDateTime, dsMomentFraction}},
        {"t", {ftDateTime, dsMomentT}},
        {"mixed", {ftDateTime, dsMixedText}},
        {"seconds", {ftDateTime, dsEpochSeconds}},
        {"millis", {ftDateTime, dsEpochMilliseconds}},
        {"julian", {ftDateTime, dsJulianDay}},
        {"digits", {ftInteger, dsAsType}},
        {"year", {ftInteger, dsAsType}},
        {"slashes", {ftString, dsAsType}},
        {"stray", {ftDate, dsAsType}},
        {"order_date", {ftDate, dsAsType}},
        {"note", {ftString, dsAsType}},
        {"none", {ftDate, dsAsType}},
        {"started_at", {ftString, dsAsType}},
        {"amount", {ftInteger, dsAsType}},
        {"sent", {ftString, dsAsType}},
        {"paid", {ftBoolean, dsAsType}},
    };
    for (const auto& [column, found] : expected) {
        const TDSField& days = field(std::string("days.") + column);
        EXPECT_EQ(FldTypeToStr(days.FieldType), FldTypeToStr(found.first)) << column;
        EXPECT_EQ(EnumName(days.Storage), EnumName(found.second)) << column;
    }
    for (const char* const column : {"plain", "timed", "moment", "fraction", "t", "mixed", "seconds",
                                     "millis", "julian", "stray", "order_date"}) {
        const std::string name = std::string("days.") + column;
        EXPECT_EQ(ask("days.id", name, "is in the year", {"1996"}), "1 ") << column;
        EXPECT_EQ(ask("days.id", name, "is in the month (1 to 12)", {"1"}), "2 ") << column;
        EXPECT_EQ(ask("days.id", name, "is on", {"1996-07-08"}), "1 ") << column;
        EXPECT_EQ(ask("days.id", name, "is on or before", {"2001-01-01"}), "1 2 ") << column;
    }
    EXPECT_EQ(ask("days.id", "days.sent", "is", {"T"}), "1 ");
    const std::pair<const char*, TFieldType> ofView[] = {
        {"n", ftInteger},   {"number", ftFloat}, {"word", ftString}, {"day", ftDate},
        {"both", ftString}, {"empty", ftString}, {"bytes", ftBlob}};
    for (const auto& [column, type] : ofView)
        EXPECT_EQ(FldTypeToStr(field(std::string("shown.") + column).FieldType), FldTypeToStr(type))
            << column;
    std::string about;
    for (const std::string& remark : remarks)
        about += remark.substr(0, remark.find(" of ")) + ' ';
    EXPECT_EQ(about,
              "Column \"digits\" Column \"year\" Column \"slashes\" Column \"stray\" Column \"both\" ");
}

// A view that would take for ever.
TEST_P(FilledFile, LookingTakesNoLongerThanItMay) {
    make({"create table t (x varchar(9))", "insert into t values ('a')",
          "create view endless as with recursive n (i) as (select 1 union all select i + 1 from n)"
          " select max(i) as top from n"});
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::string> remarks = fill({.lookingTime = std::chrono::milliseconds(300)});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    ASSERT_EQ(remarks.size(), 1U);
    EXPECT_EQ(remarks[0].find("There was no time"), 0U);
    EXPECT_EQ(ask("t.x", "t.x", "is", {"a"}), "a ");
}

} // namespace
} // namespace lumora::tests
