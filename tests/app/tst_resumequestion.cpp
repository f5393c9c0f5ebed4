// The question about a game left open says what it offers back.
#include "app/resumequestion.h"

#include <QTest>

namespace {

// Builds a game still in play with three players, begun at 20:00 UTC and last played 47 minutes
// later. Only the room varies; rows needing another state change their own copy.
JournalGame game(const QString &room)
{
    JournalGame g;
    g.id = 3;
    g.started = QDateTime(QDate(2026, 12, 24), QTime(20, 0), Qt::UTC);
    g.lastPlayed = QDateTime(QDate(2026, 12, 24), QTime(20, 47), Qt::UTC);
    g.room = room;
    GameState &s = g.snapshot;
    s.stage = GameState::Stage::Gameplay;
    s.players = {"Alice", "Bob", "Cy"};
    // Matched to players by position: Alice 72, Bob 110, Cy 35. A row that drops a player must
    // drop the score at the same index.
    s.scores = {72, 110, 35};
    s.totalPlayers = 3;
    s.roundCounter = 41;
    return g;
}

} // namespace

class TestResumeQuestion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with the slot of the same name without _data and runs that slot once per
    // row.
    void saysWhatItOffers_data();
    void saysWhatItOffers();
};

void TestResumeQuestion::saysWhatItOffers_data()
{
    QTest::addColumn<JournalGame>("game");
    QTest::addColumn<ResumeQuestion::Wording>("wording");

    // Stops before the room, so that a row can name one or leave it out. The dates here and in
    // players repeat those set in game() and must change with them.
    const QString begun = "A game begun 24 Dec 2026 20:00:00";
    const QString players = "Players: Alice 72, Bob 110, Cy 35. Last round: 41, played 24 Dec 2026 20:47:00.";
    QTest::newRow("on IRC") << game("#pigs on irc.example.net:6667")
                            << ResumeQuestion::Wording{begun + " in #pigs on irc.example.net:6667 was never ended.",
                                                       players + " Resume it, or start a new game?", "Resume",
                                                       "New game"};
    QTest::newRow("in the simulated room")
        << game("the simulated room")
        << ResumeQuestion::Wording{begun + " in the simulated room was never ended.",
                                   players + " Resume it, or start a new game?", "Resume", "New game"};

    // The stage stays Gameplay; a winner alone turns the offer into going on or ending the game.
    JournalGame won = game("#pigs on irc.example.net:6667");
    won.winner = "Bob";
    QTest::newRow("already won") << won
                                 << ResumeQuestion::Wording{
                                        begun + " in #pigs on irc.example.net:6667 was never ended.",
                                        players + " Won by Bob with 110 — end it, or go on?", "Go on", "End it"};
    // Bob goes from both lists but stays the winner, so the expected text names him without the
    // 110 points no longer held.
    JournalGame removed = won;
    removed.snapshot.players.removeAt(1);
    removed.snapshot.scores.removeAt(1);
    QTest::newRow("won by a player removed since")
        << removed
        << ResumeQuestion::Wording{begun + " in #pigs on irc.example.net:6667 was never ended.",
                                   "Players: Alice 72, Cy 35. Last round: 41, played 24 Dec 2026 20:47:00. "
                                   "Won by Bob — end it, or go on?",
                                   "Go on", "End it"};

    // A game of an older file knows no room; one not in play has no round.
    JournalGame registering = game(QString());
    // roundCounter is still 41, yet the expected text gives no round.
    registering.snapshot.stage = GameState::Stage::Registration;
    registering.snapshot.scores.clear();
    registering.lastPlayed = QDateTime();
    QTest::newRow("registering, room unknown")
        << registering
        << ResumeQuestion::Wording{begun + " was never ended.",
                                   "Registered: Alice, Bob, Cy. Not in play yet. Resume it, or start a new game?",
                                   "Resume", "New game"};
}

void TestResumeQuestion::saysWhatItOffers()
{
    // Hides the helper function game() for the rest of this method.
    QFETCH(JournalGame, game);
    QFETCH(ResumeQuestion::Wording, wording);
    // The fixed C locale and UTC keep the expected dates the same on every machine.
    const ResumeQuestion::Wording said = ResumeQuestion::wording(game, QLocale::c(), QTimeZone::utc());
    QCOMPARE(said.text, wording.text);
    QCOMPARE(said.detail, wording.detail);
    QCOMPARE(said.resume, wording.resume);
    QCOMPARE(said.newGame, wording.newGame);
}

// Only texts are compared, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestResumeQuestion)
#include "tst_resumequestion.moc"
