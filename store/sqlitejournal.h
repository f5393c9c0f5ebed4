#pragma once

#include "game/gamejournal.h"

#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlError>

#include <functional>
#include <memory>
#include <vector>

// The journal in one SQLite file. The file is held by one console at a time:
// a lock file beside it names the process that holds it, and a lock left by a
// process that no longer runs is taken over. The file itself is locked too,
// so a link or a mount that names it another way finds it held.
class SqliteJournal : public GameJournal
{
public:
    using Clock = std::function<QDateTime()>;

    struct Options
    {
        // How long a write waits for another connection that holds the file.
        int busyTimeoutMs = 2000;
        // Each outcome reaches the disk before the room hears of it, so not
        // even a power cut makes a throw twice; the end of an action goes
        // with the next outcome. Off, nothing waits for the disk: a crash of
        // the program still loses nothing, a power cut may lose the latest
        // actions.
        bool syncOutcomes = true;
        Clock clock; // empty: the system clock
        // Whether a missing folder of the file is made: only the default
        // location's are, so a mistyped path is told, not made.
        bool makeFolder = false;
    };

    enum class Fault {
        None,
        CannotOpen,
        ReadOnly,
        InUse,   // another console holds the file
        Locked,  // another program holds a write lock
        Damaged, // not a database, or not a readable one of ours
        Foreign, // another program's database
        Newer,   // written by a later schema version
        DiskFull,
        WriteFailed,
    };

    SqliteJournal();
    explicit SqliteJournal(Options options);
    ~SqliteJournal() override;
    SqliteJournal(const SqliteJournal &) = delete;
    SqliteJournal &operator=(const SqliteJournal &) = delete;

    // Creates the file when there is none and brings it to the current
    // schema. On false, fault() and lastError() say why.
    bool open(const QString &path);
    bool isOpen() const { return m_statements != nullptr; }
    Fault fault() const { return m_fault; }
    // The connection, for tests and benchmarks that look inside.
    QSqlDatabase database() const { return m_db; }

    bool isPersistent() const override { return isOpen(); }
    QString lastError() const override { return m_error; }
    std::optional<JournalGame> unendedGame() override;
    void setRoom(const QString &room) override { m_room = room; }
    bool resumeGame(qint64 id) override;
    bool beginGame(const GameState &start) override;
    bool hasGame() const override { return m_gameId != 0; }
    qint64 gameId() const override { return m_gameId; }
    QString winner() const override { return m_winner; }
    bool endGame(qint64 id) override;
    bool commitOutcome(const GameState &after, const JournalEvent &event) override;
    bool endAction() override;
    bool saveView(const GameState &after) override;

    static Fault classify(const QSqlError &error);
    // The line that tells the host what fault stops the games file, named
    // file; why is the driver's own reason, for the faults that have no
    // words of their own.
    static QString faultText(Fault fault, const QString &file, const QString &why);
    static QString newerText(const QString &file, int version);

    // Whether the file may hold a game that was never ended, told without
    // opening it, so a console can put its window up first when there is
    // nothing to ask: no when there is no such file, or when the journal
    // last found no game open in it and has begun none since. A mark beside
    // the file says so; it is only a hint, wrong only for a file put back
    // from elsewhere, and a game found open after all is still asked about.
    static bool mayHoldUnendedGame(const QString &path);
    static QString noGameOpenMark(const QString &path);

private:
    struct Statements;

    qint64 now() const;
    bool fail(Fault fault, const QString &message);
    bool failSql(const QSqlError &error, const QString &doing);
    bool takeLock();
    bool lockFileItself();
    bool configure();
    // Waits once for a file configure() has just made.
    bool syncNewFile();
    bool prepareStatements();
    void close();
    bool write(const GameState &after, const JournalEvent *event);
    // winner becomes the winner's new name when the winner changed nick.
    bool syncPlayers(const GameState &after, QSqlError *error, QString *winner = nullptr);
    bool applyEvent(const JournalEvent &event, QSqlError *error);
    // The event's row, at its own time or at; its id in id.
    bool insertEvent(const JournalEvent &event, qint64 at, QVariant *id, QSqlError *error);
    void markNoGameOpen(bool none);

    Options m_options;
    QString m_path;
    QString m_connection;
    QSqlDatabase m_db;
    std::unique_ptr<QLockFile> m_lock;
    int m_fileLock = -1;   // the file's own descriptor, locked; closed after SQLite's
    int m_lockFolder = -1; // the lock file's folder, when its name is no text
    std::unique_ptr<Statements> m_statements;
    Fault m_fault = Fault::None;
    QString m_error;

    qint64 m_gameId = 0;
    bool m_startPending = false; // beginGame() could not write
    qint64 m_lastEvent = 0;
    // What actions of this game a write could not keep (a full disk, say),
    // in their order: the next write of the game that succeeds keeps them
    // first, so the totals, banks and Pig Outs of the record add up.
    std::vector<JournalEvent> m_unkept;
    QString m_winner;
    QString m_room;
    GameState m_committed; // as the file holds it
    // The round counter before this game's first marker: the console's round
    // numbers go on from game to game, a game's rounds are its own.
    qint64 m_firstRound = 0;
};
