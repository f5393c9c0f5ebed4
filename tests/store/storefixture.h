#pragma once

#include "game/gamejournal.h"
#include "store/storeoptions.h"
#include "support/scratchhome.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

// What the store's tests share: a scratch home, a clock the test moves, and
// snapshots and events of a game in progress.
struct StoreFixture : ScratchHome
{
    StoreFixture();

    QString file(const QString &name = QStringLiteral("games.sqlite")) const;
    // A clock that goes one second forward at every reading.
    QDateTime tick();

    // A game in the stage given, with three players, scores and a turn under way.
    static GameState snapshot(GameState::Stage stage = GameState::Stage::Gameplay);
    static JournalEvent throwEvent(const QString &player, int pigOne, int pigTwo, qint64 points, qint64 rollTotal);
    static JournalEvent passEvent(const QString &player, qint64 points, qint64 total, bool alert = false);

    // What a test does to a games file, or to any file, beside the store.
    // One value from a query on a read-only connection of its own.
    static QVariant scalar(const QString &path, const QString &sql);
    // The statements in order on a connection of its own; false from the
    // first that fails.
    static bool runSql(const QString &path, const QStringList &statements);
    // The SHA-256 of the file's bytes; empty when it cannot be read.
    static QByteArray hashOf(const QString &path);
    // 16 KiB of bytes no database wrote, the same every time.
    static bool writeNoise(const QString &path);
    // A games file with this game open in it.
    static bool makeGamesFile(const QString &path, const GameState &game = snapshot());
    // The games file at path, and what becomes of a game left open in it.
    static StoreOptions options(const QString &path, StoreOptions::OpenGame openGame);

    QDateTime clock;
};

// While it stands, no file this process writes grows past the limit, as on
// a disk that fills up: a write that crosses it fails.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    // Whether the limit was set.
    bool held() const { return m_held; }

private:
    qint64 m_before = -1;
    qint64 m_beforeMax = -1;
    void (*m_oldHandler)(int) = nullptr;
    bool m_handlerSet = false;
    bool m_held = false;
};
