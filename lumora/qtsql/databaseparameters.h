// What a database is reached with.
#pragma once

#include <QString>

#include <string>

namespace lumora {

struct DatabaseParameters {
    QString driver;       // Qt's name, "QSQLITE"
    QString databaseName; // of SQLite the file
    QString hostName;     // of PostgreSQL also the folder of a socket
    int port = -1;        // -1: the driver's own
    QString userName;
    QString password;
    QString connectOptions; // in the driver's form, ";" between
    bool immutable = false; // an SQLite file that nobody writes to: it is read without locks

    // What messages call the database; without the password.
    QString label() const;
};

// From the path of an SQLite file, or from a URL:
//
//     postgresql://user:password@host:port/database?name=value&...   (or postgres://)
//     mysql://user:password@host:port/database                       (or mariadb://)
//     odbc:NAME or odbc:CONNECTION STRING
//     file:PATH?immutable=1                                          an SQLite file that nobody writes to
//
// Names and values of a URL's query become connect options; "host" and "port" there win over the ones before.
// Parts may be percent-encoded. DatabaseError for a URL that cannot be read.
DatabaseParameters parseDatabase(const std::string& pathOrUrl);

// Whether the text is a URL as above, and not a path.
bool isDatabaseUrl(const std::string& text);

} // namespace lumora
