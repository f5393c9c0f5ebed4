#include "backupcommand.h"

#include "filename.h"
#include "gamesfilereader.h"
#include "reportcommand.h"
#include "sqlitejournal.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

// Why the copy could not be written, in the program's words: the
// database's own mean nothing to a host.
QString unwritten(SqliteJournal::Fault fault, const QString &to)
{
    switch (fault) {
    case SqliteJournal::Fault::DiskFull:
        return u"the disk of the backup "_s % to % u" is full; make room, or give a file on another disk"_s;
    case SqliteJournal::Fault::CannotOpen:
    case SqliteJournal::Fault::ReadOnly:
        return u"cannot make the backup "_s % to % u": check that you may write in its folder"_s;
    default:
        return u"cannot write the backup "_s % to
            % u": writing it failed; check that its disk has room, then try again"_s;
    }
}

} // namespace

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
    // A name said as a folder's would be made a file of that name.
    if (target.endsWith(u'/'))
        return failed(u"the backup "_s % to % u"/ names a folder; give the copy's file name, such as "_s % to
                      % u"/games-backup.sqlite"_s);
    if (!FileName::isFolder(FileName::folderOf(FileName::absolute(target))))
        return failed(u"cannot make the backup "_s % to % u": its folder does not exist"_s);
    GamesFileReader reader(source, "hogstore-backup"_L1);
    const GamesFileReader::State state = reader.open();
    switch (state) {
    case GamesFileReader::State::Ready:
        break;
    case GamesFileReader::State::Missing:
        return failed(u"the games file "_s % from % u" does not exist"_s);
    case GamesFileReader::State::NoGames:
        return failed(u"the games file "_s % from % u" holds no games yet; nothing is backed up"_s);
    case GamesFileReader::State::Folder:
    case GamesFileReader::State::CannotOpen:
    case GamesFileReader::State::ReadFailed:
    case GamesFileReader::State::Foreign:
    case GamesFileReader::State::Newer:
        return failed(ReportCommand::unreadable(reader, state, from));
    }
    // One read transaction: the copy holds every action committed before it
    // began, and none by halves, while a console goes on writing.
    QSqlQuery q(reader.database());
    q.prepare(u"VACUUM INTO ?"_s);
    // The connection takes URIs: the copy is named by its bytes too.
    q.addBindValue(GamesFileReader::uriOf(target));
    if (!q.exec()) {
        // What was written of it is no backup, and would stand in the way of
        // the next try as a file that exists: it was not there before.
        FileName::remove(target);
        return failed(unwritten(SqliteJournal::classify(q.lastError()), to));
    }
    return 0;
}
