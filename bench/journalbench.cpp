// The games file against its targets: a journal write per action (median and
// 99th percentile), resuming a 500-round game, --history and --stats over
// 10,000 games as whole processes, and the file's size per 100-round game.
//   journalbench [--quick] [FOLDER]
// The files go into FOLDER (a temporary folder by default), which should be
// on the disk the games file will live on.
#include "store/sqlitejournal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "timingsummary.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A game as the console plays it: four players, throws, passes and Pig Outs
// in the proportions of the normal odds, each action one commit.
class GamePlayer
{
public:
    GamePlayer(SqliteJournal &journal, quint32 seed)
        : m_journal(journal)
        , m_random(seed)
    {
        const QStringList names = {QStringLiteral("Hamlet"), QStringLiteral("Truffle"), QStringLiteral("Snout"),
                                   QStringLiteral("Babe")};
        const int count = 2 + int(m_random.bounded(3));
        for (int i = 0; i < count; ++i)
            m_state.players.append(names.at((int(seed) + i) % names.size()));
        std::sort(m_state.players.begin(), m_state.players.end());
        m_state.totalPlayers = m_state.players.size();
        m_state.scores = QList<qint64>(m_state.players.size(), 0);
    }

    bool begin()
    {
        GameState start = m_state;
        start.stage = GameState::Stage::Registration;
        start.scores.clear();
        m_state.stage = GameState::Stage::Gameplay;
        m_state.odds = GameState::Odds::Normal;
        m_state.currentPlayer = 0;
        m_state.currentName = m_state.players.first();
        return m_journal.beginGame(start);
    }

    // One press of PIGS; the time of its commit and of its end, in ms.
    bool act(double *commitMs, double *endMs)
    {
        JournalEvent e;
        e.player = m_state.currentName;
        const quint32 r = m_random.bounded(100);
        const qsizetype seat = qsizetype(m_state.currentPlayer);
        bool nextPlayer = false;
        if (r < 70 || m_state.rollTotal == 0) {
            e.pigOne = int(m_random.bounded(6));
            e.pigTwo = int(m_random.bounded(6));
            if (r < 12) {
                e.kind = JournalEvent::Kind::PigOut;
                m_state.rollTotal = 0;
                m_state.playState = GameState::PlayState::PiggedOut;
                nextPlayer = true;
            } else {
                e.kind = JournalEvent::Kind::Throw;
                e.points = 1 + m_random.bounded(20);
                m_state.rollTotal += e.points;
                m_state.playState = GameState::PlayState::Rolled;
            }
            m_state.pigOne = e.pigOne;
            m_state.pigTwo = e.pigTwo;
        } else {
            e.kind = JournalEvent::Kind::Pass;
            e.points = m_state.rollTotal;
            m_state.scores[seat] += m_state.rollTotal;
            m_state.lastBankTotal = m_state.scores.at(seat);
            e.raisedAlert = m_state.scores.at(seat) >= 100;
            m_state.rollTotal = 0;
            m_state.playState = GameState::PlayState::Passed;
            nextPlayer = true;
        }
        e.rollTotal = m_state.rollTotal;
        e.total = m_state.scores.at(seat);
        if (nextPlayer) {
            m_state.currentPlayer = (m_state.currentPlayer + 1) % m_state.players.size();
            m_state.currentName = m_state.players.at(qsizetype(m_state.currentPlayer));
            m_state.saved = m_state.scores.at(qsizetype(m_state.currentPlayer));
        }
        ++m_state.roundCounter;
        QElapsedTimer t;
        t.start();
        if (!m_journal.commitOutcome(m_state, e))
            return false;
        const qint64 committed = t.nsecsElapsed();
        if (!m_journal.endAction())
            return false;
        const qint64 ended = t.nsecsElapsed();
        if (commitMs)
            *commitMs = double(committed) / 1e6;
        if (endMs)
            *endMs = double(ended - committed) / 1e6;
        return true;
    }

    bool play(int rounds)
    {
        for (int i = 0; i < rounds; ++i) {
            if (!act(nullptr, nullptr))
                return false;
        }
        return true;
    }

private:
    SqliteJournal &m_journal;
    QRandomGenerator m_random;
    GameState m_state;
};

bool fail(const SqliteJournal &journal)
{
    std::fprintf(stderr, "journalbench: %s\n", qPrintable(journal.lastError()));
    return false;
}

bool writePerAction(const QString &folder, bool syncOutcomes, int actions)
{
    const QString path =
        folder + (syncOutcomes ? QStringLiteral("/write-synced.sqlite") : QStringLiteral("/write-normal.sqlite"));
    SqliteJournal::Options options;
    options.syncOutcomes = syncOutcomes;
    SqliteJournal journal(options);
    if (!journal.open(path))
        return fail(journal);
    std::vector<double> whole, commits, ends;
    for (quint32 game = 0; whole.size() < size_t(actions); ++game) {
        GamePlayer player(journal, game);
        if (!player.begin())
            return fail(journal);
        for (int i = 0; i < 200 && whole.size() < size_t(actions); ++i) {
            double c = 0, e = 0;
            if (!player.act(&c, &e))
                return fail(journal);
            commits.push_back(c);
            ends.push_back(e);
            whole.push_back(c + e);
        }
    }
    const TimingSummary w = summarize(whole), c = summarize(commits), e = summarize(ends);
    std::printf("journal write per action, %s, %d actions:\n",
                syncOutcomes ? "outcomes synced to the disk (the default)" : "nothing synced (synchronous=NORMAL)",
                actions);
    std::printf("  commit + end  median %.3f ms (%s <= 0.5), p99 %.3f ms (%s <= 2), max %.3f ms\n", w.median,
                verdict(w.median, 0.5), w.p99, verdict(w.p99, 2), w.max);
    std::printf("  commit alone  median %.3f ms, p99 %.3f ms; end alone median %.3f ms, p99 %.3f ms\n", c.median, c.p99,
                e.median, e.p99);
    return true;
}

bool resume(const QString &folder, int repeats)
{
    const QString path = folder + QStringLiteral("/resume.sqlite");
    {
        SqliteJournal journal;
        if (!journal.open(path))
            return fail(journal);
        // Other games before it, as a file holds after a season.
        for (quint32 game = 0; game < 50; ++game) {
            GamePlayer other(journal, game);
            if (!other.begin() || !other.play(100))
                return fail(journal);
        }
        GamePlayer player(journal, 7);
        if (!player.begin() || !player.play(500))
            return fail(journal);
    }
    std::vector<double> ms;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer t;
        t.start();
        SqliteJournal journal;
        if (!journal.open(path))
            return fail(journal);
        const std::optional<JournalGame> game = journal.unendedGame();
        if (!game || game->snapshot.roundCounter != 500 || !journal.resumeGame(game->id))
            return fail(journal);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const TimingSummary s = summarize(ms);
    std::printf("resume of a 500-round game (open, find, load), %d runs: median %.2f ms (%s <= 50), max %.2f ms\n",
                repeats, s.median, verdict(s.median, 50), s.max);
    return true;
}

bool size(const QString &folder, int games)
{
    const QString one = folder + QStringLiteral("/size-one.sqlite");
    const QString many = folder + QStringLiteral("/size-many.sqlite");
    for (const QString &path : {one, many}) {
        SqliteJournal journal;
        if (!journal.open(path))
            return fail(journal);
        const int count = path == one ? 1 : games;
        for (int game = 0; game < count; ++game) {
            GamePlayer player(journal, quint32(game));
            if (!player.begin() || !player.play(100))
                return fail(journal);
        }
    }
    // Closed, the WAL is folded into the file and removed.
    const double oneKiB = double(QFileInfo(one).size()) / 1024.0;
    const double perGame = double(QFileInfo(many).size()) / 1024.0 / double(games);
    std::printf("size of a 100-round game: %.1f KiB each over %d games (%s <= 64), a file with one game %.1f KiB\n",
                perGame, games, verdict(perGame, 64), oneKiB);
    return true;
}

double runReport(const QStringList &args)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(QString::fromLocal8Bit(HOGSTORE_REPORT), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return -1;
    return double(t.nsecsElapsed()) / 1e6;
}

bool reports(const QString &folder, int games, int runs)
{
    const QString path = folder + QStringLiteral("/reports.sqlite");
    {
        SqliteJournal journal;
        if (!journal.open(path))
            return fail(journal);
        // The games are made as the console makes them, without waiting for
        // the disk: the file is the same, made sooner.
        QSqlQuery(journal.database()).exec(QStringLiteral("PRAGMA synchronous = OFF"));
        QRandomGenerator random(17);
        for (int game = 0; game < games; ++game) {
            GamePlayer player(journal, quint32(game));
            if (!player.begin() || !player.play(20 + int(random.bounded(80))))
                return fail(journal);
            if (!journal.closeConsole() || (journal.hasGame() && !journal.endGame(journal.gameId())))
                return fail(journal);
        }
    }
    std::printf("reports over %d games as whole processes, median of %d runs (target <= 150 ms each):\n", games, runs);
    const QString data = QStringLiteral("--data");
    const QString csv = QStringLiteral("--csv");
    const QList<std::pair<const char *, QStringList>> kinds = {
        {"--history", {QStringLiteral("--history"), data, path}},
        {"--stats", {QStringLiteral("--stats"), data, path}},
        {"--history --csv (every game)", {QStringLiteral("--history"), csv, data, path}},
        {"--stats --csv", {QStringLiteral("--stats"), csv, data, path}},
    };
    for (const auto &[name, args] : kinds) {
        std::vector<double> ms;
        for (int i = 0; i < runs; ++i) {
            const double t = runReport(args);
            if (t < 0) {
                std::fprintf(stderr, "journalbench: hogstore-report %s failed\n", name);
                return false;
            }
            ms.push_back(t);
        }
        const TimingSummary s = summarize(ms);
        std::printf("  %-30s median %.1f ms (%s), max %.1f ms\n", name, s.median, verdict(s.median, 150), s.max);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool quick = args.removeAll(QStringLiteral("--quick")) > 0;
    QTemporaryDir temporary(args.isEmpty() ? QDir::tempPath() + QStringLiteral("/journalbench-XXXXXX")
                                           : args.first() + QStringLiteral("/journalbench-XXXXXX"));
    if (!temporary.isValid()) {
        std::fprintf(stderr, "journalbench: cannot make a folder for the files\n");
        return 2;
    }
    std::printf("files in %s\n", qPrintable(temporary.path()));
    std::fflush(stdout);
    const bool ok = writePerAction(temporary.path(), true, quick ? 500 : 5000)
        && writePerAction(temporary.path(), false, quick ? 500 : 5000) && resume(temporary.path(), quick ? 5 : 20)
        && size(temporary.path(), quick ? 10 : 100) && reports(temporary.path(), quick ? 500 : 10000, quick ? 3 : 10);
    return ok ? 0 : 1;
}
