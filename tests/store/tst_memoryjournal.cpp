/*
 * Plays games in the journal that keeps everything in memory and checks its answers after each
 * step. The first test follows two games from start to end; the second switches failing writes on
 * and off between actions. Both look at the list of games as well as at the current snapshot, so
 * an action must show in both places or in neither.
 */
#include "store/memoryjournal.h"
#include "storefixture.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Stage = GameState::Stage;

// The fallback keeps the same promises as the file within one run.
class TestMemoryJournal : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void actionsOfAGame();
    void failingWritesLoseOneActionOnly();
};

void TestMemoryJournal::actionsOfAGame()
{
    StoreFixture fx;
    // The journal takes its times from the fixture. The lambda holds a reference to fx, which is
    // declared first and so outlives the journal.
    MemoryJournal journal([&fx] { return fx.tick(); });
    QVERIFY(!journal.isPersistent());
    // Before the first REGS nothing is kept, and that is no fault.
    QVERIFY(journal.commitOutcome(StoreFixture::snapshot(), JournalEvent{}));
    QVERIFY(journal.games().isEmpty());
    QVERIFY(journal.lastError().isEmpty());
    QVERIFY(journal.beginGame(StoreFixture::snapshot(Stage::Registration)));
    const qint64 first = journal.gameId();
    QVERIFY(journal.commitOutcome(StoreFixture::snapshot(), StoreFixture::passEvent(u"Hamlet"_s, 30, 42, true)));
    QVERIFY(journal.actionOpen());
    std::optional<JournalGame> open = journal.unendedGame();
    QVERIFY(open && open->unfinished);
    QCOMPARE(open->unfinished->time, fx.clock);
    QVERIFY(journal.endAction());
    QVERIFY(!journal.actionOpen());
    QVERIFY(!journal.unendedGame()->unfinished);
    QVERIFY(journal.commitOutcome(StoreFixture::snapshot(), StoreFixture::passEvent(u"Truffle"_s, 80, 120, true)));
    // Both passes raise the alert, and the second total, 120, is above the first, 42. The first to
    // raise it stays the winner.
    QCOMPARE(journal.winner(), u"Hamlet"_s);
    GameState view = StoreFixture::snapshot();
    view.view = {{QStringLiteral("panel"), 3}};
    QVERIFY(journal.saveView(view));
    QCOMPARE(journal.snapshot(), view);
    // Saving the view replaced the snapshot but added no event: there are still just the two
    // passes.
    QCOMPARE(journal.games().constLast().events.size(), 2);

    QVERIFY(journal.beginGame(StoreFixture::snapshot(Stage::Registration)));
    QVERIFY(journal.gameId() != first);
    // Starting a game ends the one before it, which stays in the list; its winner does not carry
    // over.
    QVERIFY(journal.games().first().ended);
    QVERIFY(journal.winner().isEmpty());
    QVERIFY(journal.endGame(journal.gameId()));
    QVERIFY(!journal.hasGame());
    QVERIFY(!journal.unendedGame());
}

void TestMemoryJournal::failingWritesLoseOneActionOnly()
{
    MemoryJournal journal;
    // A start that fails is made up by the first action kept.
    journal.setFailing(true);
    QVERIFY(!journal.beginGame(StoreFixture::snapshot(Stage::Registration)));
    journal.setFailing(false);
    QVERIFY(journal.commitOutcome(StoreFixture::snapshot(Stage::Registration), JournalEvent{}));
    QVERIFY(journal.hasGame());
    // The game that could not be started exists now, with the commit that made up for it as its
    // only event.
    QCOMPARE(journal.games().constLast().events.size(), 1);
    QVERIFY(journal.beginGame(StoreFixture::snapshot(Stage::Registration)));
    QVERIFY(journal.commitOutcome(StoreFixture::snapshot(), StoreFixture::passEvent(u"Hamlet"_s, 1, 1)));
    journal.setFailing(true);
    GameState lost = StoreFixture::snapshot();
    // A round number of its own makes the struck state distinguishable from the one kept before
    // it.
    lost.roundCounter = 99;
    QVERIFY(!journal.commitOutcome(lost, StoreFixture::passEvent(u"Hamlet"_s, 2, 3)));
    QVERIFY(journal.lastError().contains(u"full"_s));
    QCOMPARE(journal.snapshot(), StoreFixture::snapshot());
    journal.setFailing(false);
    lost.roundCounter = 100;
    QVERIFY(journal.commitOutcome(lost, StoreFixture::passEvent(u"Hamlet"_s, 4, 7)));
    QVERIFY(journal.lastError().isEmpty());
    QCOMPARE(journal.snapshot(), lost);
    // The first and the third pass. The struck one is not added later, unlike in the SQLite
    // journal, but the snapshot is the latest. The events of the earlier game do not count here.
    QCOMPARE(journal.games().constLast().events.size(), 2);
}

QTEST_GUILESS_MAIN(TestMemoryJournal)
#include "tst_memoryjournal.moc"
