#pragma once

#include "game/gamejournal.h"
#include "support/scratchhome.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

// What the store's tests share: a scratch home, a clock the test moves, and
// snapshots and events of a game in progress.
struct StoreFixture : ScratchHome
{
    StoreFixture();

    QString file(const QString &name = QStringLiteral("games.sqlite")) const;
    // A clock that goes one second forward at every reading.
    QDateTime tick();

    // A game in the stage given, with three players, scores and a turn under way.
    static GameSnapshot snapshot(GameSnapshot::Stage stage = GameSnapshot::Stage::Gameplay);
    static JournalEvent throwEvent(const QString &player, int pigOne, int pigTwo, qint64 points, qint64 rollTotal);
    static JournalEvent passEvent(const QString &player, qint64 points, qint64 total, bool alert = false);

    // One value from a query on a connection of its own.
    static QVariant scalar(const QString &path, const QString &sql);

    QDateTime clock;
};
