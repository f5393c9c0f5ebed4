#include "reportcommand.h"

#include "filename.h"
#include "gamehistory.h"
#include "gamesfilereader.h"
#include "journalopener.h"
#include "reportprinter.h"
#include "sqlitejournal.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

const QString kNoGames = u"no games yet"_s;

QString cannotRead(const QString &file, const QString &why)
{
    return u"cannot read the games file "_s % file % u": "_s % why;
}

const QString kOtherFile = u"name another file with --data FILE"_s;

// A query that fails on a file that opened: the database's words are kept
// out of the host's sight.
QString readingFailed(const QString &file)
{
    return cannotRead(file, u"reading it failed; try again, or "_s % kOtherFile);
}

// What a failed read means to the host, and what to do about it: of the
// journal's faults, a reader meets only these two by name. The database's
// own words mean nothing to a host.
QString describe(const QSqlError &error, const QString &file, bool opening)
{
    const SqliteJournal::Fault fault = SqliteJournal::classify(error);
    if (fault == SqliteJournal::Fault::Damaged)
        return SqliteJournal::faultText(fault, file, QString()) % u"; "_s % kOtherFile;
    if (fault == SqliteJournal::Fault::Locked)
        return SqliteJournal::faultText(fault, file, QString()) % u"; try again once it has finished"_s;
    if (opening)
        return cannotRead(file, u"it cannot be opened; check that you may read it and its folder, or "_s % kOtherFile);
    return readingFailed(file);
}

// CSV keeps its header for the program that reads it; the person at the
// terminal hears of the empty file on err.
int printEmpty(ReportCommand::Report report, ReportCommand::Format format, QTextStream &out, QTextStream &err,
               const QTimeZone &zone)
{
    if (format == ReportCommand::Format::Table) {
        out << kNoGames << Qt::endl;
        return 0;
    }
    err << kNoGames << Qt::endl;
    out << (report == ReportCommand::Report::History ? ReportPrinter::historyCsv({}, zone)
                                                     : ReportPrinter::playersCsv({}));
    out.flush();
    return 0;
}

int print(ReportCommand::Report report, ReportCommand::Format format, const QSqlDatabase &db, const QString &file,
          QTextStream &out, QTextStream &err, const QTimeZone &zone, const QString &prefix)
{
    const bool csv = format == ReportCommand::Format::Csv;
    QString why;
    if (csv && report == ReportCommand::Report::History) {
        // Every game, each printed as it is read.
        bool any = false;
        const bool read = GameHistory::forEachGame(
            db, -1,
            [&](const GameHistory::GameRow &row) {
                if (!any)
                    out << ReportPrinter::historyCsvHeader();
                any = true;
                out << ReportPrinter::historyCsvLine(row, zone);
            },
            &why);
        if (!read) {
            out.flush();
            err << prefix << readingFailed(file) << Qt::endl;
            return 1;
        }
        if (!any)
            return printEmpty(report, format, out, err, zone);
        out.flush();
        return 0;
    }
    std::optional<QString> text;
    bool empty = false;
    if (report == ReportCommand::Report::History) {
        // The CSV of every game is printed above as it is read.
        if (const auto rows = GameHistory::latestGames(db, ReportCommand::kHistoryGames, &why)) {
            empty = rows->isEmpty();
            text = ReportPrinter::historyTable(*rows, zone);
        }
    } else if (const auto rows = GameHistory::players(db, &why)) {
        empty = rows->isEmpty();
        text = csv ? ReportPrinter::playersCsv(*rows) : ReportPrinter::playersTable(*rows);
    }
    if (!text) {
        err << prefix << readingFailed(file) << Qt::endl;
        return 1;
    }
    if (empty)
        return printEmpty(report, format, out, err, zone);
    out << *text;
    out.flush();
    return 0;
}

} // namespace

int ReportCommand::run(Report report, Format format, const QString &path, QTextStream &out, QTextStream &err,
                       const QTimeZone &zone, const QString &prefix)
{
    const QString file = FileName::shown(FileName::absolute(path));
    GamesFileReader reader(path, "hogstore-report"_L1);
    QString problem;
    const GamesFileReader::State state = reader.open();
    switch (state) {
    case GamesFileReader::State::Ready:
        return print(report, format, reader.database(), file, out, err, zone, prefix);
    case GamesFileReader::State::Missing:
        // Nothing played yet keeps no file where the program keeps its own;
        // a file named on the command line that is not there is a mistake.
        if (JournalOpener::isDefaultLocation(path))
            return printEmpty(report, format, out, err, zone);
        problem = u"the games file "_s % file % u" does not exist; "_s % kOtherFile;
        break;
    case GamesFileReader::State::NoGames:
        return printEmpty(report, format, out, err, zone);
    case GamesFileReader::State::Folder:
    case GamesFileReader::State::CannotOpen:
    case GamesFileReader::State::ReadFailed:
    case GamesFileReader::State::Foreign:
    case GamesFileReader::State::Newer:
        problem = unreadable(reader, state, file);
        break;
    }
    err << prefix << problem << Qt::endl;
    return 1;
}

QString ReportCommand::unreadable(const GamesFileReader &reader, GamesFileReader::State state, const QString &file)
{
    switch (state) {
    case GamesFileReader::State::Folder:
        return cannotRead(file, u"it is a folder; "_s % kOtherFile);
    case GamesFileReader::State::CannotOpen:
        return describe(reader.error(), file, true);
    case GamesFileReader::State::Foreign:
        return SqliteJournal::faultText(SqliteJournal::Fault::Foreign, file, QString()) % u"; "_s % kOtherFile;
    case GamesFileReader::State::Newer:
        return SqliteJournal::newerText(file, reader.version()) % u"; read it with that version"_s;
    default:
        return describe(reader.error(), file, false);
    }
}
