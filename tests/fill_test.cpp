// The command "lumora fill": a data model from a database, as a person gets it.
#include "lumora/lumora.h"
#include "lumora/qtsql/catalogues.h"
#include "lumora/qtsql/databaseconnection.h"
#include "tests/cli_process.h"
#include "tests/postgres_server.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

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

    int argumentCount_ = 1;
    char name_[5] = "test";
    char* arguments_[2] = {name_, nullptr};
    QCoreApplication application_{argumentCount_, arguments_};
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
    for (const char* const full : {"/dev/full", "-"})
        EXPECT_EQ(fill({folder_ / "ok.sqlite"}, {.outFile = full}).status, 1) << full;
}

} // namespace
} // namespace lumora::tests
