#pragma once

#include <QSqlError>

class QSqlDatabase;

// The layout of the games database and the steps from each version to the
// next. A file is brought up to kVersion inside the caller's transaction.
class JournalSchema
{
public:
    static constexpr int kVersion = 2;

    // The version of the file: 0 for an empty file, -1 when it holds tables
    // of something else or the version cannot be read.
    static int version(QSqlDatabase &db, QSqlError *error);
    // Runs every step from fromVersion, the file's version as version()
    // read it, to kVersion.
    static bool migrate(QSqlDatabase &db, int fromVersion, QSqlError *error);
};
