#pragma once

#include <QLatin1StringView>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// The games file opened to be read only, as the reports and the scoreboard
// read it while a console may play on it: it never creates or changes a
// file, not even SQLite's -wal and -shm beside it, and reads a file in a
// folder the reader cannot write. Each open() looks at the file anew and
// says what it found; how that is told is the reader's own wording.
class GamesFileReader
{
public:
    enum class State {
        Ready,      // a file whose schema this program knows
        Missing,    // there is no file
        NoGames,    // an empty file, or one without tables yet
        Folder,     // a folder where the file should be
        CannotOpen, // error() says why
        ReadFailed, // its version could not be read; error() says why
        Foreign,    // another program's database
        Newer,      // written by a later schema, version()
    };

    // owner names the connection, to tell whose it is.
    GamesFileReader(QString path, QLatin1StringView owner);
    ~GamesFileReader();
    GamesFileReader(const GamesFileReader &) = delete;
    GamesFileReader &operator=(const GamesFileReader &) = delete;

    // Opens the file anew on every call: whether a console has it open
    // decides how it is read.
    State open();
    const QSqlDatabase &database() const { return m_db; }
    QSqlError error() const { return m_error; }
    int version() const { return m_version; }

    // A name no other connection of this process has, for every connection
    // to a games file; owner says whose it is.
    static QString connectionName(QLatin1StringView owner);
    // The URI that names the file at path for SQLite by its bytes, whatever
    // its name holds, with the query given ("mode=ro"), if any.
    static QString uriOf(const QString &path, QLatin1StringView query = {});

private:
    QString m_path;
    QString m_connection;
    QSqlDatabase m_db;
    QSqlError m_error;
    int m_version = 0;
};
