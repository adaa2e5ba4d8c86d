// The command "run": a query's rows from a database.

#include "apps/lumora/commands.h"
#include "apps/lumora/interruption.h"
#include "apps/lumora/progress.h"
#include "apps/lumora/qt_application.h"
#include "apps/lumora/query_session.h"
#include "apps/lumora/row_output.h"
#include "apps/lumora/run_parameters.h"
#include "lumora/platform/ascii.h"
#include "lumora/platform/convert.h"
#include "lumora/qtsql/databaseconnection.h"
#include "lumora/qtsql/engine.h"
#include "lumora/qtsql/querycanceller.h"
#include "lumora/qtsql/queryrunner.h"
#include "lumora/query/query_result.h"

#include <cstdint>
#include <optional>

namespace lumora::cli {

namespace {

std::int64_t parseLimit(const std::string& text) {
    const std::optional<std::int64_t> limit = TryStrToInt64(text);
    if (text.find_first_not_of("0123456789") != std::string::npos || !limit)
        throw UsageError("Option --limit needs a number of rows, not \"" + text + "\"");
    return *limit;
}

struct RunOptions {
    explicit RunOptions(const Arguments& arguments)
        : query(arguments), parameters(parseParameters(arguments.values("--param"))) {
        query.strict = true;
        if (const std::string* const name = arguments.value("--format"))
            format = parseRowFormat(*name);
        if (const std::string* const text = arguments.value("--limit"))
            limit = parseLimit(*text);
    }

    QueryOptions query;
    std::vector<GivenParameter> parameters;
    RowFormat format = RowFormat::Table;
    std::int64_t limit = -1;
};

struct Statement {
    QString text;
    QVariantMap values;
};

Statement makeStatement(const Arguments& arguments, const RunOptions& options, Engine engine) {
    QuerySession session(arguments[1]);
    prepareModel(session.model(), engine);
    QueryOptions query = options.query;
    query.dialect = dialectOf(engine);
    session.readQuery(arguments[2], query);
    QueryParameters parameters(session.query().GetQResult());
    session.query().BuildQuery();
    std::string sql = session.query().GetQResult().GetSQL().GetText();
    sql.pop_back(); // the line feed that ends the last line
    const QVariantMap values =
        parameters.bind(sql, options.parameters, session.model().GetSQLFormats(), engine);
    return {decodeText(sql, "The statement"), values};
}

// Takes the progress line away before something is written to the terminal that it stands on.
class ProgressBeforeOutput {
public:
    explicit ProgressBeforeOutput(Output& output) : output_(output) {
        output.beforeNextWrite([this] { progress.outputBegins(); });
    }
    ~ProgressBeforeOutput() { output_.beforeNextWrite(nullptr); }

    Progress progress;

private:
    Output& output_;
};

void writeRows(const DatabaseConnection& connection, const Statement& statement, const RunOptions& options,
               Output& output) {
    const std::unique_ptr<RowWriter> writer = makeRowWriter(options.format, output);
    QueryCanceller canceller(connection);
    ProgressBeforeOutput shown(output);
    const InterruptionWatch watch(
        [&] {
            shown.progress.end();
            canceller.cancel();
        },
        [&] { shown.progress.update(); });
    try {
        runQuery(connection.connection(), statement.text, statement.values,
                 {[&](const QSqlRecord& columns) { writer->columns(columns); },
                  [&](const QList<QVariant>& row) {
                      shown.progress.countRow();
                      writer->row(row);
                  }},
                 {options.limit, true, &canceller});
    } catch (const Exception&) {
        if (watch.isInterrupted()) // whatever came of it: the reader of a pipe may have gone too
            throw Interrupted();
        throw;
    }
    writer->finish();
}

void printRows(const Arguments& arguments, Output& output) {
    const RunOptions options(arguments);
    const DatabaseParameters database = parseDatabase(arguments[0]);
    // What is wrong with a query is said before a database is asked, which only ODBC needs to know its
    // engine.
    std::optional<Statement> statement;
    if (database.driver != QLatin1StringView("QODBC"))
        statement = makeStatement(arguments, options, engineOf(database.driver));

    const QuickInterruption interruption;
    const QtApplication application;
    const DatabaseConnection connection(database);
    if (!statement)
        statement = makeStatement(arguments, options, connection.engine());
    writeRows(connection, *statement, options, output);
}

std::vector<OptionSpec> runOptionSpecs() {
    std::vector<OptionSpec> options = queryOptionSpecs();
    for (OptionSpec& option : options)
        if (option.name == "--strict")
            option.help = "\"run\" is always strict";
    options.push_back(
        {"--param", "NAME=VALUE", "a value for a parameter of the query; once for each parameter"});
    options.push_back({"--limit", "N", "stop after N rows"});
    options.push_back({"--format", "FORMAT",
                       "table: aligned columns (the default), as wide as the first 1,000\n"
                       "  rows need, NULL as NULL, line breaks and control characters as\n"
                       "  \\n, \\u0007\n"
                       "csv: commas, a line of names first, NULL as nothing, an empty\n"
                       "  text as \"\"\n"
                       "json: an array with an object for each row; of several\n"
                       "  columns with one name the second is called NAME:2"});
    return options;
}

} // namespace

Command runCommand() {
    return {"run",
            {"DATABASE", "MODEL", "QUERY"},
            "run a query on a database",
            "DATABASE is an SQLite file or postgresql://user:password@host:port/database,\n"
            "and is opened for reading only. QUERY is read against the data model MODEL.\n"
            "Rows are written as they come. Ctrl-C cancels the query.",
            runOptionSpecs(),
            printRows};
}

} // namespace lumora::cli
