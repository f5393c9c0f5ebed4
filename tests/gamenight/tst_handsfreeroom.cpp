// A whole hands-free game in the simulated room: after the odds the host
// presses nothing, the players' own choices (and the turn clock, for a
// prompt a player lets pass) play every step, and the game reaches its alert
// with every total the sum of what the room heard saved.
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
    QTest::addColumn<bool>("remindOnly"); // reminders and no turn clock
    for (quint64 seed : {1, 7, 42}) {
        QTest::addRow("four players, seed %llu", seed) << seed << false;
        // The late player answers the reminder: nothing else moves the game.
        QTest::addRow("four players, seed %llu, reminders alone", seed) << seed << true;
    }
}

void TestHandsFreeRoom::aWholeGameWithNoPress()
{
    QFETCH(quint64, seed);
    QFETCH(bool, remindOnly);
    QTemporaryDir dir;
    RoomOptions options;
    options.seed = seed;
    SimulatedRoom room(options);
    ChatLink chat(room, [](int) {});
    ChatLogReader reader(chat, dir.filePath("temp.tmp"));
    // Reseeded from a clock that moves on at every throw: the throws vary,
    // yet every run throws the same.
    TimeSeededRandom random([t = 0.0]() mutable { return t += 1.25; });
    chat.openLink();
    GameHost host(chat, reader, random);
    GameHostTable table(host);
    FakeTime time;
    GameNight::Settings settings = handsFree();
    settings.skipAfterMs = remindOnly ? 0 : 30000;
    settings.remindAfterMs = remindOnly ? 10000 : 0;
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
    if (remindOnly) {
        QCOMPARE(skips, 0);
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
