#pragma once

#include "gamesfilereader.h"

#include <QString>
#include <QTimeZone>

class QTextStream;

// hogtumble --history and --stats: reads the games file without changing it,
// with no window, and prints the report, or one line on err that says why it
// cannot. An empty file prints "no games yet", and so does a missing one in
// the program's own data folder; any other missing file is an error.
class ReportCommand
{
public:
    enum class Report { History, Players };
    enum class Format { Table, Csv };

    // How many games the history table lists; CSV lists them all.
    static constexpr int kHistoryGames = 20;

    // The exit code for the program: 0 when the report (or "no games yet")
    // was printed, 1 when the file is missing or could not be read. A line
    // that says why begins with prefix (the program's name).
    static int run(Report report, Format format, const QString &path, QTextStream &out, QTextStream &err,
                   const QTimeZone &zone = QTimeZone::systemTimeZone(), const QString &prefix = QString());

    // Why a games file the reader opened cannot be read, in the program's
    // words and with what the host can do: for the states of a file that is
    // there and is no folder of games to read (Folder, CannotOpen,
    // ReadFailed, Foreign, Newer). file is the name as it is shown.
    static QString unreadable(const GamesFileReader &reader, GamesFileReader::State state, const QString &file);
};
