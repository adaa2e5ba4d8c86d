// What tables, lists and texts of the program show.

#include "apps/lumora-desk/commandline.h"
#include "apps/lumora-desk/recentdatabases.h"
#include "apps/lumora-desk/resulttablemodel.h"
#include "apps/lumora-desk/sqlhighlighter.h"
#include "tests/cli_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QDate>
#include <QSettings>

using namespace lumora;
using namespace lumora::desk;
using namespace lumora::tests;

namespace {

QString column(const ResultTableModel& model, int column) {
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts.append(model.index(row, column).data().toString());
    return texts.join(u' ');
}

const QVariant null = QVariant(QMetaType(QMetaType::QString));

TEST(ResultTable, SortsNumbersDecimalsDatesAndTextsEachInTheirWay) {
    ResultTableModel model;
    model.begin({{"int"}, {"decimal", true}, {"date"}, {"text"}});
    model.append({{10, "9.50", QDate(2024, 2, 1), "beta"},
                  {9, "10.25", QDate(2023, 12, 31), "Alpha"},
                  {null, "NaN", null, null},
                  {-1, "-3", QDate(2024, 10, 1), "gamma"}});
    model.sort(0);
    EXPECT_EQ(column(model, 0), QStringLiteral("-1 9 10 \u2013"));
    model.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(column(model, 0), QStringLiteral("10 9 -1 \u2013"))
        << "what has no value stands last either way";
    model.sort(1);
    EXPECT_EQ(column(model, 1), "-3 9.50 10.25 NaN");
    model.sort(2);
    EXPECT_EQ(column(model, 2), QStringLiteral("2023-12-31 2024-02-01 2024-10-01 \u2013"));
    model.sort(3);
    EXPECT_EQ(column(model, 3), QStringLiteral("Alpha beta gamma \u2013"));
    model.sort(-1);
    EXPECT_EQ(column(model, 0), QStringLiteral("10 9 \u2013 -1")) << "as the rows came";
}

TEST(ResultTable, TellsLargeIntegersApartAndKeepsTheOrderOfEquals) {
    ResultTableModel model;
    model.begin({{"large"}, {"came"}});
    model.append({{9007199254740993LL, 1}, {9007199254740992LL, 2}, {9007199254740993LL, 3}});
    model.sort(0);
    EXPECT_EQ(column(model, 1), "2 1 3");
}

TEST(ResultTable, SelectionFollowsItsRow) {
    ResultTableModel model;
    model.begin({{"n"}});
    model.append({{3}, {1}, {2}});
    model.sort(0);
    const QPersistentModelIndex two = model.index(1, 0);
    model.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(two.data().toString(), "2");
    model.append({{4}});
    EXPECT_EQ(column(model, 0), "3 2 1 4") << "new rows stand behind until they are sorted in";
    model.sort(0);
    EXPECT_EQ(two.row(), 1);
}

TEST(ResultTable, CopiesCellsThatStayInTheirPlaces) {
    ResultTableModel model;
    model.begin({{"a\tb"}, {"c"}});
    model.append({{"x\ty\nz", null}, {1.5, QByteArray("\x01\xff")}});
    EXPECT_EQ(model.tabSeparated({0, 1}, {0, 1}, true), "a b\tc\nx y z\t\n1.5\t01ff");
    EXPECT_EQ(model.tabSeparated({1}, {0}, false), "1.5");
}

// --- SQL in colours.

QString kinds(const QString& sql) {
    QStringList parts;
    for (const SqlStretch& stretch : sqlStretches(sql))
        parts.append(QString::number(static_cast<int>(stretch.kind)) +
                     sql.mid(stretch.start, stretch.length));
    return parts.join(u'|');
}

TEST(SqlStretches, StandWhereTheTextHasThem) {
    EXPECT_EQ(kinds("select \"Größe\" from t -- über\nwhere a = 'ü😀' and b > 1.5 and c = :p /* x"),
              "0select|1\"Größe\"|0from|4-- über|0where|2'ü😀'|0and|31.5|0and|5p|4/* x");
    EXPECT_EQ(kinds("x = 'open\nstill"), "2'open\nstill");
    EXPECT_EQ(kinds(""), "");
}

// --- Recent databases.

class Recent : public testing::Test {
protected:
    static OpenRequest request(const std::string& url) { return {parseDatabase(url), {}, {}}; }

    TemporaryFolder folder;
    QSettings settings{QString::fromStdString(folder / "settings.ini"), QSettings::IniFormat};
    RecentDatabases recent{settings};
};

TEST_F(Recent, KeepsTheNewestOnceAndForgetsTheOldest) {
    for (int i = 0; i < RecentDatabases::most + 2; ++i)
        recent.add(request("/data/" + std::to_string(i) + ".sqlite"));
    OpenRequest again = request("/data/5.sqlite");
    again.queries = {QueryPlace::Kind::Table, "mine"};
    recent.add(again);
    const QList<OpenRequest> list = recent.list();
    ASSERT_EQ(list.size(), RecentDatabases::most);
    EXPECT_EQ(list[0].database.databaseName, "/data/5.sqlite");
    EXPECT_EQ(list[0].queries, again.queries);
    EXPECT_EQ(list[1].database.databaseName, "/data/9.sqlite");
    EXPECT_EQ(list.last().database.databaseName, "/data/2.sqlite");
}

TEST_F(Recent, KnowsADatabaseByWhereItIs) {
    const std::string file = folder / "shop.sqlite";
    std::ofstream(file) << "";
    std::filesystem::create_symlink(file, folder / "link.sqlite");
    for (const std::string& path :
         {file, folder / "./shop.sqlite", folder / "link.sqlite", std::filesystem::relative(file).string()})
        recent.add(request(path));
    for (const char* const url :
         {"postgresql://ann@db.example/shop", "postgresql://ann@DB.example:5432/shop"})
        recent.add(request(url));
    OpenRequest modelled = request(file);
    modelled.modelFile = "/data/shop.model";
    recent.add(modelled);
    ASSERT_EQ(recent.list().size(), 3);
    EXPECT_TRUE(recentLabel(recent.list().first()).endsWith("shop.sqlite (shop.model)"));
    EXPECT_EQ(recent.list().last().database.databaseName.toStdString(),
              std::filesystem::canonical(file).string());
}

TEST_F(Recent, NeverKeepsAPassword) {
    recent.add(request("postgresql://ann:s3cret@db.example:5433/"
                       "shop?sslpassword=x%27%3Bs3cret&password=s3cret&sslcert=a%27;b&sslmode=require"));
    recent.add(request("odbc:Driver=X;Uid=ann;Pwd=s3cret;Database=shop"));
    settings.sync();
    const std::string file = readFile(folder / "settings.ini");
    EXPECT_EQ(file.find("s3cret"), std::string::npos) << file;
    const OpenRequest shop = recent.list().last();
    EXPECT_EQ(shop.database.hostName, "db.example");
    EXPECT_EQ(shop.database.port, 5433);
    EXPECT_EQ(shop.database.connectOptions, "sslcert='a\\';b';sslmode='require'");
}

TEST_F(Recent, ReadsSettingsThatAreBroken) {
    settings.setValue("recentDatabases/size", 3);
    settings.setValue("recentDatabases/2/driver", "QSQLITE");
    EXPECT_EQ(recent.list().size(), 1);
}

// --- Arguments.

TEST(DeskCommandLine, TellsWhatToOpenAndWhatIsWrong) {
    const CommandLine full =
        parseCommandLine({"lumora-desk", "a.sqlite", "a.model", "--queries", "table:saved"});
    ASSERT_TRUE(full.open);
    EXPECT_EQ(full.open->modelFile, "a.model");
    EXPECT_EQ(full.open->queries, (QueryPlace{QueryPlace::Kind::Table, "saved"}));
    EXPECT_EQ(parseCommandLine({"lumora-desk", "a.sqlite", "--queries=dir"}).open->queries,
              (QueryPlace{QueryPlace::Kind::Folder, "dir"}));
    EXPECT_FALSE(parseCommandLine({"lumora-desk"}).open);
    const CommandLine forQt =
        parseCommandLine({"lumora-desk", "-reverse", "-style", "fusion", "a.sqlite", "-platform=xcb"});
    EXPECT_EQ(forQt.error, "");
    EXPECT_TRUE(forQt.open && forQt.open->modelFile.isEmpty());
    EXPECT_EQ(parseCommandLine({"lumora-desk"}).error, "");
    for (const QStringList& wrong : {QStringList{"lumora-desk", "--colour"},
                                     {"lumora-desk", "a", "b", "c"},
                                     {"lumora-desk", "--queries", "x"},
                                     {"lumora-desk", "postgresql://h:port/x"}})
        EXPECT_NE(parseCommandLine(wrong).error, "") << wrong.join(u' ').toStdString();
}

} // namespace
