/*
 * Declares the command line options of the games file, checks them against each other and carries
 * out what they ask. add() has to run before the command line is parsed; read() then turns the
 * parsed options into a StoreOptions value, or gives the reason for refusing them. With that value
 * the program either calls runReport(), which writes a backup or prints a report, or hands its
 * journal to settleOpenGame(), which resumes or ends a game left open.
 */
#include "storeoptions.h"

#include "backupcommand.h"
#include "journalopener.h"

#include <QCommandLineParser>
#include <QFile>

using namespace Qt::StringLiterals;

void StoreOptions::add(QCommandLineParser &parser)
{
    parser.addOption(
        {u"data"_s, u"Keep the games in <file> instead of "_s + JournalOpener::defaultPath() + u'.', u"file"_s});
    parser.addOption({u"resume"_s, u"Resume the game left open without asking."_s});
    parser.addOption({u"new-game"_s, u"End the game left open and start a new one without asking."_s});
    parser.addOption({u"history"_s, u"Print the latest games and exit."_s});
    parser.addOption({u"stats"_s, u"Print each player's record over all games and exit."_s});
    parser.addOption({u"csv"_s, u"Print --history or --stats as CSV."_s});
    parser.addOption(
        {u"practice"_s,
         u"Print --history or --stats of the games played on the simulated room, which are kept apart in "_s
             + JournalOpener::practicePath() + u'.'});
    parser.addOption({u"backup"_s,
                      u"Write a copy of the games file to <file>, a new file, even while a console plays on it, "
                      u"and exit."_s,
                      u"file"_s});
}

bool StoreOptions::read(const QCommandLineParser &parser, StoreOptions *options, QString *error)
{
    // Filled apart and copied to *options only at the end, so a refusal leaves the caller's value
    // as it was. Success replaces the whole value, room included, which is empty here: set room
    // after read().
    StoreOptions o;
    const bool practice = parser.isSet(u"practice"_s);
    if (practice && parser.isSet(u"data"_s)) {
        *error = u"--practice reads the practice games, --data another file: give only one of them"_s;
        return false;
    }
    o.path = parser.isSet(u"data"_s) ? parser.value(u"data"_s)
        : practice                   ? JournalOpener::practicePath()
                                     : JournalOpener::defaultPath();
    // The path was chosen by isSet(), so --data with an empty value arrives here as an empty path
    // and does not fall back to the default file.
    if (o.path.isEmpty()) {
        *error = u"--data needs a file"_s;
        return false;
    }
    // value() is empty when --backup is absent, so the check below asks isSet() as well, to tell
    // that from an empty file name.
    o.backupTo = parser.value(u"backup"_s);
    if (parser.isSet(u"backup"_s) && o.backupTo.isEmpty()) {
        *error = u"--backup needs a file"_s;
        return false;
    }
    const bool resume = parser.isSet(u"resume"_s);
    const bool newGame = parser.isSet(u"new-game"_s);
    const bool history = parser.isSet(u"history"_s);
    const bool stats = parser.isSet(u"stats"_s);
    if (resume && newGame) {
        *error = u"--resume and --new-game exclude each other"_s;
        return false;
    }
    if (history && stats) {
        *error = u"--history and --stats exclude each other"_s;
        return false;
    }
    if ((history || stats) && (resume || newGame)) {
        *error = u"--history and --stats do not open a game"_s;
        return false;
    }
    if (parser.isSet(u"csv"_s) && !history && !stats) {
        *error = u"--csv needs --history or --stats"_s;
        return false;
    }
    if (!o.backupTo.isEmpty() && (history || stats || resume || newGame)) {
        *error = u"--backup only writes the copy: give it alone, with --data for another games file"_s;
        return false;
    }
    // The console keeps the simulated room's games apart by itself.
    if (practice && !history && !stats && o.backupTo.isEmpty()) {
        *error = u"--practice needs --history, --stats or --backup"_s;
        return false;
    }
    // Both at once were refused above, so the order of these two tests does not matter.
    o.openGame = resume ? OpenGame::Resume : newGame ? OpenGame::NewGame : OpenGame::Ask;
    if (history)
        o.report = ReportCommand::Report::History;
    else if (stats)
        o.report = ReportCommand::Report::Players;
    o.format = parser.isSet(u"csv"_s) ? ReportCommand::Format::Csv : ReportCommand::Format::Table;
    *options = o;
    return true;
}

int StoreOptions::runReport(QTextStream &out, QTextStream &err, const QString &prefix) const
{
    // read() lets no report stand beside a backup, so testing the backup first hides nothing.
    if (!backupTo.isEmpty())
        return BackupCommand::run(path, backupTo, err, prefix);
    // The fallback to History counts only for a value that asks for neither a report nor a backup.
    return ReportCommand::run(report.value_or(ReportCommand::Report::History), format, path, out, err,
                              QTimeZone::systemTimeZone(), prefix);
}

std::optional<JournalGame> StoreOptions::settleOpenGame(GameJournal &journal,
                                                        const std::function<bool(const JournalGame &)> &ask) const
{
    std::optional<JournalGame> open = journal.unendedGame();
    if (!open)
        return std::nullopt;
    // ask() is called only when the options leave the choice open. An empty ask then counts as a
    // no, and the game is ended.
    const bool resume = openGame == OpenGame::Resume || (openGame == OpenGame::Ask && ask && ask(*open));
    if (!resume) {
        journal.endGame(open->id);
        return std::nullopt;
    }
    // A game that cannot be taken up stays open; lastError() says why.
    if (!journal.resumeGame(open->id))
        return std::nullopt;
    return open;
}
