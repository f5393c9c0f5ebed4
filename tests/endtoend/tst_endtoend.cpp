/*
 * Plays a whole game through the console window against a simulated room and checks the console's
 * score listing against what the room heard. Party joins the room, the chat link, the log reader,
 * seeded throws and both windows; the test clicks the console's buttons by name and reads the
 * results back from the room's transcript. START, REGSbutton, Command7 and an odds button come
 * before Command8, and PIGSbutton then moves the game on until the alert line appears.
 */
#include "chatlink/chatlink.h"
#include "chatlink/chatlogreader.h"
#include "chatlink/transcript.h"
#include "console/consolewindow.h"
#include "consoleworld.h"
#include "game/randomsource.h"
#include "room/roomwindow.h"
#include "room/simulatedroom.h"

#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The console and the room window as a newcomer's `make run` shows them,
// with the lag waits noted instead of waited and the throws under a seed.
struct Party
{
    // The seed sets both the room and the throws. The time source for the throws starts at the
    // seed and moves on 0.37 a call, so seed 3 gives 3.37, then 3.74. A shared_ptr holds it so
    // that copies of the function go on with one clock.
    explicit Party(quint64 seed)
        : room([seed] {
            RoomOptions o;
            o.seed = seed;
            return o;
        }())
        , chat(room, [this](int ms) { waited += ms; })
        , reader(chat, dir.filePath(QStringLiteral("temp.tmp")))
        , random([clock = std::make_shared<double>(double(seed))] { return *clock += 0.37; })
    {
        chat.openLink();
        pigs = std::make_unique<ConsoleWindow>(chat, reader, random);
        pigs->show();
        roomWindow = std::make_unique<RoomWindow>(room);
        roomWindow->show();
    }

    bool click(const char *name) { return clickButton(pigs.get(), QString::fromLatin1(name)); }

    QStringList hostLines() const
    {
        QStringList out;
        for (const QString &l : room.transcript().lines()) {
            if (l.startsWith(u"Host: "))
                out.append(l.mid(6));
        }
        return out;
    }

    // The order matters: members are built from the top, so dir and room are there for chat and
    // reader, and destroyed from the bottom, so the windows go before the objects they were given.
    QTemporaryDir dir;
    SimulatedRoom room;
    qint64 waited = 0;
    ChatLink chat;
    ChatLogReader reader;
    TimeSeededRandom random;
    std::unique_ptr<ConsoleWindow> pigs;
    std::unique_ptr<RoomWindow> roomWindow;
};

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wholeGameToTheAlert_data();
    void wholeGameToTheAlert();
};

void TestEndToEnd::wholeGameToTheAlert_data()
{
    QTest::addColumn<quint64>("seed");
    QTest::newRow("seed 3") << quint64(3);
    QTest::newRow("seed 11") << quint64(11);
}

void TestEndToEnd::wholeGameToTheAlert()
{
    QFETCH(quint64, seed);
    Party p(seed);
    QVERIFY(p.click("START"));
    QVERIFY(p.click("REGSbutton"));
    QVERIFY(p.click("Command7"));
    QVERIFY(!p.click("Command8")); // not before the odds are chosen
    QVERIFY(p.click("normal"));
    QVERIFY(p.click("Command8"));
    QCOMPARE(p.hostLines().filter(QStringLiteral("Odds Mode has been chosen.")),
             QStringList{QStringLiteral("Normal Odds Mode has been chosen.")});

    const QRegularExpression alert(QStringLiteral("^ALERT: (.+) has saved the required ammount: 100$"));
    int presses = 0;
    auto alerted = [&] {
        for (const QString &l : p.hostLines()) {
            if (alert.match(l).hasMatch())
                return true;
        }
        return false;
    };
    // The limit turns a game that never alerts into a failure instead of an endless loop.
    // alerted() is asked again below, as either condition may have ended the loop.
    while (!alerted() && presses < 3000) {
        QVERIFY(p.click("PIGSbutton"));
        ++presses;
    }
    QVERIFY2(alerted(), qPrintable(QStringLiteral("no alert after %1 presses").arg(presses)));

    QVERIFY(p.click("showextra"));
    QVERIFY(p.click("scores"));

    // Every total the console lists is what the room heard it bank.
    const QRegularExpression saves(QStringLiteral("^(.+) Saves (\\d+) points\\.$"));
    const QRegularExpression score(QStringLiteral("^(.+) with a score of (\\d+)$"));
    QMap<QString, qint64> banked, listed;
    const QStringList lines = p.hostLines();
    const qsizetype listing = lines.lastIndexOf(QStringLiteral("Listing Scores..."));
    QVERIFY(listing > 0);
    // Saves are added up because a player can bank more than once: 40 and then 60 must be listed
    // as 100.
    for (qsizetype i = 0; i < listing; ++i) {
        if (const auto m = saves.match(lines[i]); m.hasMatch())
            banked[m.captured(1)] += m.captured(2).toLongLong();
    }
    for (qsizetype i = listing + 1; i < lines.size() && lines[i] != u"--- End ---"; ++i) {
        const auto m = score.match(lines[i]);
        QVERIFY2(m.hasMatch(), qPrintable(lines[i]));
        listed[m.captured(1)] = m.captured(2).toLongLong();
    }
    QCOMPARE(listed.size(), 4);
    // value() gives 0 for a player who never banked, which matches a listed score of 0.
    for (auto it = listed.cbegin(); it != listed.cend(); ++it)
        QCOMPARE(it.value(), banked.value(it.key()));
    QVERIFY(std::any_of(listed.cbegin(), listed.cend(), [](qint64 total) { return total >= 100; }));
    QVERIFY(p.waited > 0);
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
