/*
 * Writes games through the SQLite journal and reads them back, mostly over a new connection, so
 * that what counts is what reached the file. A fixture made for each test supplies the path and a
 * clock that the test can read. The tests cover the snapshot and its decoding, the events, the
 * records of each player, the state of the file itself and the update from an older layout. Where
 * a test opens the file twice, the first journal has to be destroyed before the second one is
 * opened, as one console at a time may hold it.
 */
#include "store/gamehistory.h"
#include "store/journalschema.h"
#include "store/reportprinter.h"
#include "store/snapshotcodec.h"
#include "store/sqlitejournal.h"
#include "storefixture.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using Stage = GameState::Stage;
using Kind = JournalEvent::Kind;

class TestSqliteJournal : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void resumeRestoresEverything_data();
    void resumeRestoresEverything();
    void damagedSnapshotIsRejected_data();
    void damagedSnapshotIsRejected();
    void eventsKeepTheirFieldsAsGiven();
    void actionCommittedButNotEndedIsReported();
    void newGameEndsTheOpenOne();
    void roundsAreTheGamesOwn_data();
    void roundsAreTheGamesOwn();
    void winnerIsTheFirstToRaiseTheAlert();
    void playerRecordsFollowTheRoster();
    void playerRecordsKeepTheBestTurnThroughRenames_data();
    void playerRecordsKeepTheBestTurnThroughRenames();
    void fileIsCurrentSchemaInWalMode();
    void newFileIsWholeWithoutItsLog();
    void fileFromBeforeTheStampIsKnownByItsTables();
    void actionsBeforeAGameAreNotKept();
    void saysWithoutOpeningWhetherAGameMayBeOpen_data();
    void saysWithoutOpeningWhetherAGameMayBeOpen();
    void aGameKeepsItsRoomAndWhenItWasLastPlayed();
    void aFileOfTheFirstLayoutGainsTheRoomAndKeepsItsGame();

private:
    std::unique_ptr<SqliteJournal> openJournal();

    std::unique_ptr<StoreFixture> m_fx;
};

void TestSqliteJournal::init()
{
    m_fx = std::make_unique<StoreFixture>();
}

void TestSqliteJournal::cleanup()
{
    m_fx.reset();
}

// Returns the journal even when the open fails and only prints the reason, so callers that depend
// on the file check isOpen() or a later result. The clock reads m_fx at each call; the journal
// therefore has to be gone before cleanup() resets the fixture.
std::unique_ptr<SqliteJournal> TestSqliteJournal::openJournal()
{
    SqliteJournal::Options options;
    options.clock = [this] { return m_fx->tick(); };
    auto journal = std::make_unique<SqliteJournal>(options);
    if (!journal->open(m_fx->file()))
        qWarning("open: %s", qPrintable(journal->lastError()));
    return journal;
}

// Crosses four stages with five window states and adds one row of unusual values, 21 rows in all.
void TestSqliteJournal::resumeRestoresEverything_data()
{
    QTest::addColumn<GameState>("state");
    const std::pair<const char *, Stage> stages[] = {{"start", Stage::Start},
                                                     {"registration", Stage::Registration},
                                                     {"odds", Stage::Odds},
                                                     {"gameplay", Stage::Gameplay}};
    for (const auto &[stageName, stage] : stages) {
        // What a window keeps of its own, as the console's panels are kept.
        const struct
        {
            const char *name;
            int panel;
            bool fixes;
        } views[] = {{"idle", 0, false},
                     {"help tabs", 1, false},
                     {"help text", 2, false},
                     {"players", 3, false},
                     {"players and fixes", 3, true}};
        for (const auto &view : views) {
            GameState s = StoreFixture::snapshot(stage);
            // The help page is other than 0 only with panel 2, where it is 3; each of the three
            // entries thus takes more than one value over the rows.
            s.view = {{QStringLiteral("panel"), view.panel},
                      {QStringLiteral("help"), view.panel == 2 ? 3 : 0},
                      {QStringLiteral("fixesOpen"), view.fixes}};
            QTest::addRow("%s, %s", stageName, view.name) << s;
        }
    }
    // Values at the edge of what must still be accepted: an empty name, quotes, a line break, a
    // negative score and no current player. The large score lies just below 2^53 =
    // 9007199254740992, and pig 5 is the last number before the 6 that damagedSnapshotIsRejected()
    // expects to be refused.
    GameState outliers = StoreFixture::snapshot();
    outliers.players = {QStringLiteral("Ŝnout «¦»"), QString(), QStringLiteral("x\"y,z\n")};
    outliers.scores = {-5, 9007199254740000, 0};
    outliers.playState = GameState::PlayState::NoChoiceYet;
    outliers.choice = GameState::Choice::Pass;
    outliers.currentPlayer = -1;
    outliers.alertAmount = QString();
    outliers.delay = 25;
    outliers.pigOne = 5;
    outliers.pigTwo = 0;
    QTest::newRow("odd names and extreme numbers") << outliers;
}

// What comes back is read by a new connection from the file alone.
void TestSqliteJournal::resumeRestoresEverything()
{
    QFETCH(GameState, state);
    qint64 id = 0;
    {
        auto journal = openJournal();
        // Starts with an empty state and commits another one before the row's own, so a journal
        // that gave back the first or second snapshot would be found out.
        QVERIFY(journal->beginGame(GameState()));
        id = journal->gameId();
        QVERIFY(journal->commitOutcome(StoreFixture::snapshot(Stage::Registration), JournalEvent{}));
        QVERIFY(journal->endAction());
        QVERIFY2(journal->commitOutcome(state, StoreFixture::throwEvent(u"Truffle"_s, 2, 3, 20, 25)),
                 qPrintable(journal->lastError()));
        QVERIFY(journal->endAction());
    }
    auto journal = openJournal();
    const std::optional<JournalGame> game = journal->unendedGame();
    QVERIFY(game);
    QCOMPARE(game->id, id);
    QCOMPARE(game->snapshot, state);
    QVERIFY(!game->unfinished);
    // Finding the unended game does not yet continue it; resumeGame() makes it the current one,
    // under the same id.
    QVERIFY(journal->resumeGame(id));
    QCOMPARE(journal->gameId(), id);
}

// Each row replaces a piece of a good snapshot's text with a damaged one. The left texts depend on
// how the codec writes the fixture's snapshot, so a change to either has to be followed here.
void TestSqliteJournal::damagedSnapshotIsRejected_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::newRow("not json") << QByteArray("{\"alert\"") << QByteArray("[\"alert\"");
    QTest::newRow("stage out of range") << QByteArray("\"stage\":3") << QByteArray("\"stage\":4");
    QTest::newRow("pig out of range") << QByteArray("\"pigOne\":2") << QByteArray("\"pigOne\":6");
    QTest::newRow("delay out of range") << QByteArray("\"delay\":13") << QByteArray("\"delay\":0");
    // A number that is valid JSON but not whole: it must be refused, not cut to 2.
    QTest::newRow("fraction") << QByteArray("\"roll\":25") << QByteArray("\"roll\":2.5");
    QTest::newRow("name not text") << QByteArray("\"name\":\"Truffle\"") << QByteArray("\"name\":7");
    QTest::newRow("more scores than players")
        << QByteArray("\"scores\":[12,0,40]") << QByteArray("\"scores\":[12,0,40,1]");
    // Beyond what a double holds exactly: a bank after it would overflow.
    QTest::newRow("score near the end of qint64")
        << QByteArray("\"scores\":[12,0,40]") << QByteArray("\"scores\":[12,0,9223372036854775000]");
    // This is 2^53 + 2, which a double can still hold exactly. It has to be refused for its size,
    // as no rounding would give it away.
    QTest::newRow("roll beyond 2^53") << QByteArray("\"roll\":25") << QByteArray("\"roll\":9007199254740994");
    // The comma goes with the field, so the text stays valid JSON and only the missing field can
    // be the reason for the refusal.
    QTest::newRow("missing field") << QByteArray("\"choice\":1,") << QByteArray();
    QTest::newRow("a player of words not named")
        << QByteArray("\"wordPlayers\":[\"O'Brien\"]") << QByteArray("\"wordPlayers\":[7]");
}

void TestSqliteJournal::damagedSnapshotIsRejected()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QByteArray text = SnapshotCodec::encode(StoreFixture::snapshot());
    // The unchanged text must decode, or each row would pass without its damage being the cause.
    QVERIFY(SnapshotCodec::decode(text));
    // Were the piece not found, replace() would change nothing and the last check would blame the
    // decoder for accepting a good snapshot.
    QVERIFY2(text.contains(from), text.constData());
    text.replace(from, to);
    QVERIFY(!SnapshotCodec::decode(text));
}

void TestSqliteJournal::eventsKeepTheirFieldsAsGiven()
{
    auto journal = openJournal();
    QVERIFY(journal->beginGame(StoreFixture::snapshot(Stage::Registration)));
    // Text that would break SQL built by hand goes in and out unchanged.
    const QString name = u"Robert'); DROP TABLE games;--"_s;
    JournalEvent draw;
    draw.kind = Kind::DoorPrizeDraw;
    draw.player = name;
    // This event brings its own time, down to the millisecond, and must keep it. The throw further
    // down is stamped by the journal.
    draw.time = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6), Qt::UTC);
    JournalEvent alert;
    alert.kind = Kind::AlertAmountSet;
    alert.detail = u"1'2"_s;
    QVERIFY(journal->commitOutcome(StoreFixture::snapshot(Stage::Registration), draw));
    QVERIFY(journal->commitOutcome(StoreFixture::snapshot(), StoreFixture::throwEvent(u"Truffle"_s, 2, 3, 20, 25)));
    // Read before the next commit, which moves the clock on; this is the time the throw was
    // stamped with.
    const QDateTime throwTime = m_fx->clock;
    QVERIFY(journal->commitOutcome(StoreFixture::snapshot(), alert));
    QSqlQuery q(journal->database());
    QVERIFY(q.exec(
        u"SELECT kind, at, player, pig_one, pig_two, points, roll_total, total, detail FROM events ORDER BY id"_s));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), int(Kind::DoorPrizeDraw));
    QCOMPARE(q.value(1).toLongLong(), draw.time.toMSecsSinceEpoch());
    QCOMPARE(q.value(2).toString(), name);
    // A draw has no pigs, and that is stored as NULL, since 0 is a real pig number.
    QVERIFY(q.value(3).isNull());
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), int(Kind::Throw));
    QCOMPARE(q.value(1).toLongLong(), throwTime.toMSecsSinceEpoch());
    QCOMPARE(q.value(3).toInt(), 2);
    QCOMPARE(q.value(4).toInt(), 3);
    QCOMPARE(q.value(5).toLongLong(), 20);
    QCOMPARE(q.value(6).toLongLong(), 25);
    QVERIFY(q.next());
    QCOMPARE(q.value(8).toString(), u"1'2"_s);
    QVERIFY(!q.next());
    // The table still exists and holds its one game, so the name was stored as text and not run as
    // SQL.
    QVERIFY(q.exec(u"SELECT COUNT(*) FROM games"_s) && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

// Three connections follow each other: the first leaves a pass committed but not ended, the second
// reports and resumes, and the third looks at the result. An action counts as unfinished only
// while it is the game's last one.
void TestSqliteJournal::actionCommittedButNotEndedIsReported()
{
    const JournalEvent pass = StoreFixture::passEvent(u"Hamlet"_s, 30, 42);
    {
        auto journal = openJournal();
        QVERIFY(journal->beginGame(StoreFixture::snapshot(Stage::Registration)));
        QVERIFY(journal->commitOutcome(StoreFixture::snapshot(), StoreFixture::throwEvent(u"Hamlet"_s, 0, 0, 1, 1)));
        QVERIFY(journal->endAction());
        QVERIFY(journal->commitOutcome(StoreFixture::snapshot(), pass));
        // Killed before the last line of the pass was said.
    }
    {
        auto journal = openJournal();
        const std::optional<JournalGame> game = journal->unendedGame();
        QVERIFY(game);
        QVERIFY(game->unfinished);
        JournalEvent expected = pass;
        // The journal stamped the pass when it was committed, so the stored time is taken over
        // before all the other fields are compared.
        expected.time = game->unfinished->time;
        QVERIFY(expected.time.isValid());
        QCOMPARE(*game->unfinished, expected);
        // Resuming does not end the unfinished action; the next one is new.
        QVERIFY(journal->resumeGame(game->id));
        // No action of this connection is open yet. The call succeeds and must not put an end time
        // on the pass left by the first connection.
        QVERIFY(journal->endAction());
        QVERIFY(journal->commitOutcome(StoreFixture::snapshot(), StoreFixture::throwEvent(u"Truffle"_s, 1, 1, 20, 20)));
        QVERIFY(journal->endAction());
    }
    auto journal = openJournal();
    const std::optional<JournalGame> game = journal->unendedGame();
    QVERIFY(game);
    // The pass still has no end time, as the count below shows, but the throw came after it and
    // was ended, so nothing is reported.
    QVERIFY(!game->unfinished);
    QCOMPARE(StoreFixture::scalar(m_fx->file(), u"SELECT COUNT(*) FROM events WHERE ended_at IS NULL"_s).toInt(), 1);
}

// A game can be ended by the start of the next or by endGame(); both ways are gone through here,
// which is why two ended games are counted at the close.
void TestSqliteJournal::newGameEndsTheOpenOne()
{
    auto journal = openJournal();
    QVERIFY(journal->beginGame(StoreFixture::snapshot(Stage::Registration)));
    const qint64 first = journal->gameId();
    QVERIFY(journal->commitOutcome(StoreFixture::snapshot(), StoreFixture::passEvent(u"Hamlet"_s, 12, 12)));
    QVERIFY(journal->beginGame(StoreFixture::snapshot(Stage::Registration)));
    const qint64 second = journal->gameId();
    QVERIFY(second != first);
    std::optional<JournalGame> open = journal->unendedGame();
    QVERIFY(open);
    QCOMPARE(open->id, second);
    QVERIFY(journal->endGame(second));
    QVERIFY(!journal->hasGame());
    QVERIFY(!journal->unendedGame());
    // An ended game stays in the file but can no longer be taken up again.
    QVERIFY(!journal->resumeGame(second));
    QSqlQuery q(journal->database());
    QVERIFY(q.exec(u"SELECT COUNT(*) FROM games WHERE ended_at IS NOT NULL"_s) && q.next());
    QCOMPARE(q.value(0).toInt(), 2);
}

void TestSqliteJournal::roundsAreTheGamesOwn_data()
{
    // The console's round numbers go on from one game to the next.
    QTest::addColumn<qint64>("startRound");
    QTest::newRow("the run's first game") << qint64(0);
    QTest::newRow("after games of the same run") << qint64(40);
}

// The file counts rounds from the game's own start. Beginning at 40, a commit at round 43 must
// store 3, and a saved view at 45 must store 5. The last step runs on a new connection, so the
// start round has to be known from the file.
void TestSqliteJournal::roundsAreTheGamesOwn()
{
    QFETCH(qint64, startRound);
    const QString rounds = u"SELECT rounds FROM games ORDER BY id DESC LIMIT 1"_s;
    GameState s = StoreFixture::snapshot(Stage::Registration);
    s.roundCounter = startRound;
    {
        auto journal = openJournal();
        QVERIFY(journal->beginGame(s));
        QCOMPARE(StoreFixture::scalar(m_fx->file(), rounds).toLongLong(), 0);
        // The state is replaced as a whole, round counter included, so the counter has to be set
        // again after it.
        s = StoreFixture::snapshot();
        s.roundCounter = startRound + 3;
        QVERIFY(journal->commitOutcome(s, StoreFixture::passEvent(u"Hamlet"_s, 12, 12)));
        QVERIFY(journal->endAction());
        QCOMPARE(StoreFixture::scalar(m_fx->file(), rounds).toLongLong(), 3);
    }
    // Resumed, it goes on counting its own.
    auto journal = openJournal();
    const std::optional<JournalGame> game = journal->unendedGame();
    QVERIFY(game);
    QVERIFY(journal->resumeGame(game->id));
    s.roundCounter = startRound + 5;
    // Saving the view brings the round count up to date as well, not only a committed outcome.
    QVERIFY(journal->saveView(s));
    QCOMPARE(StoreFixture::scalar(m_fx->file(), rounds).toLongLong(), 5);
}

// Hamlet's 50 raises no alert and makes no winner. Truffle's 101 does, and Hamlet's later 110 is
// higher but comes too late. The second half checks that the same name is read from the file, both
// before and after the game is resumed.
void TestSqliteJournal::winnerIsTheFirstToRaiseTheAlert()
{
    {
        auto journal = openJournal();
        QVERIFY(journal->beginGame(StoreFixture::snapshot(Stage::Registration)));
        QVERIFY(journal->commitOutcome(StoreFixture::snapshot(), StoreFixture::passEvent(u"Hamlet"_s, 50, 50)));
        QVERIFY(journal->winner().isEmpty());
        QVERIFY(journal->commitOutcome(StoreFixture::snapshot(), StoreFixture::passEvent(u"Truffle"_s, 60, 101, true)));
        QVERIFY(journal->commitOutcome(StoreFixture::snapshot(), StoreFixture::passEvent(u"Hamlet"_s, 60, 110, true)));
        QCOMPARE(journal->winner(), u"Truffle"_s);
    }
    auto journal = openJournal();
    const std::optional<JournalGame> game = journal->unendedGame();
    QVERIFY(game);
    QCOMPARE(game->winner, u"Truffle"_s);
    QVERIFY(journal->resumeGame(game->id));
    QCOMPARE(journal->winner(), u"Truffle"_s);
}

// Follows a roster through registration, play and a removal. Before play begins a player who drops
// out leaves no row behind; once play has begun the row stays and is marked as removed.
void TestSqliteJournal::playerRecordsFollowTheRoster()
{
    auto journal = openJournal();
    GameState s;
    s.stage = Stage::Registration;
    s.players = {u"Ada"_s, u"Bo"_s};
    QVERIFY(journal->beginGame(s));
    // A later scan during registration: Bo never played.
    s.players = {u"Ada"_s, u"Cy"_s, u"Di"_s};
    JournalEvent scan;
    QVERIFY(journal->commitOutcome(s, scan));
    s.stage = Stage::Gameplay;
    s.scores = {0, 0, 0};
    JournalEvent closed;
    closed.kind = Kind::RegistrationClosed;
    QVERIFY(journal->commitOutcome(s, closed));
    s.scores = {15, 0, 0};
    QVERIFY(journal->commitOutcome(s, StoreFixture::passEvent(u"Ada"_s, 15, 15)));
    JournalEvent pigOut;
    pigOut.kind = Kind::PigOut;
    pigOut.player = u"Cy"_s;
    // A lost turn counts for Cy in pig_outs; score and banks stay 0.
    QVERIFY(journal->commitOutcome(s, pigOut));
    s.scores = {15, 0, 9};
    QVERIFY(journal->commitOutcome(s, StoreFixture::passEvent(u"Di"_s, 9, 9)));
    s.scores = {40, 0, 9};
    QVERIFY(journal->commitOutcome(s, StoreFixture::passEvent(u"Ada"_s, 25, 40)));
    // Cy leaves during the game and keeps the record made so far.
    s.players = {u"Ada"_s, u"Di"_s};
    s.scores = {40, 9};
    JournalEvent removal;
    removal.kind = Kind::Removal;
    removal.player = u"Cy"_s;
    // The roster in s no longer has Cy, so Di moves up from seat 2 to seat 1.
    QVERIFY(journal->commitOutcome(s, removal));

    QSqlQuery q(journal->database());
    QVERIFY(q.exec(
        u"SELECT name, seat, score, banks, banked, pig_outs, best_turn, removed FROM game_players ORDER BY name"_s));
    // Sorted by name. Ada's banks of 15 and 25 make 40, with 25 as the best turn. Cy and Di both
    // have seat 1: Cy's row keeps the seat held at the removal, and Di has moved into it. Bo has
    // no row at all.
    const QList<QVariantList> expected = {
        {u"Ada"_s, 0, 40, 2, 40, 0, 25, 0},
        {u"Cy"_s, 1, 0, 0, 0, 1, 0, 1},
        {u"Di"_s, 1, 9, 1, 9, 0, 9, 0},
    };
    for (const QVariantList &row : expected) {
        QVERIFY(q.next());
        // Compared as text, so that the numbers written here and those read from the database meet
        // in one form whatever integer type each has.
        for (int c = 0; c < row.size(); ++c)
            QCOMPARE(q.value(c).toString(), row.at(c).toString());
    }
    QVERIFY(!q.next());
}

// The list gives Ada's nick at each of the three banks; when it is shorter, the last nick holds
// for the rest.
void TestSqliteJournal::playerRecordsKeepTheBestTurnThroughRenames_data()
{
    QTest::addColumn<QStringList>("namesOfAda");
    QTest::newRow("no rename") << QStringList{u"Ada"_s};
    QTest::newRow("renamed away and back") << QStringList{u"Ada"_s, u"Ada_away"_s, u"Ada"_s};
    QTest::newRow("renamed away") << QStringList{u"Ada"_s, u"Ada_away"_s};
}

// The best turn is the greatest bank, not the last; a player who changes
// nick plays on in one row, under the nick they end with, and keeps the win
// the first bank brought.
void TestSqliteJournal::playerRecordsKeepTheBestTurnThroughRenames()
{
    QFETCH(QStringList, namesOfAda);
    auto journal = openJournal();
    GameState s;
    s.stage = Stage::Registration;
    s.players = {u"Ada"_s, u"Bo"_s};
    QVERIFY(journal->beginGame(s));
    s.stage = Stage::Gameplay;
    s.scores = {0, 0};
    JournalEvent closed;
    closed.kind = Kind::RegistrationClosed;
    QVERIFY(journal->commitOutcome(s, closed));
    const QList<qint64> banks = {30, 10, 5};
    for (qsizetype i = 0; i < banks.size(); ++i) {
        // Each bank under the nick of the moment.
        s.players[0] = namesOfAda.at(std::min(i, namesOfAda.size() - 1));
        // The new nick reaches the journal through the state alone, with no event to announce it:
        // the same seat now has another name, and its row has to follow.
        QVERIFY(journal->saveView(s));
        s.scores[0] += banks.at(i);
        QVERIFY(journal->commitOutcome(
            s, StoreFixture::passEvent(s.players.at(0), banks.at(i), s.scores.at(0), /*alert=*/i == 0)));
        s.scores[1] += 7;
        QVERIFY(journal->commitOutcome(s, StoreFixture::passEvent(u"Bo"_s, 7, s.scores.at(1))));
    }
    QVERIFY(journal->endGame(journal->gameId()));

    QSqlQuery q(journal->database());
    QVERIFY(q.exec(u"SELECT name, seat, score, banks, banked, best_turn, removed FROM game_players ORDER BY seat"_s));
    // Ada's row adds up to 30 + 10 + 5 = 45 with 30 as the best turn, and Bo's to three times 7 =
    // 21. A rename taken for a new player would give a third row here.
    const QList<QVariantList> expected = {
        {namesOfAda.constLast(), 0, 45, 3, 45, 30, 0},
        {u"Bo"_s, 1, 21, 3, 21, 7, 0},
    };
    for (const QVariantList &row : expected) {
        QVERIFY(q.next());
        for (int c = 0; c < row.size(); ++c)
            QCOMPARE(q.value(c).toString(), row.at(c).toString());
    }
    QVERIFY(!q.next());
    QString why;
    const auto games = GameHistory::latestGames(journal->database(), -1, &why);
    QVERIFY2(games && games->size() == 1, qPrintable(why));
    // For the last row this reads "Ada_away 45, Bo 21": the history uses the final nick as well.
    QCOMPARE(ReportPrinter::scoresText(games->constFirst().scores), namesOfAda.constLast() + u" 45, Bo 21"_s);
    QCOMPARE(games->constFirst().winner, namesOfAda.constLast());
    const auto players = GameHistory::players(journal->database(), &why);
    QVERIFY2(players && players->size() == 2, qPrintable(why));
    QCOMPARE(players->constFirst().player, namesOfAda.constLast());
    // The alert was raised by the first bank, when the nick was still Ada. The win must be counted
    // under the final nick, and just once.
    QCOMPARE(players->constFirst().wins, 1);
}

// Covers the settings of the connection and the state of the file. Settings such as synchronous
// and busy_timeout are not stored in the file, so they have to be asked through the journal's own
// connection.
void TestSqliteJournal::fileIsCurrentSchemaInWalMode()
{
    {
        auto journal = openJournal();
        QVERIFY(journal->isPersistent());
        QVERIFY(journal->beginGame(StoreFixture::snapshot(Stage::Registration)));
        QSqlQuery q(journal->database());
        QVERIFY(q.exec(u"PRAGMA journal_mode"_s) && q.next());
        QCOMPARE(q.value(0).toString(), u"wal"_s);
        // Outcomes wait for the disk, also after an end that did not.
        q.finish();
        QVERIFY2(journal->commitOutcome(StoreFixture::snapshot(), JournalEvent{}), qPrintable(journal->lastError()));
        QVERIFY(journal->endAction());
        QVERIFY(q.exec(u"PRAGMA synchronous"_s) && q.next());
        QCOMPARE(q.value(0).toInt(), 2); // FULL
    }
    {
        // Not waiting for the disk at all is a choice that stays made.
        SqliteJournal::Options options;
        // The second journal has a file of its own, so it does not meet the first one's data. The
        // setting is read after a commit and an end, as both could have changed it.
        options.syncOutcomes = false;
        SqliteJournal unsynced(options);
        QVERIFY(unsynced.open(m_fx->file(u"unsynced.sqlite"_s)));
        QVERIFY(unsynced.beginGame(StoreFixture::snapshot(Stage::Registration)));
        QVERIFY(unsynced.commitOutcome(StoreFixture::snapshot(), JournalEvent{}));
        QVERIFY(unsynced.endAction());
        QSqlQuery q(unsynced.database());
        QVERIFY(q.exec(u"PRAGMA synchronous"_s) && q.next());
        QCOMPARE(q.value(0).toInt(), 1); // NORMAL
        QVERIFY(q.exec(u"PRAGMA busy_timeout"_s) && q.next());
        // The busy timeout was not set in the options, so this is the default.
        QCOMPARE(q.value(0).toInt(), 2000);
    }
    // Opening again brings nothing new and keeps the game.
    auto journal = openJournal();
    QVERIFY(journal->isOpen());
    QVERIFY(journal->unendedGame());
    QCOMPARE(StoreFixture::scalar(m_fx->file(), u"SELECT version FROM schema_version"_s).toInt(),
             JournalSchema::kVersion);
    // Opening the file a second time must not add another version row.
    QCOMPARE(StoreFixture::scalar(m_fx->file(), u"SELECT COUNT(*) FROM schema_version"_s).toInt(), 1);
}

void TestSqliteJournal::newFileIsWholeWithoutItsLog()
{
    // A new file is made in the file itself, its switch to WAL too, so that
    // one wait for the disk keeps all of it: the file alone, as a crash that
    // lost its log would leave it, is the whole games file.
    auto journal = openJournal();
    QVERIFY2(journal->isPersistent(), qPrintable(journal->lastError()));
    const QString alone = m_fx->file(u"alone.sqlite"_s);
    // Copies the database file alone while the journal is still open. Anything that so far existed
    // only in the log beside it would be missing from the copy.
    QVERIFY(QFile::copy(m_fx->file(), alone));
    QCOMPARE(StoreFixture::scalar(alone, u"PRAGMA journal_mode"_s).toString(), u"wal"_s);
    QCOMPARE(StoreFixture::scalar(alone, u"PRAGMA application_id"_s).toInt(), JournalSchema::kApplicationId);
    QCOMPARE(StoreFixture::scalar(alone, u"PRAGMA user_version"_s).toInt(), JournalSchema::kVersion);
    QCOMPARE(StoreFixture::scalar(alone, u"SELECT version FROM schema_version"_s).toInt(), JournalSchema::kVersion);
    // The row naming the console that holds the file is part of the new file too, so it has to be
    // there without the log.
    QCOMPARE(StoreFixture::scalar(alone, u"SELECT pid FROM console"_s).toLongLong(),
             QCoreApplication::applicationPid());
    // And it plays on as any file does.
    QVERIFY(journal->beginGame(StoreFixture::snapshot(Stage::Registration)));
    QVERIFY2(journal->commitOutcome(StoreFixture::snapshot(), JournalEvent{}), qPrintable(journal->lastError()));
    QVERIFY(journal->endAction());
    // The first journal has to let go of the file before openJournal() can take it again.
    journal.reset();
    QVERIFY(openJournal()->unendedGame());
}

// Takes the stamp and the room column away from a games file, then opens it. With the id at 0, the
// value of a database that never set one, only the tables can tell what the file is.
void TestSqliteJournal::fileFromBeforeTheStampIsKnownByItsTables()
{
    const GameState kept = StoreFixture::snapshot();
    QVERIFY(StoreFixture::makeGamesFile(m_fx->file(), kept));
    QCOMPARE(StoreFixture::scalar(m_fx->file(), u"PRAGMA application_id"_s).toInt(), JournalSchema::kApplicationId);
    QCOMPARE(StoreFixture::scalar(m_fx->file(), u"PRAGMA user_version"_s).toInt(), JournalSchema::kVersion);
    // As the first versions left it: the first layout's tables, no stamp.
    QVERIFY(StoreFixture::runSql(m_fx->file(),
                                 {u"ALTER TABLE games DROP COLUMN room"_s, u"UPDATE schema_version SET version = 1"_s,
                                  u"PRAGMA application_id = 0"_s, u"PRAGMA user_version = 0"_s}));
    {
        auto journal = openJournal();
        QVERIFY2(journal->isOpen(), qPrintable(journal->lastError()));
        const std::optional<JournalGame> game = journal->unendedGame();
        QVERIFY(game);
        // The update must leave the game's snapshot as it was.
        QCOMPARE(game->snapshot, kept);
    }
    // Read after the journal is closed: opening the file has written both marks back, so from now
    // on it is known by its stamp.
    QCOMPARE(StoreFixture::scalar(m_fx->file(), u"PRAGMA application_id"_s).toInt(), JournalSchema::kApplicationId);
    QCOMPARE(StoreFixture::scalar(m_fx->file(), u"PRAGMA user_version"_s).toInt(), JournalSchema::kVersion);
}

// Before beginGame() each call succeeds without writing anything. The empty error text matters as
// much as the empty tables: playing without a game is no failure.
void TestSqliteJournal::actionsBeforeAGameAreNotKept()
{
    auto journal = openJournal();
    JournalEvent alert;
    alert.kind = Kind::AlertAmountSet;
    alert.detail = u"150"_s;
    QVERIFY(journal->commitOutcome(StoreFixture::snapshot(Stage::Start), alert));
    QVERIFY(journal->endAction());
    QVERIFY(journal->saveView(StoreFixture::snapshot(Stage::Start)));
    QVERIFY(journal->lastError().isEmpty());
    QVERIFY(!journal->hasGame());
    QCOMPARE(StoreFixture::scalar(m_fx->file(), u"SELECT COUNT(*) FROM events"_s).toInt(), 0);
    QCOMPARE(StoreFixture::scalar(m_fx->file(), u"SELECT COUNT(*) FROM games"_s).toInt(), 0);
}

// Each row is a list of steps carried out in order, then the answer expected once the file is
// closed. The answer may be a needless yes, as in "never looked into", but a no has to be true.
void TestSqliteJournal::saysWithoutOpeningWhetherAGameMayBeOpen_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("mayBeOpen");
    QTest::newRow("no file") << QStringList{} << false;
    // Made by a journal that has not looked, or by one from before the mark.
    QTest::newRow("never looked into") << QStringList{"open"} << true;
    // Looking and finding nothing is remembered in the file; that is the only difference from the
    // row above.
    QTest::newRow("found none open") << QStringList{"open", "look"} << false;
    QTest::newRow("found none, closed") << QStringList{"open", "look", "close"} << false;
    QTest::newRow("a game begun") << QStringList{"open", "look", "begin"} << true;
    QTest::newRow("begun, then closed") << QStringList{"open", "look", "begin", "close"} << true;
    QTest::newRow("begun and ended") << QStringList{"open", "look", "begin", "end"} << false;
    QTest::newRow("ended, then a new one") << QStringList{"open", "look", "begin", "end", "begin"} << true;
    // The second begin ends the first game and the end closes the second, so no game is open
    // although nobody ever looked.
    QTest::newRow("a new one ends the last") << QStringList{"open", "begin", "begin", "end"} << false;
}

void TestSqliteJournal::saysWithoutOpeningWhetherAGameMayBeOpen()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, mayBeOpen);
    std::unique_ptr<SqliteJournal> journal;
    // A row has to open a journal before any other step and may not go on after "close", as the
    // steps use the pointer without a check. "look" also asserts that no game is open, so it
    // belongs before a "begin".
    for (const QString &step : steps) {
        if (step == "open")
            journal = openJournal();
        else if (step == "look")
            QVERIFY(!journal->unendedGame());
        else if (step == "begin")
            QVERIFY(journal->beginGame(StoreFixture::snapshot(Stage::Registration)));
        else if (step == "end")
            QVERIFY(journal->endGame(journal->gameId()));
        else if (step == "close")
            journal.reset();
    }
    // The question is put to the path, with no journal holding the file; rows that end in "close"
    // have none left to reset.
    journal.reset();
    const QString path = m_fx->file();
    QCOMPARE(SqliteJournal::mayHoldUnendedGame(path), mayBeOpen);
    // A no is never wrong about a file only journals have written.
    if (!mayBeOpen && QFile::exists(path))
        QCOMPARE(StoreFixture::scalar(path, u"SELECT COUNT(*) FROM games WHERE ended_at IS NULL"_s).toInt(), 0);
}

// The test functions defined after this line still belong to the run, because the class
// declaration names them as slots and the moc file at the very end makes them known.
QTEST_GUILESS_MAIN(TestSqliteJournal)
void TestSqliteJournal::aGameKeepsItsRoomAndWhenItWasLastPlayed()
{
    {
        auto journal = openJournal();
        // The room is set before the game begins, so that the new game is stored with it.
        journal->setRoom(u"#pigs on irc.example.net:6667"_s);
        QVERIFY(journal->beginGame(StoreFixture::snapshot(Stage::Registration)));
        QVERIFY(journal->commitOutcome(StoreFixture::snapshot(), StoreFixture::throwEvent(u"Truffle"_s, 2, 3, 20, 25)));
        QVERIFY(journal->endAction());
        // A change of the window alone is no play.
        QVERIFY(journal->saveView(StoreFixture::snapshot()));
    }
    const qint64 thrownAt = StoreFixture::scalar(m_fx->file(), u"SELECT MAX(at) FROM events"_s).toLongLong();
    const QDateTime thrown = QDateTime::fromMSecsSinceEpoch(thrownAt, Qt::UTC);
    // The saved view moved updated_at past the throw. The two times now differ, and the check of
    // lastPlayed below can tell which of them it follows.
    QVERIFY(StoreFixture::scalar(m_fx->file(), u"SELECT updated_at FROM games"_s).toLongLong() > thrownAt);
    auto journal = openJournal();
    const std::optional<JournalGame> game = journal->unendedGame();
    QVERIFY(game);
    QCOMPARE(game->room, u"#pigs on irc.example.net:6667"_s);
    // The time of the last event, not of the last write to the game.
    QCOMPARE(game->lastPlayed, thrown);

    // A game with no action yet has not been played.
    journal->setRoom(QString());
    QVERIFY(journal->beginGame(StoreFixture::snapshot(Stage::Registration)));
    const std::optional<JournalGame> fresh = journal->unendedGame();
    QVERIFY(fresh);
    QVERIFY(!fresh->lastPlayed.isValid());
    QCOMPARE(fresh->room, QString());
}

// Unlike the file without a stamp, this one keeps its application id and states version 1, so it
// is known by its stamp and updated from there.
void TestSqliteJournal::aFileOfTheFirstLayoutGainsTheRoomAndKeepsItsGame()
{
    // As the first layout left it, stamped with its version.
    QVERIFY(StoreFixture::makeGamesFile(m_fx->file()));
    QVERIFY(StoreFixture::runSql(m_fx->file(),
                                 {u"ALTER TABLE games DROP COLUMN room"_s, u"UPDATE schema_version SET version = 1"_s,
                                  u"PRAGMA user_version = 1"_s}));
    {
        auto journal = openJournal();
        QVERIFY2(journal->isOpen(), qPrintable(journal->lastError()));
        const std::optional<JournalGame> old = journal->unendedGame();
        QVERIFY(old);
        QCOMPARE(old->snapshot, StoreFixture::snapshot());
        // A game from before the column existed has no room, and that must read as an empty one.
        QCOMPARE(old->room, QString());
        journal->setRoom(u"the simulated room"_s);
        // Starting a game ends the old one, so the query for the unended game's room below finds
        // only the new row.
        QVERIFY(journal->beginGame(StoreFixture::snapshot(Stage::Registration)));
    }
    QCOMPARE(StoreFixture::scalar(m_fx->file(), u"SELECT version FROM schema_version"_s).toInt(),
             JournalSchema::kVersion);
    QCOMPARE(StoreFixture::scalar(m_fx->file(), u"PRAGMA user_version"_s).toInt(), JournalSchema::kVersion);
    QCOMPARE(StoreFixture::scalar(m_fx->file(), u"SELECT room FROM games WHERE ended_at IS NULL"_s).toString(),
             u"the simulated room"_s);
    // The old game is still in the file beside the new one: the update neither dropped nor doubled
    // it.
    QCOMPARE(StoreFixture::scalar(m_fx->file(), u"SELECT COUNT(*) FROM games"_s).toInt(), 2);
}

#include "tst_sqlitejournal.moc"
