// A whole hands-free game in the simulated room: after the odds the host
// presses nothing, the players' own choices (and the turn clock, a reminder or
// the late player's own time, for a prompt a player lets pass) play every
// step, and the game reaches its alert with every total the sum of what the
// room heard saved.
#include "chatlink/chatlink.h"
#include "chatlink/chatlogreader.h"
#include "fakenighttable.h"
#include "fakenighttime.h"
#include "game/randomsource.h"
#include "gamenight/gamehosttable.h"
#include "gamenight/gamenight.h"
#include "host/gamehost.h"
#include "room/simplayer.h"
#include "room/simulatedroom.h"

#include <memory>
#include <vector>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestHandsFreeRoom : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aWholeGameWithNoPress_data();
    void aWholeGameWithNoPress();
};

void TestHandsFreeRoom::aWholeGameWithNoPress_data()
{
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<QString>("clock"); // what moves a prompt a late player lets pass
    for (quint64 seed : {1, 7, 42}) {
        QTest::addRow("four players, seed %llu", seed) << seed << "turn clock";
        QTest::addRow("four players, seed %llu, reminders", seed) << seed << "reminders";
        // The late player answers by itself in a while.
        QTest::addRow("four players, seed %llu, hands-free alone", seed) << seed << "none";
    }
}

void TestHandsFreeRoom::aWholeGameWithNoPress()
{
    QFETCH(quint64, seed);
    QFETCH(QString, clock);
    QTemporaryDir dir;
    RoomOptions options;
    options.seed = seed;
    SimulatedRoom room(options);
    FakeTime time;
    std::vector<std::unique_ptr<NightTimer>> lateAnswers;
    // Late players answer by themselves only without a reminder or a turn
    // clock, so each of those is what moves the game in its rows.
    room.setLater([&](int milliseconds, std::function<void()> then) {
        if (clock != "none")
            return;
        lateAnswers.push_back(time.nightTime().makeTimer());
        lateAnswers.back()->start(milliseconds, std::move(then));
    });
    ChatLink chat(room, [](int) {});
    ChatLogReader reader(chat, dir.filePath("temp.tmp"));
    // Reseeded from a clock that moves on at every throw: the throws vary,
    // yet every run throws the same.
    TimeSeededRandom random([t = 0.0]() mutable { return t += 1.25; });
    chat.openLink();
    GameHost host(chat, reader, random);
    GameHostTable table(host);
    GameNight::Settings settings = handsFree();
    settings.skipAfterMs = clock == "turn clock" ? 30000 : 0;
    settings.remindAfterMs = clock == "reminders" ? 10000 : 0;
    GameNight night(table, time.nightTime(), settings);
    table.follow(night);

    int steps = 0, skips = 0;
    QObject::connect(&host, &GameHost::actionEnded, &host, [&] {
        const QString last = room.transcript().lines().value(room.transcript().lines().size() - 2);
        skips += last.endsWith("Skipping player's turn.");
        ++steps;
    });
    host.startHosting();
    host.takeRegistrations();
    host.closeRegistration();
    host.chooseOdds(GameState::Odds::Normal);
    host.startGame();
    QCOMPARE(host.state().stage, GameState::Stage::Gameplay);
    const int started = steps;

    // No press from here on: only the night's own steps and skips.
    for (int turn = 0; turn < 20000 && !host.game().winner(); ++turn)
        time.advance(turn % 2 == 0 ? 0 : 30000);
    QVERIFY2(host.game().winner(), "nobody reached the alert amount");
    QVERIFY(steps - started > 20);
    QVERIFY2(skips < (steps - started) / 2, "the players' own choices played fewer steps than the clock skipped");
    if (clock != "turn clock")
        QCOMPARE(skips, 0);
    if (clock == "reminders") {
        const qsizetype reminders =
            room.transcript().lines().filter(QRegularExpression("^ESP to .*: Reminder: ")).size();
        QVERIFY2(reminders > 0, "no prompt was let pass: the late player's answer to a reminder was never needed");
    }

    // Every total is the sum of what the room heard that player save.
    const QString hostPrefix = room.options().hostName + ": ";
    const QRegularExpression saves("^(.+) Saves (\\d+) points\\.$");
    QHash<QString, qint64> saved;
    for (const QString &line : room.transcript().lines()) {
        if (!line.startsWith(hostPrefix))
            continue;
        if (const auto m = saves.match(line.sliced(hostPrefix.size())); m.hasMatch())
            saved[m.captured(1)] += m.captured(2).toLongLong();
    }
    const GameState &s = host.state();
    for (qsizetype i = 0; i < s.size(); ++i) {
        QCOMPARE(s.scores.at(i), saved.value(s.players.at(i)));
        QCOMPARE(room.player(s.players.at(i))->total(), saved.value(s.players.at(i)));
    }
    QVERIFY(saved.value(host.game().winner()->name) >= 100);

    // Play waits after the alert: time passes and nothing is said.
    QVERIFY(night.isHalted());
    const qsizetype said = room.transcript().lines().size();
    time.advance(600000);
    QCOMPARE(room.transcript().lines().size(), said);
}

QTEST_GUILESS_MAIN(TestHandsFreeRoom)
#include "tst_handsfreeroom.moc"
