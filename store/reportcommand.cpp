#include "reportcommand.h"

#include "gamehistory.h"
#include "journalschema.h"
#include "reportprinter.h"
#include "sqlitejournal.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

const QString kNoGames = u"no games yet"_s;

QString connectionName()
{
    static std::atomic<int> next{0};
    return u"hogstore-report-"_s + QString::number(++next);
}

QString cannotRead(const QString &file, const QString &why)
{
    return u"cannot read the games file "_s % file % u": "_s % why;
}

// What a failed read means to the host: of the journal's faults, a reader
// meets only these two.
QString describe(const QSqlError &error, const QString &file)
{
    const SqliteJournal::Fault fault = SqliteJournal::classify(error);
    if (fault == SqliteJournal::Fault::Damaged || fault == SqliteJournal::Fault::Locked)
        return SqliteJournal::faultText(fault, file, QString());
    return cannotRead(file, error.databaseText());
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

int print(ReportCommand::Report report, ReportCommand::Format format, QSqlDatabase &db, const QString &file,
          QTextStream &out, QTextStream &err, const QTimeZone &zone)
{
    QSqlError error;
    const int version = JournalSchema::version(db, &error);
    if (error.isValid()) {
        err << describe(error, file) << Qt::endl;
        return 1;
    }
    if (version < 0) {
        err << SqliteJournal::faultText(SqliteJournal::Fault::Damaged, file, QString()) << Qt::endl;
        return 1;
    }
    if (version > JournalSchema::kVersion) {
        err << SqliteJournal::newerText(file, version) << Qt::endl;
        return 1;
    }
    if (version == 0)
        return printEmpty(report, format, out, err, zone);
    const bool csv = format == ReportCommand::Format::Csv;
    QString why;
    std::optional<QString> text;
    bool empty = false;
    if (report == ReportCommand::Report::History) {
        if (const auto rows = GameHistory::latestGames(db, csv ? -1 : ReportCommand::kHistoryGames, &why)) {
            empty = rows->isEmpty();
            text = csv ? ReportPrinter::historyCsv(*rows, zone) : ReportPrinter::historyTable(*rows, zone);
        }
    } else if (const auto rows = GameHistory::players(db, &why)) {
        empty = rows->isEmpty();
        text = csv ? ReportPrinter::playersCsv(*rows) : ReportPrinter::playersTable(*rows);
    }
    if (!text) {
        err << cannotRead(file, why) << Qt::endl;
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
                       const QTimeZone &zone)
{
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (!QFileInfo::exists(path) || QFileInfo(path).size() == 0)
        return printEmpty(report, format, out, err, zone);
    if (QFileInfo(path).isDir()) {
        err << cannotRead(file, u"it is a folder"_s) << Qt::endl;
        return 1;
    }
    const QString name = connectionName();
    int code = 1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(path);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000"_s);
        if (!db.open())
            err << describe(db.lastError(), file) << Qt::endl;
        else
            code = print(report, format, db, file, out, err, zone);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return code;
}
