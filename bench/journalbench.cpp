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

#include <QFile>
#include <QSqlDatabase>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

// Each measurement plays made-up games through a SqliteJournal with GamePlayer, into database
// files of its own in one temporary folder, and prints its figures beside their targets. A failed
// step returns false, which stops the chain in main; a missed target is only printed. Files that
// are measured from outside, by size or by a report process, are first closed by letting the
// journal go out of scope. The last two steps are tied: reportGrowth copies the file that reports
// leaves behind. Reports are timed through QProcess in one and through posix_spawn under GNU time
// in the other, where peak memory is wanted too.
extern char **environ;

namespace {

// A game as the console plays it: four players, throws, passes and Pig Outs
// in the proportions of the normal odds, each action one commit.
class GamePlayer
{
public:
    // The seed fixes the whole game: the seats, the throws and the passes. It takes two to four
    // neighbouring names starting at seed modulo 4, so no name comes twice. Seed 7 with three
    // players picks indexes 3, 0 and 1: Babe, Hamlet and Truffle. Players are sorted before the
    // scores are made, and from then on a seat number indexes both lists.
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

    // Has to run before act, which reads the current name and seat set here. The journal is given
    // a copy still in the registration stage and without scores, while the player's own state
    // moves straight on to gameplay; the first commit is then the first the journal sees of that
    // state.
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
        // The state is changed first and the timer started after it, so the time measured is the
        // journal's alone. If a commit fails the state has already moved on, and the callers give
        // the game up instead of trying again.
        JournalEvent e;
        // Taken before the turn moves on: the event names the player who acted, while the state
        // committed with it may already name the next one.
        e.player = m_state.currentName;
        const quint32 r = m_random.bounded(100);
        const qsizetype seat = qsizetype(m_state.currentPlayer);
        bool nextPlayer = false;
        // Of 100 draws, 0 to 11 are a Pig Out, 12 to 69 a throw and 70 to 99 a pass. With nothing
        // rolled yet a draw of 70 or more becomes a throw as well, so a pass always banks at least
        // one point.
        if (r < 70 || m_state.rollTotal == 0) {
            // The pigs are drawn apart from the outcome and do not decide it: the kind and the
            // points come from r and a draw of their own. They only give the event and the state
            // values to store.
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
            // The points are read before the roll total is cleared below. With 90 banked and 17
            // rolled, the event carries 17 points, the score becomes 107, the alert is raised and
            // the roll total goes back to 0.
            e.points = m_state.rollTotal;
            m_state.scores[seat] += m_state.rollTotal;
            m_state.lastBankTotal = m_state.scores.at(seat);
            // Reaching 100 only marks the event. The game goes on for as many actions as the
            // caller asks, which lets a game of 500 actions exist at all.
            e.raisedAlert = m_state.scores.at(seat) >= 100;
            m_state.rollTotal = 0;
            m_state.playState = GameState::PlayState::Passed;
            nextPlayer = true;
        }
        e.rollTotal = m_state.rollTotal;
        // Uses the seat saved at the top, so it is the acting player's total even though the turn
        // passes on just below.
        e.total = m_state.scores.at(seat);
        // The seat wraps round to 0 after the last player, and the saved score is that of the
        // player coming in, not of the one who just played.
        if (nextPlayer) {
            m_state.currentPlayer = (m_state.currentPlayer + 1) % m_state.players.size();
            m_state.currentName = m_state.players.at(qsizetype(m_state.currentPlayer));
            m_state.saved = m_state.scores.at(qsizetype(m_state.currentPlayer));
        }
        // Goes up once per action, not once per trip round the table. The benchmark's "500-round
        // game" is therefore 500 calls of act, and resume checks for exactly that count.
        ++m_state.roundCounter;
        QElapsedTimer t;
        t.start();
        if (!m_journal.commitOutcome(m_state, e))
            return false;
        // Both readings come from one timer: the first is the commit alone, and the end of the
        // action is the difference. A commit read at 0.20 ms and an end read at 0.25 ms give 0.20
        // and 0.05.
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

    // Untimed play for filling files; it stops at the first write that fails.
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

// Returns false whatever the error, so a caller can report and leave in one statement.
bool fail(const SqliteJournal &journal)
{
    std::fprintf(stderr, "journalbench: %s\n", qPrintable(journal.lastError()));
    return false;
}

// Runs once for each setting of syncOutcomes, each into its own file. Seeds count up from 0 in
// both runs, so the two write the same actions and differ only in how the disk is waited for.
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
    // A new game starts after 200 actions, so the figures cover many short games and not one that
    // grows without end. 500 actions make games of 200, 200 and 100. Starting a game is not timed.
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
            // The sum is kept per action because percentiles do not add up: the median of commit
            // plus end is not the two medians added.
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

// The file is filled in a block of its own, so that journal is closed before the first timed open.
// The game to be found is played last, after 50 others of 100 actions each.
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
        // Started before the journal is made, so opening the file counts. Closing it does not: the
        // time is taken before the journal goes out of scope at the end of the pass.
        t.start();
        SqliteJournal journal;
        if (!journal.open(path))
            return fail(journal);
        const std::optional<JournalGame> game = journal.unendedGame();
        // The count of 500 tells the wanted game from the 50 shorter ones, so a run that found
        // another game fails instead of giving a flattering time.
        if (!game || game->snapshot.roundCounter != 500 || !journal.resumeGame(game->id))
            return fail(journal);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const TimingSummary s = summarize(ms);
    std::printf("resume of a 500-round game (open, find, load), %d runs: median %.2f ms (%s <= 50), max %.2f ms\n",
                repeats, s.median, verdict(s.median, 50), s.max);
    return true;
}

// Compares a file of one game with a file of many. What a database holds whatever its games, such
// as its schema, weighs fully on the first and is spread thin over the second, so the target is
// held against the second.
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
    // The whole file is divided by the games in it: 100 games in 3,200 KiB come to 32 KiB each.
    const double perGame = double(QFileInfo(many).size()) / 1024.0 / double(games);
    std::printf("size of a 100-round game: %.1f KiB each over %d games (%s <= 64), a file with one game %.1f KiB\n",
                perGame, games, verdict(perGame, 64), oneKiB);
    return true;
}

// Times a report from the start of its process to its end, in ms. Gives -1 if it does not start,
// does not finish within 60 seconds or exits with an error; the caller tells failure by the sign.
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

// Leaves reports.sqlite in the folder, which reportGrowth needs afterwards. The journal is closed
// before the first report process opens the file.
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
        // A fixed seed, so that each run of the benchmark makes games of the same lengths, 20 to
        // 99 actions.
        QRandomGenerator random(17);
        for (int game = 0; game < games; ++game) {
            GamePlayer player(journal, quint32(game));
            if (!player.begin() || !player.play(20 + int(random.bounded(80))))
                return fail(journal);
            // The console is closed after each game, and a game the journal still holds then is
            // ended by its id, so the next one starts with none open.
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

// One run of a program, its standard output into a file and its input from
// one: the time it took and its own peak memory. The peak comes from GNU
// time, which starts the program from a process of its own: a program
// started from this one would count this one's memory as its own peak.
struct Run
{
    // Below zero means the run failed; fastestOf and reportGrowth both test for that.
    double ms = -1;
    long peakKb = 0;
};

// Builds the command line as GNU time, its options, the program and the program's arguments. The
// peak goes to a file beside the output, which keeps it out of the CSV whose size is measured. An
// empty input name means /dev/null.
Run runMeasured(const QByteArray &program, const QList<QByteArray> &args, const QByteArray &in, const QByteArray &out)
{
    static const QByteArray time = QByteArrayLiteral("/usr/bin/time");
    const QByteArray peakFile = out + ".peak";
    const QList<QByteArray> timeArgs = {"-f", "%M", "-o", peakFile};
    // The pointers lead into the byte arrays' own buffers, so those arrays must stay alive and
    // unchanged until the spawn. The casts only satisfy the signature: posix_spawn does not write
    // to the arguments.
    std::vector<char *> argv{const_cast<char *>(time.constData())};
    for (const QByteArray &a : timeArgs)
        argv.push_back(const_cast<char *>(a.constData()));
    argv.push_back(const_cast<char *>(program.constData()));
    for (const QByteArray &a : args)
        argv.push_back(const_cast<char *>(a.constData()));
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, in.isEmpty() ? "/dev/null" : in.constData(), O_RDONLY, 0);
    // Truncated on each run, so a shorter output never keeps the tail of a longer one before it.
    posix_spawn_file_actions_addopen(&files, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    Run run;
    if (posix_spawn(&pid, time.constData(), &files, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        // GNU time exits with the status of the program it ran, so a zero here vouches for both.
        // The time includes starting GNU time itself, a cost the report and the sqlite3 shell bear
        // alike.
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            run.ms = double(t.nsecsElapsed()) / 1e6;
            QFile peak(QString::fromLocal8Bit(peakFile));
            if (peak.open(QIODevice::ReadOnly))
                run.peakKb = peak.readAll().trimmed().toLong();
        }
    }
    posix_spawn_file_actions_destroy(&files);
    return run;
}

// The fastest run is the one least disturbed by the rest of the machine. One failed run fails the
// lot, and the peak memory returned belongs to the fastest run, not to the largest.
Run fastestOf(int runs, const QByteArray &program, const QList<QByteArray> &args, const QByteArray &in,
              const QByteArray &out)
{
    Run best;
    for (int i = 0; i < runs; ++i) {
        const Run r = runMeasured(program, args, in, out);
        if (r.ms < 0)
            return r;
        if (best.ms < 0 || r.ms < best.ms)
            best = r;
    }
    return best;
}

// The games file of `reports` made into files of 1,000, 10,000 and 100,000
// games (the last by copying its games under new ids), and --history --csv
// over each against the sqlite3 shell printing the same columns as CSV: the
// time, the peak memory of the process, and how both grow with the games.
bool reportGrowth(const QString &folder, const QString &tenThousand)
{
    // Without either tool there is nothing to compare with: the step says so and returns true, so
    // the benchmark's exit code does not suffer for it.
    const QByteArray shell = QByteArrayLiteral("/usr/bin/sqlite3");
    if (!QFileInfo(QString::fromLatin1(shell)).isExecutable() || !QFileInfo(u"/usr/bin/time"_qs).isExecutable()) {
        std::printf("--history --csv against the sqlite3 shell: no %s or /usr/bin/time (scripts/install-deps --bench), "
                    "not measured (MISSES)\n",
                    shell.constData());
        return true;
    }
    const QString query = folder + QStringLiteral("/history.sql");
    {
        QFile f(query);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        // Fed to the shell on its standard input. The two dot lines are commands of the shell, not
        // SQL, and make it print CSV with a header line. The column names and their order stand in
        // for those of the report, so a change to the report's columns belongs here too.
        f.write(".headers on\n.mode csv\n"
                "SELECT strftime('%Y-%m-%dT%H:%M:%SZ', started_at / 1000, 'unixepoch') AS Started,"
                " CASE WHEN ended_at IS NULL THEN '' ELSE strftime('%Y-%m-%dT%H:%M:%SZ', ended_at / 1000, 'unixepoch')"
                " END AS Ended,"
                " (SELECT COUNT(*) FROM game_players p WHERE p.game_id = g.id) AS Players, rounds AS Rounds,"
                " winner AS Winner,"
                " (SELECT group_concat(name || ' ' || score || CASE WHEN removed THEN ' (removed)' ELSE '' END, ', ')"
                " FROM (SELECT name, score, removed FROM game_players p WHERE p.game_id = g.id"
                " ORDER BY score DESC, name)) AS \"Final scores\""
                " FROM games g ORDER BY id DESC;\n");
    }
    struct Row
    {
        int games;
        Run report, sqlite;
        qint64 bytes;
    };
    std::vector<Row> rows;
    for (const int games : {1000, 10000, 100000}) {
        const QString path = folder + QStringLiteral("/growth%1.sqlite").arg(games);
        // QFile::copy refuses to overwrite, so a file of that name has to go first.
        QFile::remove(path);
        if (!QFile::copy(tenThousand, path))
            return false;
        {
            // The database and the query live in this block because Qt wants no user of a
            // connection left when removeDatabase is called on it below.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("growth"));
            db.setDatabaseName(path);
            if (!db.open())
                return false;
            QSqlQuery q(db);
            q.exec(QStringLiteral("PRAGMA synchronous = OFF"));
            q.exec(QStringLiteral("SELECT MAX(id) FROM games"));
            const qint64 top = q.next() ? q.value(0).toLongLong() : 0;
            // Cutting down keeps the ids up to the wanted number, which counts on ids that run
            // from 1 without gaps. The players' rows go before the games they point to.
            if (games < 10000) {
                q.exec(QStringLiteral("DELETE FROM game_players WHERE game_id > %1").arg(games));
                q.exec(QStringLiteral("DELETE FROM games WHERE id > %1").arg(games));
            }
            // With 10,000 games and a highest id of 10000, the largest file takes nine copies: the
            // first becomes ids 10001 to 20000, the ninth 90001 to 100000. The file of 10,000
            // takes none.
            for (int copy = 1; copy * 10000 < games; ++copy) {
                const qint64 shift = top * copy;
                // The limit on the id picks the original games only; without it each pass would
                // copy the earlier copies as well. The last event is left NULL and the snapshot
                // empty, as the query above reads neither.
                q.exec(QStringLiteral("INSERT INTO games (id, started_at, ended_at, updated_at, rounds, winner,"
                                      " last_event, snapshot) SELECT id + %1, started_at, ended_at, updated_at,"
                                      " rounds, winner, NULL, x'' FROM games WHERE id <= %2")
                           .arg(shift)
                           .arg(top));
                // No column list here, so the values go in by position: a column added to or moved
                // within game_players must be followed in this SELECT.
                q.exec(QStringLiteral("INSERT INTO game_players SELECT game_id + %1, name, seat, score, banks,"
                                      " banked, pig_outs, best_turn, removed FROM game_players WHERE game_id <= %2")
                           .arg(shift)
                           .arg(top));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("growth"));
        const QByteArray out = (folder + QStringLiteral("/history.csv")).toLocal8Bit();
        const QByteArray file = path.toLocal8Bit();
        const int runs = games >= 100000 ? 3 : 5;
        Row row{games, fastestOf(runs, HOGSTORE_REPORT, {"--history", "--csv", "--data", file}, {}, out), {}, 0};
        // Read before the shell runs, as the shell writes its CSV over the same file.
        row.bytes = QFileInfo(QString::fromLocal8Bit(out)).size();
        row.sqlite = fastestOf(runs, shell, {"-readonly", file}, query.toLocal8Bit(), out);
        if (row.report.ms < 0 || row.sqlite.ms < 0) {
            std::fprintf(stderr, "journalbench: --history --csv or the sqlite3 shell failed over %d games\n", games);
            return false;
        }
        rows.push_back(row);
    }
    std::printf("--history --csv against the sqlite3 shell on the same columns, fastest of the runs:\n");
    std::printf("  %8s %10s  %10s %10s  %10s %10s  %s\n", "games", "CSV bytes", "report ms", "peak KiB", "sqlite3 ms",
                "peak KiB", "time / sqlite3 (target <= 1.5 over the most games)");
    for (const Row &r : rows) {
        // Over few games both are mostly their start-up, which says nothing
        // of the report.
        const double ratio = r.report.ms / r.sqlite.ms;
        std::printf("  %8d %10lld  %10.1f %10ld  %10.1f %10ld  %.2f%s\n", r.games, r.bytes, r.report.ms,
                    r.report.peakKb, r.sqlite.ms, r.sqlite.peakKb, ratio,
                    &r == &rows.back() ? (ratio <= 1.5 ? " (meets)" : " (MISSES)") : "");
    }
    // Growth between the smallest and the largest file: time ~ games^k; the
    // memory of a report that streams stays flat.
    const Row &a = rows.front(), &b = rows.back();
    // The exponent k in time ~ games^k. From 1,000 to 100,000 games the games grow 100 times: 20
    // ms growing to 2,000 ms gives k = 1, and to 1,000 ms gives about 0.85. A fixed start-up cost
    // pulls k down; the limit of 1.1 allows about 158 times the time.
    const double k = std::log(b.report.ms / a.report.ms) / std::log(double(b.games) / a.games);
    const double memory = double(b.report.peakKb) / double(a.report.peakKb);
    std::printf("  growth from %d to %d games: time k = %.2f (%s), peak memory %.2f x (%s <= 1.25, flat)\n", a.games,
                b.games, k, k > 1.1 ? "SUPER-LINEAR, MISSES" : "linear", memory, verdict(memory, 1.25));
    return true;
}

} // namespace

// Exits with 2 if the folder cannot be made, 1 if a measurement could not be carried out, and 0
// otherwise, missed targets included.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool quick = args.removeAll(QStringLiteral("--quick")) > 0;
    // A fresh folder inside FOLDER, which must already exist. QTemporaryDir removes it with all
    // its files at the end, so nothing else in FOLDER is touched.
    QTemporaryDir temporary(args.isEmpty() ? QDir::tempPath() + QStringLiteral("/journalbench-XXXXXX")
                                           : args.first() + QStringLiteral("/journalbench-XXXXXX"));
    if (!temporary.isValid()) {
        std::fprintf(stderr, "journalbench: cannot make a folder for the files\n");
        return 2;
    }
    std::printf("files in %s\n", qPrintable(temporary.path()));
    // Shows the folder before the long measurements begin, even when the output goes to a pipe or
    // a file and is held back.
    std::fflush(stdout);
    // The chain stops at the first failure, and its order matters at the end: reports has to
    // succeed before reportGrowth can copy its file.
    const bool ok = writePerAction(temporary.path(), true, quick ? 500 : 5000)
        && writePerAction(temporary.path(), false, quick ? 500 : 5000) && resume(temporary.path(), quick ? 5 : 20)
        && size(temporary.path(), quick ? 10 : 100) && reports(temporary.path(), quick ? 500 : 10000, quick ? 3 : 10)
        && reportGrowth(temporary.path(), temporary.path() + QStringLiteral("/reports.sqlite"));
    return ok ? 0 : 1;
}
