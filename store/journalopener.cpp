/*
 * Picks where the games are kept: a SqliteJournal on the given path or, when that does not open, a
 * MemoryJournal along with the reason.
 */
#include "journalopener.h"

#include "memoryjournal.h"

#include <QStandardPaths>

using namespace Qt::StringLiterals;

QString JournalOpener::defaultPath()
{
    // The program's data folder under the name the host sees, whatever name
    // the program registers with Qt.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Hogtumble/games.sqlite"_s;
}

QString JournalOpener::practicePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Hogtumble/practice.sqlite"_s;
}

bool JournalOpener::isDefaultLocation(const QString &path)
{
    // Compared as text, so the same file written another way, say through "..", does not count.
    return path == defaultPath() || path == practicePath();
}

JournalOpener::Opened JournalOpener::open(const QString &path, SqliteJournal::Options options)
{
    options.makeFolder = options.makeFolder || isDefaultLocation(path);
    Opened opened;
    auto file = std::make_unique<SqliteJournal>(options);
    if (file->open(path)) {
        opened.journal = std::move(file);
        return opened;
    }
    // The reason is taken from the failed journal here, since that object is gone once this
    // function returns.
    opened.fault = file->fault();
    opened.problem = file->lastError() + u"; this game is kept in memory only"_s;
    opened.journal = std::make_unique<MemoryJournal>(options.clock);
    return opened;
}
