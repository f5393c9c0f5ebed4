#include "backupcommand.h"

#include "filename.h"
#include "gamesfilereader.h"
#include "sqlitejournal.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

using namespace Qt::StringLiterals;

int BackupCommand::run(const QString &source, const QString &target, QTextStream &err, const QString &prefix)
{
    const QString from = FileName::shown(FileName::absolute(source));
    const QString to = FileName::shown(FileName::absolute(target));
    auto failed = [&err, &prefix](const QString &why) {
        err << prefix << why << Qt::endl;
        return 1;
    };
    // A backup never takes the place of anything, the games file least of all.
    if (FileName::exists(target) || FileName::isLink(target))
        return failed(u"the backup "_s % to % u" exists already; give a file that does not"_s);
    GamesFileReader reader(source, "hogstore-backup"_L1);
    switch (reader.open()) {
    case GamesFileReader::State::Ready:
        break;
    case GamesFileReader::State::Missing:
        return failed(u"the games file "_s % from % u" does not exist"_s);
    case GamesFileReader::State::NoGames:
        return failed(u"the games file "_s % from % u" holds no games yet; nothing is backed up"_s);
    case GamesFileReader::State::Folder:
        return failed(u"cannot read the games file "_s % from % u": it is a folder"_s);
    case GamesFileReader::State::CannotOpen:
    case GamesFileReader::State::ReadFailed:
        return failed(u"cannot read the games file "_s % from % u": "_s % reader.error().databaseText());
    case GamesFileReader::State::Foreign:
        return failed(SqliteJournal::faultText(SqliteJournal::Fault::Foreign, from, QString()));
    case GamesFileReader::State::Newer:
        return failed(SqliteJournal::newerText(from, reader.version()));
    }
    // One read transaction: the copy holds every action committed before it
    // began, and none by halves, while a console goes on writing.
    QSqlQuery q(reader.database());
    q.prepare(u"VACUUM INTO ?"_s);
    // The connection takes URIs: the copy is named by its bytes too.
    q.addBindValue(GamesFileReader::uriOf(target));
    if (!q.exec())
        return failed(u"cannot write the backup "_s % to % u": "_s % q.lastError().databaseText());
    return 0;
}
