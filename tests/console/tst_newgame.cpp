// A new game in the same run: the console goes back to its start stage with
// an empty roster, keeps the door-prize winners, and plays the next game as
// it played the first.
#include "consoleworld.h"

#include "game/gametexts.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

namespace {

const QStringList kStageControls = {"START",      "regfrm",    "regfrm2", "OddsSet", "OddsSet2",
                                    "hgtmainfrm", "RollStats", "showfix", "fixfrm",  "hidefix"};

} // namespace

class TestNewGame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void backToStart_data();
    void backToStart();
    void nextGamePlaysOn();
    void waitsForTheActionInProgress();
};

void TestNewGame::backToStart_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::newRow("from registration") << QStringList{"START", "REGSbutton"};
    QTest::newRow("from the odds") << QStringList{"START", "REGSbutton", "Command7", "normal"};
    QTest::newRow("from gameplay, fixes open")
        << QStringList{"START", "REGSbutton", "Command7", "easy", "Command8", "PIGSbutton", "showfix"};
}

void TestNewGame::backToStart()
{
    QFETCH(QStringList, clicks);
    ConsoleWorld w;
    w.registerPlayers({"Truffle", "Bacon"});
    w.random.append({0.9}); // one door prize
    QVERIFY(w.clickAll(clicks));
    QVERIFY(w.click("showextra"));
    QVERIFY(w.click("DPdraw"));
    w.find<QLineEdit>("ALERTset")->setText("50");
    w.forgetSends();
    QVERIFY(w.click("DPlist"));
    const QStringList winners = w.sends();
    QCOMPARE(winners.size(), 3); // the head, one winner, the end
    w.forgetSends();

    w.window.startNewGame();
    QVERIFY(w.sends().isEmpty());
    QCOMPARE(w.shown(kStageControls), QStringList{"START"});
    QCOMPARE(w.window.game().roster().size(), 0);
    QCOMPARE(w.find<QListView>("plyrlist")->model()->rowCount(), 0);
    QCOMPARE(w.window.game().state().currentPlayer, -1);
    QCOMPARE(w.window.game().state().totalPlayers, 0);
    QCOMPARE(w.find<QLabel>("playername")->text(), "Player");
    QCOMPARE(w.find<QLabel>("RollTotal")->text(), "0");
    QCOMPARE(w.find<QLabel>("Saved")->text(), "0");
    for (const char *group : {"Option1", "Option2"})
        QCOMPARE(w.window.findChild<QButtonGroup *>(group)->checkedButton(), nullptr);
    QVERIFY(!w.find<QAbstractButton>("normal")->isChecked());
    QVERIFY(!w.find<QAbstractButton>("easy")->isChecked());
    // The settings of the run stay.
    QCOMPARE(w.find<QLineEdit>("ALERTset")->text(), "50");
    // The door prize's winner stays a winner.
    QVERIFY(w.click("DPlist"));
    QCOMPARE(w.sends(), winners);
}

void TestNewGame::nextGamePlaysOn()
{
    ConsoleWorld w;
    w.registerPlayers({"Truffle", "Bacon"});
    QVERIFY(w.toGameplay(true));
    const QString firstMarker = w.window.game().state().marker;
    const qint64 rounds = w.window.game().state().roundCounter;
    QVERIFY(rounds >= 1);

    w.window.startNewGame();
    // A new game, the same chat text: START, REGS and the odds as before.
    w.forgetSends();
    QVERIFY(w.toGameplay(false));
    QCOMPARE(w.window.game().roster().plyrlist(), (QStringList{"Bacon", "Truffle"}));
    QVERIFY(w.sends().contains("SAY Normal Odds Mode has been chosen."));
    // The first turn is the first player's, under the next round number.
    QCOMPARE(w.window.game().state().currentName, "Bacon");
    QCOMPARE(w.window.game().state().roundCounter, rounds + 1);
    QCOMPARE(w.sends().constLast(), "SAY " + w.window.game().state().marker);
    QVERIFY(w.window.game().state().marker != firstMarker);
}

void TestNewGame::waitsForTheActionInProgress()
{
    // Asked for while a press of PIGS still has lines to say: the press
    // ends as it would have, then the console goes back to START.
    ConsoleWorld *world = nullptr;
    QStringList stageDuringSends;
    ConsoleWorld w([&world, &stageDuringSends](int) {
        if (!world || !world->window.isActionRunning())
            return;
        world->window.startNewGame();
        stageDuringSends.append(world->find("START")->isVisible() ? "start" : "playing");
    });
    w.registerPlayers({"Truffle", "Bacon"});
    QVERIFY(w.toGameplay(true));
    w.forgetSends();
    world = &w;
    QVERIFY(w.click("PIGSbutton"));
    world = nullptr;
    QVERIFY(!stageDuringSends.isEmpty());
    QVERIFY(!stageDuringSends.contains("start"));
    // The re-prompt said its card and its marker in full.
    QCOMPARE(w.sends().size(), 2);
    QVERIFY(w.find("START")->isVisible());
    QCOMPARE(w.window.game().roster().size(), 0);
}

QTEST_MAIN(TestNewGame)
#include "tst_newgame.moc"
