#pragma once

#include <QSqlError>

class QSqlDatabase;

// The layout of the games database and the steps from each version to the
// next. A file is brought up to kVersion inside the caller's transaction.
class JournalSchema
{
public:
    static constexpr int kVersion = 2;
    // SQLite's application_id of every games file ("HogT"): how a games file
    // is told from another program's database before anything is written.
    static constexpr int kApplicationId = 0x486f6754;

    // The version of the file: 0 for an empty file, -1 when it is another
    // program's database (another application_id, a user_version of its
    // own, or tables that are not ours) or the version cannot be read. A file
    // of ours is stamped with kApplicationId; one made before the stamp is
    // known by its tables.
    static int version(QSqlDatabase &db, QSqlError *error);
    // Runs every step from fromVersion, the file's version as version()
    // read it, to kVersion, and stamps the file as ours.
    static bool migrate(QSqlDatabase &db, int fromVersion, QSqlError *error);
};
