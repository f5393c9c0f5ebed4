// A scripted game killed with SIGKILL again and again, each time resumed
// from the games file, must end as the same game played straight through.
//
// The console runs in a process of its own: this program started again with
// --play. It plays a game whose every choice and draw follows from a seed and
// the state of the game alone (not from how often the process started), so
// a resumed console makes the same next move the uninterrupted one made. It
// kills itself with SIGKILL at the tick it is given: a tick is each fetch of
// the chat text, the start and the end of each send, and each gap between
// two actions. What it says goes to a transcript file with unbuffered
// writes, as a room outside the process would have heard it.
#include "chatlink/chatlink.h"
#include "chatlink/chatlogreader.h"
#include "chatlink/cp1252.h"
#include "console/consolewindow.h"
#include "game/gametexts.h"
#include "game/randomsource.h"
#include "host/consoletexts.h"
#include "store/journalopener.h"
#include "store/snapshotcodec.h"
#include "store/storeoptions.h"
#include "support/recordingwadapi.h"
#include "support/scratchhome.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <csignal>
#include <random>
#include <unistd.h>

namespace {

const QStringList kPlayers = {"Al", "Bo", "Cy"};
constexpr qint64 kTarget = 150; // the alert amount the game is played to
constexpr int kMaxActions = 20000;

quint64 mix(quint64 x)
{
    // splitmix64's finaliser: neighbouring inputs give unrelated outputs.
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Draws that follow from the seed and the game's state: the round and the
// door prizes drawn so far. Every throw and every draw of the game starts at
// a state no earlier one had, so a console that resumes draws what the
// uninterrupted one drew.
class KeyedRandom : public RandomSource
{
public:
    using Key = std::pair<qint64, qint64>;

    KeyedRandom(quint64 seed, std::function<Key()> key)
        : m_seed(seed)
        , m_keyOf(std::move(key))
    {}

    double next() override
    {
        const Key key = m_keyOf();
        if (!m_key || *m_key != key)
            start(key);
        return double(m_engine() >> 11) * 0x1.0p-53;
    }
    void reseedFromTimeOfDay() override { start(m_keyOf()); }

private:
    void start(const Key &key)
    {
        m_key = key;
        m_engine.seed(mix(m_seed ^ mix(quint64(key.first) * 1000003u + quint64(key.second))));
    }

    quint64 m_seed;
    std::function<Key()> m_keyOf;
    std::optional<Key> m_key;
    std::mt19937_64 m_engine;
};

// The room of the scripted game. Its chat text holds the registrations, the
// marker of the round in play and the player's answer for that round, which
// the seed decides; what the console says goes to the transcript.
class ScriptedRoom : public RecordingWadapi
{
public:
    ScriptedRoom(quint64 seed, qint64 killAt, const QString &transcript)
        : m_seed(seed)
        , m_killAt(killAt)
        , m_transcript(transcript)
    {
        setOwnAvatar("Host");
        if (!m_transcript.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            qFatal("cannot write the transcript");
    }

    void follow(const Game *game) { m_game = game; }

    // One point at which the process may be killed.
    void tick()
    {
        if (++m_ticks == m_killAt)
            ::kill(::getpid(), SIGKILL);
    }

    void DapiGetAllText(const char *title) override
    {
        tick();
        setChatText(chatText());
        RecordingWadapi::DapiGetAllText(title);
    }

    void DapiCommunicate(const char *title, int mode, const char *avatar, const char *text) override
    {
        tick();
        QByteArray line = mode == 0 ? QByteArray("SAY ") : "ESP " + QByteArray(avatar ? avatar : "") + ": ";
        line += text;
        line += '\n';
        m_transcript.write(line);
        RecordingWadapi::DapiCommunicate(title, mode, avatar, text);
        clearCalls();
        tick();
    }

private:
    QByteArray chatText() const
    {
        QByteArray chat;
        auto add = [&chat](const QString &line) { chat += Cp1252::encode(line) + "\r\n"; };
        for (const QString &p : kPlayers)
            add("ESP from " + p + ": " + GameTexts::kRegistrationTag.toString());
        const GameState &g = m_game->state();
        if (g.roundCounter > 0) {
            add("Host: " + g.marker);
            // Most rounds a roll, some a pass, a few no answer yet.
            const quint64 r = mix(m_seed ^ mix(quint64(g.roundCounter))) % 10;
            if (r < 7)
                add("ESP from " + g.currentName + ": " + GameTexts::kRollTag.toString());
            else if (r < 9)
                add("ESP from " + g.currentName + ": " + GameTexts::kPassTag.toString());
        }
        return chat;
    }

    quint64 m_seed;
    qint64 m_killAt;
    qint64 m_ticks = 0;
    QFile m_transcript;
    const Game *m_game = nullptr;
};

bool clickOn(ConsoleWindow &window, const char *name)
{
    auto *button = window.findChild<QAbstractButton *>(QLatin1StringView(name));
    if (!button || !button->isEnabled() || button->isHidden())
        qFatal("cannot click %s", name);
    button->click();
    return true;
}

// The host's next move, from what the window shows alone. False when the
// game is over.
bool playOneMove(ConsoleWindow &window, quint64 seed)
{
    const GameState s = window.snapshot();
    using Stage = GameState::Stage;
    switch (s.stage) {
    case Stage::Start:
        return clickOn(window, "START");
    case Stage::Registration:
        return clickOn(window, s.players.isEmpty() ? "REGSbutton" : "Command7");
    case Stage::Odds:
        if (s.alertAmount != QString::number(kTarget)) {
            auto *alert = window.findChild<QLineEdit *>("ALERTset");
            alert->setText(QString::number(kTarget));
            Q_EMIT alert->editingFinished();
            return true;
        }
        if (s.delay == 1) {
            window.findChild<QScrollBar *>("HScroll1")->setValue(2);
            return true;
        }
        if (s.odds == GameState::Odds::None)
            return clickOn(window, seed % 2 ? "easy" : "normal");
        return clickOn(window, "Command8");
    case Stage::Gameplay:
        break;
    }
    if (std::any_of(s.scores.begin(), s.scores.end(), [](qint64 score) { return score >= kTarget; }))
        return false;
    const qint64 round = s.roundCounter;
    const bool drawDue = s.doorPrizeWinners.size() < std::min<qint64>(kPlayers.size(), round / 25);
    const ConsoleView view = ConsoleView::fromMap(s.view);
    if (drawDue)
        return clickOn(window, view.infoPanel == ConsoleView::InfoPanel::Players ? "DPdraw" : "showextra");
    if (view.infoPanel == ConsoleView::InfoPanel::Players)
        return clickOn(window, "hideextra");
    const bool skipDue = round % 19 == 7;
    if (skipDue && s.fixShown)
        return clickOn(window, view.fixesOpen ? "Skip" : "showfix");
    if (view.fixesOpen)
        return clickOn(window, "hidefix");
    return clickOn(window, "PIGSbutton");
}

// The console's side: --play FILE SEED KILLAT TRANSCRIPT. Exits 0 once the
// game is over and the console closed.
int play(const QStringList &args)
{
    const QString path = args.value(2);
    const quint64 seed = args.value(3).toULongLong();
    const qint64 killAt = args.value(4).toLongLong();
    ScriptedRoom room(seed, killAt, args.value(5));
    ChatLink chat(room, [](int) {});
    ChatLogReader reader(chat);
    const ConsoleWindow *console = nullptr;
    KeyedRandom random(seed, [&console] {
        const GameState s = console->snapshot();
        return KeyedRandom::Key{s.roundCounter, s.doorPrizeWinners.size()};
    });

    // As the program starts with --resume.
    StoreOptions options;
    options.path = path;
    options.openGame = StoreOptions::OpenGame::Resume;
    JournalOpener::Opened opened = JournalOpener::open(path);
    if (!opened.problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.problem));
        return 4;
    }
    const std::optional<JournalGame> open = options.settleOpenGame(*opened.journal, {});
    chat.openLink();
    ConsoleWindow window(chat, reader, random);
    console = &window;
    room.follow(&window.game());
    window.recorder().setJournal(opened.journal.get());
    if (open)
        window.restore(open->snapshot);
    window.show();
    for (int moves = 0; moves < kMaxActions; ++moves) {
        room.tick();
        if (!playOneMove(window, seed)) {
            window.close();
            return 0;
        }
    }
    std::fprintf(stderr, "the game did not end\n");
    return 3;
}

struct Kept
{
    QList<QStringList> events;
    GameState last;
    QString winner;
    bool ended = false;
    int games = 0;
};

// The file's last game as a reader of the file sees it.
Kept readKept(const QString &path)
{
    Kept kept;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "kill-reader");
        db.setDatabaseName(path);
        if (!db.open())
            qWarning("cannot read %s", qPrintable(path));
        QSqlQuery q(db);
        q.exec("SELECT COUNT(*) FROM games");
        kept.games = q.next() ? q.value(0).toInt() : 0;
        q.exec("SELECT id, snapshot, winner, ended_at FROM games ORDER BY id DESC LIMIT 1");
        if (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            kept.last = SnapshotCodec::decode(q.value(1).toByteArray()).value_or(GameState());
            kept.winner = q.value(2).toString();
            kept.ended = !q.value(3).isNull();
            q.prepare("SELECT kind, player, pig_one, pig_two, points, roll_total, total, alert, detail"
                      " FROM events WHERE game_id = ? ORDER BY id");
            q.addBindValue(id);
            q.exec();
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < 9; ++i)
                    row.append(q.value(i).toString());
                kept.events.append(row);
            }
        }
    }
    QSqlDatabase::removeDatabase("kill-reader");
    return kept;
}

using Run = ScratchHome::Run;

} // namespace

class TestKillResume : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void killedGameEndsAsTheUninterruptedOne();

private:
    Run playOnce(const QString &file, qint64 killAt, const QString &transcript);

    ScratchHome m_dir;
    quint64 m_seed = 20261224;
};

void TestKillResume::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

Run TestKillResume::playOnce(const QString &file, qint64 killAt, const QString &transcript)
{
    return m_dir.run(QCoreApplication::applicationFilePath(),
                     {"--play", file, QString::number(m_seed), QString::number(killAt), transcript},
                     m_dir.environment(ScratchHome::Display::Offscreen), 30000);
}

void TestKillResume::killedGameEndsAsTheUninterruptedOne()
{
    const QString straight = m_dir.filePath("straight.sqlite");
    const Run reference = playOnce(straight, -1, m_dir.filePath("straight.txt"));
    QVERIFY2(reference.ok(), qPrintable(reference.report()));
    const Kept expected = readKept(straight);
    QCOMPARE(expected.games, 1);
    QVERIFY(expected.ended);
    QVERIFY(!expected.winner.isEmpty());
    QCOMPARE(expected.last.doorPrizeWinners.size(), kPlayers.size());
    QVERIFY2(expected.events.size() > 150, "the scripted game is too short to kill often");

    // Killed at a tick the seed chooses, resumed, and again, to the end.
    const QString killedFile = m_dir.filePath("killed.sqlite");
    const QString transcript = m_dir.filePath("killed.txt");
    QRandomGenerator killPoints{quint32(m_seed)};
    QElapsedTimer clock;
    clock.start();
    int kills = 0;
    int runs = 0;
    for (;; ++runs) {
        QVERIFY2(runs < 1000 && clock.elapsed() < 120000, "the killed game does not come to its end");
        const Run run = playOnce(killedFile, killPoints.bounded(1, 30), transcript);
        QVERIFY2(run.finished, "a console hung");
        if (run.status == QProcess::CrashExit) {
            ++kills;
            continue;
        }
        QVERIFY2(run.exitCode == 0, qPrintable(QString::number(run.exitCode) + ": " + QString::fromLocal8Bit(run.err)));
        break;
    }
    qInfo("%d kills over %d runs in %lld ms", kills, runs + 1, clock.elapsed());
    QVERIFY2(kills >= 100, qPrintable(QString::number(kills)));

    const Kept got = readKept(killedFile);
    // One game, ended as the straight one ended, with the same door prize
    // winners and the same totals.
    QCOMPARE(got.games, 1);
    QVERIFY(got.ended);
    QCOMPARE(got.winner, expected.winner);
    QCOMPARE(got.last.doorPrizeWinners, expected.last.doorPrizeWinners);
    QCOMPARE(got.last.players, expected.last.players);
    QCOMPARE(got.last.scores, expected.last.scores);
    QCOMPARE(got.last, expected.last);
    // Every throw, bank, Pig Out and draw once, in the same order: none lost,
    // none made twice.
    QCOMPARE(got.events.size(), expected.events.size());
    for (qsizetype i = 0; i < got.events.size(); ++i)
        QCOMPARE(got.events.at(i), expected.events.at(i));

    // The round numbers the room heard go on: each at most once, rising.
    QFile heard(transcript);
    QVERIFY(heard.open(QIODevice::ReadOnly));
    const QByteArray markerOpen = "SAY " + Cp1252::encode(GameTexts::kMarkerOpen);
    const QByteArray winnerIs = "SAY " + Cp1252::encode(ConsoleTexts::kWinnerIs);
    qint64 lastRound = 0;
    QStringList winnersHeard;
    for (const QByteArray &line : heard.readAll().split('\n')) {
        if (line.startsWith(markerOpen)) {
            const qint64 round = line.mid(markerOpen.size()).split('\xab').value(0).toLongLong();
            QVERIFY2(round > lastRound, line.constData());
            lastRound = round;
        } else if (line.startsWith(winnerIs)) {
            winnersHeard.append(Cp1252::decode(line.mid(winnerIs.size())));
        }
    }
    QVERIFY(lastRound > 0 && lastRound <= expected.last.roundCounter);
    for (const QString &name : winnersHeard)
        QCOMPARE(winnersHeard.count(name), 1);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--play") == 0)
        return play(QCoreApplication::arguments());
    TestKillResume test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_killresume.moc"
