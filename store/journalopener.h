#pragma once

#include "sqlitejournal.h"

#include <QString>

#include <memory>

// Opens the console's journal: the games file when it can be used, otherwise
// a journal in memory and one line that says why, for standard error and the
// window's title.
class JournalOpener
{
public:
    struct Opened
    {
        std::unique_ptr<GameJournal> journal; // never null
        QString problem;                      // empty when the file is in use
        SqliteJournal::Fault fault = SqliteJournal::Fault::None;
    };

    // The data folder's games.sqlite, as on Debian ~/.local/share/Hogtumble/games.sqlite.
    static QString defaultPath();
    // The games played on the simulated room, beside the default file and
    // never mixed into it: practice.sqlite.
    static QString practicePath();
    // Whether path is one of those two, whose folders are made when missing.
    static bool isDefaultLocation(const QString &path);
    // The folder of a file in the default location is made when missing.
    static Opened open(const QString &path, SqliteJournal::Options options = {});
};
