#pragma once

#include "game/gamejournal.h"
#include "reportcommand.h"

#include <QString>

#include <functional>
#include <optional>

class QCommandLineParser;
class QTextStream;

// The command line of the games file: --data FILE, --resume and --new-game
// for a game left open, --history, --stats, --csv and --practice for the
// reports, --backup FILE for a copy.
class StoreOptions
{
public:
    enum class OpenGame { Ask, Resume, NewGame };

    static void add(QCommandLineParser &parser);
    // False, with the reason, when the options contradict each other. The
    // files are named as the parser was given them: a parser of
    // FileName::arguments() names the files the command line's bytes name.
    static bool read(const QCommandLineParser &parser, StoreOptions *options, QString *error);

    QString path; // the games file; the default one unless --data; see FileName
    QString room; // where the games begun are played, kept with each
    OpenGame openGame = OpenGame::Ask;
    std::optional<ReportCommand::Report> report; // a report instead of the console
    ReportCommand::Format format = ReportCommand::Format::Table;
    QString backupTo; // --backup: the copy to write instead of the console

    // Whether the options ask for a report or a backup: no console then.
    bool windowless() const { return report.has_value() || !backupTo.isEmpty(); }
    // Prints the report or writes the backup asked for; the program's exit
    // code. A line that says why a report cannot be made begins with prefix.
    int runReport(QTextStream &out, QTextStream &err, const QString &prefix = QString()) const;

    // Before the window shows: a game a previous run left open is resumed
    // or ended as the options say, or as ask() answers (true: resume) when
    // they leave it to the host. The state to restore when resumed.
    std::optional<JournalGame> settleOpenGame(GameJournal &journal,
                                              const std::function<bool(const JournalGame &)> &ask) const;
};
