// Metadata of real databases, and models that are filled from them.
#include "lumora/lumora.h"
#include "lumora/qtsql/captions.h"
#include "lumora/qtsql/catalogues.h"
#include "lumora/qtsql/databaseerror.h"
#include "lumora/qtsql/modelfiller.h"
#include "lumora/qtsql/queryrunner.h"
#include "lumora/qtsql/tablename.h"
#include "tests/cli_process.h"
#include "tests/message_of.h"
#include "tests/postgres_server.h"
#include "tests/test_application.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <map>

using namespace lumora;
using namespace lumora::tests;

namespace {

// The same awkward database on each engine; "%1" is the type for bytes.
const char* const schemaStatements[] = {
    R"(create table customers (id integer primary key, "Name" varchar(40) not null, notes text, code char(4),
        active boolean, balance numeric(10,2), whole numeric(7,0), points bigint, small smallint,
        rate double precision, since date, seen timestamp, opens time, uid uuid, photo %1, "order date" date))",
    R"(create table "Order" ("Group" integer primary key, "Größe" varchar(20), "a""b" integer, "x=y,z" integer unique))",
    R"(create table bookings (id integer primary key, payer integer references customers (id),
        guest integer references customers, "Group" integer references "Order" ("Group"),
        parent integer references bookings, odd integer references "Order" ("x=y,z")))",
    R"(create table rooms (house integer, no integer, beds integer, primary key (house, no)))",
    R"(create table stays (nights integer, "House" integer, no integer,
        foreign key ("House", no) references rooms (house, no)))",
    R"(create view rich as select "Name", balance from customers where balance > 1000)",
    R"(insert into customers values (1, 'O''Hara', 'x', 'abcd', true, 12.5, 12, 9007199254740993, 1, 0.5,
        '2024-02-29', '2024-02-29 12:30:00', '12:30:00', 'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11', null, '2024-03-01'))",
    R"(insert into "Order" values (7, 'groß', 1, 70))",
    R"(insert into bookings values (1, 1, null, 7, null, 70), (2, null, 1, 7, 1, null))",
    R"(insert into rooms values (1, 2, 3))",
    R"(insert into stays values (5, 1, 2))",
};

std::string sampleValue(const TDSField& field) {
    static const std::map<std::string, std::string> special = {
        {"feeling", "glad"}, {"address", "10.0.0.1"}, {"stay", "1 day"}};
    if (const auto found = special.find(field.GetFieldText()); found != special.end())
        return found->second;
    switch (field.FieldType) {
    case ftString:
    case ftFixedChar:
        return "O'Hara";
    case ftGuid:
        return "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11";
    case ftDate:
        return "2024-02-29";
    case ftTime:
        return "12:30:00";
    case ftDateTime:
        return "2024-02-29 12:30:00";
    case ftBoolean:
        return "true";
    default:
        return "1";
    }
}

// Several tests may share one server.
const char* const postgresStatements[] = {
    "set client_min_messages = error",
    "drop schema if exists public, \"Sales\" cascade",
    "create schema public",
    "create schema \"Sales\"",
    "create type mood as enum ('sad', 'glad')",
    "create domain short_name as varchar(12)",
    R"(create table "Customers" (feeling mood, address inet, data json, tags text[], nick short_name, stay interval,
        amount money, kept timestamptz, plain numeric, tiny numeric(3,0), big numeric(20,0), "when" timetz))",
    R"(insert into "Customers" values ('glad', '10.0.0.1', '{}', '{a}', 'Bo', '1 day', 5, '2024-02-29 12:30:00', 1, 1, 1,
        '12:30:00'))",
    "create materialized view counted as select feeling, count(*) as n from \"Customers\" group by feeling",
    R"(create table "Sales"."Order Lines" (n integer, booking integer))",
    R"(create table "Sales".plain (n integer))",
    R"(insert into "Sales"."Order Lines" values (1, 1))",
    R"(insert into "Sales".plain values (1))",
};

class FilledModel : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (!isSqlite() && !PostgresServer::get())
            GTEST_SKIP() << PostgresServer::notInstalled;
        parameters_ = parseDatabase(isSqlite() ? folder_ / "shop.sqlite" : PostgresServer::get()->url());
        makeDatabase();
        session_.registerDatabase("shop", parameters_);
        if (isSqlite())
            execute(session_.open("shop").connection(), "attach ? as \"Sales\"", {path("sales.sqlite")});
        info_.SetDatabaseName("shop");
        offerForeignKeys(info_, session_);
        fillModel(model_, info_, session_);
        panel_.SetDbStruct(&model_);
        panel_.SetStrict(true);
        panel_.Activate();
    }

    static bool isSqlite() { return std::string_view(GetParam()) == "Sqlite"; }
    QString path(const std::string& name) const { return QString::fromStdString(folder_ / name); }

    void makeDatabase() const {
        const DatabaseConnection shop(parameters_, DatabaseConnection::Access::Create);
        if (isSqlite()) {
            const DatabaseConnection sales(parseDatabase(folder_ / "sales.sqlite"),
                                           DatabaseConnection::Access::Create);
            execute(sales.connection(), R"(create table "Order Lines" (n integer, booking integer))");
            execute(sales.connection(), "insert into \"Order Lines\" values (1, 1)");
            execute(shop.connection(), "create view broken as select x from nowhere");
        } else {
            for (const char* const statement : postgresStatements)
                execute(shop.connection(), statement);
        }
        for (const char* const statement : schemaStatements)
            execute(shop.connection(), QString(statement).replace("%1", isSqlite() ? "blob" : "bytea"));
    }

    TDSField* field(const std::string& table, std::string_view column) const {
        for (int i = 0; i < model_.GetFieldCount(); ++i)
            if (model_.GetField(i)->GetFieldText() == column &&
                model_.GetField(i)->GetTable()->GetName() == table)
                return model_.GetField(i);
        return nullptr;
    }
    // Runs what the panel asks; the number of rows.
    qint64 run() {
        panel_.BuildQuery();
        const std::string sql = panel_.GetQResult().GetSQL().GetText();
        SCOPED_TRACE(sql);
        try {
            return runQuery(session_.open("shop").connection(), QString::fromStdString(sql), {},
                            {[](const QSqlRecord&) {}, [](const QList<QVariant>&) {}});
        } catch (const DatabaseError& error) {
            ADD_FAILURE() << error.what();
            return -1;
        }
    }

    const TestApplication application_;
    TemporaryFolder folder_;
    DatabaseParameters parameters_;
    DatabaseSession session_;
    TVBDEInfo info_;
    TVDBStructure model_;
    TVQueryPanel panel_;
};

using Types = std::map<std::string, std::pair<TFieldType, int>>;

std::string toText(const Types& types) {
    std::string text;
    for (const auto& [name, type] : types)
        text.append(name)
            .append(" ")
            .append(FldTypeToStr(type.first))
            .append(" ")
            .append(std::to_string(type.second)) += '\n';
    return text;
}

} // namespace

TEST_P(FilledModel, EveryFieldTakesEveryOperatorItOffers) {
    int queries = 0;
    for (int i = 0; i < model_.GetFieldCount(); ++i) {
        TDSField& field = *model_.GetField(i);
        panel_.SetSQLOptions(field.GetFieldText() == "data" ? TSQLOptions()
                                                            : DefaultSQLOptions); // no two json are equal
        for (TDSOperator* const op : field.GetOperators()) {
            panel_.ClearAll();
            panel_.GetQResult().GetResultFields().Add("@1", {&field}, field.GetDisplayName());
            TSimpleCond* const condition = panel_.ManualAddCond(*panel_.GetRootBracket(), &field, op, "");
            for (int value = 1; value <= op->GetParamCount(); ++value)
                condition->SetValue(value, op->ExprType == ftInteger ? "1" : sampleValue(field));
            if (op->ValueKind == vkSubQuery)
                condition->SetValue(1, "select " + field.GetSQLExpr({true}) + " from " +
                                           field.GetTable()->GetSQLExpr() + " limit 1");
            run();
            ++queries;
        }
        EXPECT_TRUE(field.GetOperatCount() > 0 || field.FieldType == ftBlob) << field.GetFullName();
    }
    EXPECT_GT(queries, 300);
}

TEST_P(FilledModel, LinksJoinTheirTables) {
    TStringList lines;
    model_.SaveLinksToStrings(lines);
    EXPECT_EQ(lines.GetText(), "bookings-customers:payer=id\n"
                               "bookings-customers:guest=id\n"
                               "bookings-Order:Group=Group\n"
                               "bookings-bookings:parent=id\n"
                               "stays-rooms:House=house,no=no\n"
                               "bookings-Order:odd=x=y,z\n");
    const auto rowsOf = [&](TDSField* first, TDSField* second) {
        panel_.ClearAll();
        panel_.GetQResult().GetResultFields().Add("@1", {first}, "A");
        panel_.GetQResult().GetResultFields().Add("@1", {second}, "B");
        return run();
    };
    EXPECT_EQ(rowsOf(field("customers", "Name"), field("bookings", "id")), 2) << "one has no payer";
    EXPECT_EQ(rowsOf(field("stays", "nights"), field("rooms", "beds")), 1);
    EXPECT_EQ(rowsOf(field("customers", "Name"), field("Order", "Größe")), 2);
}

TEST_P(FilledModel, NamesAreQuotedWhereNeededAndReadWell) {
    const TDSField& name = *field("customers", "Name");
    EXPECT_EQ(name.GetSQLExpr(), isSqlite() ? "customers.Name" : "customers.\"Name\"");
    EXPECT_EQ(name.GetDisplayName(), "Name (Customers)"); // the view has one too
    EXPECT_EQ(field("customers", "opens")->GetDisplayName(), "Opens");
    EXPECT_EQ(field("customers", "order date")->GetSQLExpr(), "customers.\"order date\"");
    EXPECT_EQ(model_.TableByName(tnName, "Order")->GetSQLExpr(), "\"Order\" t_order");
    const TDSTable* const lines = model_.TableByName(tnDisplayName, "Order lines");
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->GetSQLExpr(),
              isSqlite() ? "Sales.\"Order Lines\" order_lines" : "\"Sales\".\"Order Lines\" order_lines");
    EXPECT_EQ(name.GetGroup()->GroupName, "Customers");
    EXPECT_EQ(model_.TableByName(tnName, "broken"), nullptr);

    TStringList text, again;
    model_.SaveToStrings(text);
    TVDBStructure copy;
    copy.LoadFromStrings(text);
    prepareModel(copy, session_.open("shop").engine());
    copy.SetDatabaseInfo(&info_);
    copy.SaveToStrings(again);
    EXPECT_EQ(again.GetText(), text.GetText());
}

TEST_P(FilledModel, QueriesFindTheirFieldsWhenTheDatabaseHasChanged) {
    TDSField* const name = field("customers", "Name");
    TSimpleCond* const condition =
        panel_.ManualAddCond(*panel_.GetRootBracket(), name, model_.OperatorByName("Equal"), "O'Hara");
    panel_.GetQResult().GetResultFields().Add("@1", {field("rooms", "beds")}, "Beds");
    TStringList text;
    panel_.SaveToStrings(text);
    {
        const DatabaseConnection other(parameters_, DatabaseConnection::Access::ReadWrite);
        execute(other.connection(), "create table aaa (id integer, beds integer)");
        execute(other.connection(), "alter table customers add column extra integer");
        execute(other.connection(), "drop table stays");
    }
    fillModel(model_, info_, session_);
    EXPECT_EQ(condition->GetField(), field("customers", "Name"));
    TVQueryPanel stored;
    stored.SetDbStruct(&model_);
    stored.LoadFromStrings(text);
    for (TVQueryPanel* const panel : {&panel_, &stored}) {
        EXPECT_EQ(panel->GetRootBracket()->GetFirstCondition()->GetCaptionText(), "Name (Customers)");
        EXPECT_EQ(panel->GetQResult().GetResultFields().GetRField(0)->GetFields()[0], field("rooms", "beds"));
    }
}

TEST_P(FilledModel, TypesAreThoseOfTheColumns) {
    Types types;
    for (const char* const table : {"customers", "public.\"Customers\"", "counted"})
        for (int i = 0; i < model_.GetFieldCount(); ++i)
            if (const TDSField& field = *model_.GetField(i); field.GetTable()->GetName() == table)
                types[field.GetFieldText()] = {field.FieldType, field.FieldSize};
    Types expected = {{"id", {ftInteger, 0}},     {"Name", {ftString, 40}},    {"notes", {ftString, 0}},
                      {"code", {ftFixedChar, 4}}, {"active", {ftBoolean, 0}},  {"balance", {ftBCD, 2}},
                      {"whole", {ftInteger, 0}},  {"points", {ftLargeint, 0}}, {"small", {ftSmallint, 0}},
                      {"rate", {ftFloat, 0}},     {"since", {ftDate, 0}},      {"seen", {ftDateTime, 0}},
                      {"opens", {ftTime, 0}},     {"uid", {ftGuid, 0}},        {"photo", {ftBlob, 0}},
                      {"order date", {ftDate, 0}}};
    if (!isSqlite())
        expected.insert({{"feeling", {ftString, 0}},
                         {"address", {ftString, 0}},
                         {"data", {ftString, 0}},
                         {"tags", {ftString, 0}},
                         {"nick", {ftString, 12}},
                         {"stay", {ftString, 0}},
                         {"amount", {ftCurrency, 0}},
                         {"kept", {ftDateTime, 0}},
                         {"plain", {ftBCD, 0}},
                         {"tiny", {ftSmallint, 0}},
                         {"big", {ftBCD, 0}},
                         {"when", {ftTime, 0}},
                         {"n", {ftLargeint, 0}}});
    EXPECT_EQ(toText(types), toText(expected));
}

TEST_P(FilledModel, FailuresAreClearAndTheSessionGoesOn) {
    EXPECT_EQ(MessageOf<DatabaseError>([&] { info_.GetFieldList("gone"); }),
              "There is no table \"gone\" in database \"shop\"");
    TStringList values, captions;
    info_.GetSQLValues("select id, \"Name\" from customers", values, captions);
    EXPECT_EQ(values.GetText() + captions.GetText(), "1\nO'Hara\n");
    info_.GetSQLValues("delete from customers", values, captions);
    EXPECT_EQ(info_.GetLastError(), "The statement is no query");
    info_.GetSQLValues("select id, gone from customers", values, captions);
    EXPECT_NE(info_.GetLastError().find("gone"), std::string::npos);
    EXPECT_TRUE(values.Empty());
    EXPECT_THROW(execute(session_.open("shop").connection(), "create table t (x integer)"), DatabaseError);

    if (!isSqlite()) { // the server ends the connection; the next request makes a new one
        const DatabaseConnection other(parameters_);
        execute(other.connection(),
                "select pg_terminate_backend(pid) from pg_stat_activity where pid <> pg_backend_pid()"
                " and datname = current_database()");
        info_.GetSQLValues("select 1, 2", values, captions);
        EXPECT_NE(info_.GetLastError(), "");
    } else {
        session_.close("shop");
        std::filesystem::resize_file(folder_ / "shop.sqlite", 0);
        writeFile(folder_ / "shop.sqlite", "this is no database, but a text that is long enough to look at");
        EXPECT_EQ(MessageOf<DatabaseError>([&] { fillModel(model_, info_, session_); }),
                  "Cannot open database \"" + folder_ / "shop.sqlite" + "\": file is not a database");
        std::filesystem::remove(folder_ / "shop.sqlite");
        const DatabaseConnection anew(parameters_, DatabaseConnection::Access::Create);
        execute(anew.connection(), "create table t (x integer)");
    }
    info_.GetSQLValues("select 1, 2", values, captions);
    EXPECT_EQ(info_.GetLastError(), "");
    EXPECT_EQ(captions.GetText(), "2\n");
}

INSTANTIATE_TEST_SUITE_P(Databases, FilledModel, testing::Values("Sqlite", "PostgreSql"),
                         [](const auto& test) { return std::string(test.param); });

// A host may have several sessions, each with a database "shop" of its own.
TEST(Sessions, AModelIsFilledFromTheSessionThatItIsGiven) {
    int argumentCount = 1;
    char name[] = "test";
    char* arguments[] = {name, nullptr};
    const QCoreApplication application(argumentCount, arguments);
    const TemporaryFolder folder;
    DatabaseSession ours;
    DatabaseSession others; // the default one from now on
    DatabaseSession* const sessions[] = {&ours, &others};
    const char* const tables[] = {"ours", "others"};
    for (int i = 0; i < 2; ++i) {
        const DatabaseParameters file = parseDatabase(folder / (std::string(tables[i]) + ".sqlite"));
        const DatabaseConnection made(file, DatabaseConnection::Access::Create);
        execute(made.connection(), QString("create table %1 (id integer primary key, "
                                           "parent integer references %1 (id))")
                                       .arg(tables[i]));
        execute(made.connection(), QString("insert into %1 values (%2, null)").arg(tables[i]).arg(i));
        sessions[i]->registerDatabase("shop", file);
    }
    TVBDEInfo info;
    info.SetDatabaseName("shop");
    EXPECT_EQ(info.GetFieldList("others").Count(), 2) << "of the default session";
    TVDBStructure model;
    TStringList values, captions;
    for (const int chosen : {0, 1, 0}) {
        info.OnLinksRequest = nullptr;
        offerForeignKeys(info, *sessions[chosen]);
        fillModel(model, info, *sessions[chosen]);
        ASSERT_EQ(model.GetTableCount(), 2) << "the table, and its role as parent";
        EXPECT_EQ(model.GetTable(0)->GetName(), tables[chosen]);
        EXPECT_EQ(model.GetLinkCount(), 1);
        info.GetSQLValues(std::string("select id, id from ") + tables[chosen], values, captions);
        EXPECT_EQ(values.GetText(), std::to_string(chosen) + "\n") << info.GetLastError();
    }
}

TEST(DatabaseNames, TablesAreNamedAsTheirModelNeeds) {
    const std::pair<TableName, std::string> cases[] = {
        {{"", "orders"}, "orders"},
        {{"", "Order Lines"}, "Order Lines"},
        {{"", "a.b"}, "\"a.b\""},
        {{"", "\"x"}, "\"\"\"x\""},
        {{"sales", "orders"}, "sales.orders"},
        {{"sales", "Or\"ders"}, "sales.\"Or\"\"ders\""},
        {{"My sales", "order"}, "\"My sales\".\"order\""},
    };
    for (const auto& [table, name] : cases) {
        EXPECT_EQ(toModelName(Engine::PostgreSql, table), name);
        const TableName back = fromModelName(name);
        EXPECT_EQ(back.schema + "|" + back.name, table.schema + "|" + table.name);
    }
    for (const char* const odd : {"", ".", "a.", ".a", "\"", "\"a", "\"a\"b", "a.b.c", "\"a\"\"", "\"a\"."})
        EXPECT_EQ(fromModelName(odd).schema + fromModelName(odd).name, odd);
}

TEST(DatabaseNames, CaptionsCanBeRead) {
    const std::pair<const char*, const char*> cases[] = {{"order_date", "Order date"},
                                                         {"orderDate", "Order date"},
                                                         {"ORDER_DATE", "Order date"},
                                                         {"customer_id", "Customer ID"},
                                                         {"CustomerID", "Customer ID"},
                                                         {"HTMLPage", "Html page"},
                                                         {"Größe", "Größe"},
                                                         {"ÜberWeg", "Über weg"},
                                                         {"line2", "Line2"},
                                                         {"__", "__"},
                                                         {"", ""},
                                                         {"Gift Text", "Gift text"}};
    for (const auto& [name, caption] : cases)
        EXPECT_EQ(readableCaption(name), caption);
}

TEST(DatabaseAddresses, AreRead) {
    const DatabaseParameters server = parseDatabase(
        "postgresql://a%40b:p%2Fw%3A@db.example:5433/my%20shop?sslmode=require&application_name=it's");
    EXPECT_EQ(server.driver + "|" + server.userName + "|" + server.password + "|" + server.hostName + "|" +
                  QString::number(server.port) + "|" + server.databaseName + "|" + server.connectOptions,
              "QPSQL|a@b|p/w:|db.example|5433|my shop|sslmode='require';application_name='it\\'s'");
    EXPECT_EQ(server.label(), "my shop on db.example:5433");
    const DatabaseParameters socket = parseDatabase("postgres:///shop?host=/run/pg&port=6000");
    EXPECT_EQ(socket.hostName + "|" + QString::number(socket.port) + "|" + socket.databaseName,
              "/run/pg|6000|shop");
    EXPECT_EQ(parseDatabase("mariadb://h/d").driver, "QMYSQL");
    EXPECT_EQ(parseDatabase("odbc:DSN=x").databaseName, "DSN=x");
    EXPECT_EQ(parseDatabase("C:/x://y.db").driver, "QSQLITE");
    EXPECT_FALSE(isDatabaseUrl("/tmp/a.sqlite"));
    EXPECT_EQ(MessageOf<DatabaseError>([] { parseDatabase("oracle://h/d"); }),
              "There is no kind of database \"oracle\", only postgresql, mysql and odbc");
    const std::string message =
        MessageOf<DatabaseError>([] { parseDatabase("postgresql://u:secret@h:99999999/d"); });
    EXPECT_NE(message, "");
    EXPECT_EQ(message.find("secret"), std::string::npos);
}
