#pragma once

#include <QLatin1StringView>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// The games file opened to be read only, as the reports and the scoreboard
// read it while a console may play on it: it never creates or changes a
// file. Each open() looks at the file anew and says what it found; how that
// is told is the reader's own wording.
class GamesFileReader
{
public:
    enum class State {
        Ready,      // a file whose schema this program knows
        NoGames,    // no file, an empty one, or one without tables yet
        Folder,     // a folder where the file should be
        CannotOpen, // error() says why
        ReadFailed, // its version could not be read; error() says why
        Damaged,    // tables of another program, or no version in them
        Newer,      // written by a later schema, version()
    };

    // owner names the connection, to tell whose it is.
    GamesFileReader(QString path, QLatin1StringView owner);
    ~GamesFileReader();
    GamesFileReader(const GamesFileReader &) = delete;
    GamesFileReader &operator=(const GamesFileReader &) = delete;

    // The connection, once made, stays open from one call to the next.
    State open();
    const QSqlDatabase &database() const { return m_db; }
    QSqlError error() const { return m_error; }
    int version() const { return m_version; }

    // A name no other connection of this process has, for every connection
    // to a games file; owner says whose it is.
    static QString connectionName(QLatin1StringView owner);

private:
    QString m_path;
    QString m_connection;
    QSqlDatabase m_db;
    QSqlError m_error;
    int m_version = 0;
};
