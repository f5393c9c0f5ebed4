/*
 * Checks how command-line arguments become store options and how a game left open in the journal
 * is then resumed or closed. Both tests are data-driven: a _data slot fills a table, and the slot
 * of the same name runs once per row. The first parses each row's arguments and compares either
 * the resulting options or the error text. The second writes an unfinished game to a journal file,
 * reopens it through a second journal object and lets the options settle that game, with a
 * callback standing in for the player's answer.
 */
#include "store/journalopener.h"
#include "store/sqlitejournal.h"
#include "store/storeoptions.h"
#include "storefixture.h"

#include <QCommandLineParser>
#include <QTest>

using namespace Qt::StringLiterals;
using OpenGame = StoreOptions::OpenGame;

class TestStoreOptions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs the slots by name, so renaming a test means renaming its _data slot too.
    void read_data();
    void read();
    void openGameIsSettled_data();
    void openGameIsSettled();
};

void TestStoreOptions::read_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error"); // empty: the options are read
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("openGame");
    QTest::addColumn<int>("report"); // -1 none
    QTest::addColumn<bool>("csv");
    // Stands for an empty optional in the int column; read() treats values of 0 and up as a
    // report, so the two cannot collide.
    const int none = -1;
    const int history = int(ReportCommand::Report::History);
    const int stats = int(ReportCommand::Report::Players);
    // "default" and "practice" in the path column are markers that read() swaps for the real
    // locations; other text is compared as it stands.
    QTest::newRow("nothing") << QStringList{} << QString() << "default" << int(OpenGame::Ask) << none << false;
    QTest::newRow("data") << QStringList{"--data", "/x/season.sqlite"} << QString() << "/x/season.sqlite"
                          << int(OpenGame::Ask) << none << false;
    QTest::newRow("resume") << QStringList{"--resume"} << QString() << "default" << int(OpenGame::Resume) << none
                            << false;
    QTest::newRow("new game") << QStringList{"--new-game"} << QString() << "default" << int(OpenGame::NewGame) << none
                              << false;
    QTest::newRow("history") << QStringList{"--history"} << QString() << "default" << int(OpenGame::Ask) << history
                             << false;
    QTest::newRow("stats as csv") << QStringList{"--stats", "--csv", "--data", "s.sqlite"} << QString() << "s.sqlite"
                                  << int(OpenGame::Ask) << stats << true;
    // In rows with an error, the columns after it are only fillers, because read() returns before
    // comparing them.
    QTest::newRow("both ways of a game") << QStringList{"--resume", "--new-game"} << "exclude each other"
                                         << "" << 0 << none << false;
    QTest::newRow("both reports") << QStringList{"--history", "--stats"} << "exclude each other"
                                  << "" << 0 << none << false;
    QTest::newRow("csv alone") << QStringList{"--csv"} << "--csv needs --history or --stats"
                               << "" << 0 << none << false;
    QTest::newRow("report and a game") << QStringList{"--stats", "--resume"} << "do not open a game"
                                       << "" << 0 << none << false;
    QTest::newRow("empty data") << QStringList{"--data", ""} << "--data needs a file"
                                << "" << 0 << none << false;
    QTest::newRow("practice history") << QStringList{"--history", "--practice"} << QString() << "practice"
                                      << int(OpenGame::Ask) << history << false;
    QTest::newRow("practice and data") << QStringList{"--stats", "--practice", "--data", "s.sqlite"}
                                       << "give only one of them"
                                       << "" << 0 << none << false;
    QTest::newRow("practice for the console") << QStringList{"--practice"} << "--practice needs --history"
                                              << "" << 0 << none << false;
    QTest::newRow("backup") << QStringList{"--backup", "copy.sqlite"} << QString() << "default" << int(OpenGame::Ask)
                            << none << false;
    QTest::newRow("backup and a report") << QStringList{"--backup", "copy.sqlite", "--history"}
                                         << "--backup only writes the copy"
                                         << "" << 0 << none << false;
    QTest::newRow("empty backup") << QStringList{"--backup", ""} << "--backup needs a file"
                                  << "" << 0 << none << false;
}

void TestStoreOptions::read()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    QFETCH(QString, path);
    QFETCH(int, openGame);
    QFETCH(int, report);
    QFETCH(bool, csv);
    StoreFixture fx;
    QCommandLineParser parser;
    StoreOptions::add(parser);
    // parse() reports a bad command line through its result instead of exiting as process() would,
    // and it skips the first element as the program name.
    QVERIFY(parser.parse(QStringList{"hogtumble"} + args));
    StoreOptions options;
    QString why;
    const bool ok = StoreOptions::read(parser, &options, &why);
    QCOMPARE(ok, error.isEmpty());
    if (!ok) {
        // The error column holds just a fragment, so the wording around it may change without
        // breaking the row.
        QVERIFY2(why.contains(error), qPrintable(why));
        return;
    }
    QCOMPARE(options.path,
             path == "default"        ? JournalOpener::defaultPath()
                 : path == "practice" ? JournalOpener::practicePath()
                                      : path);
    // A backup runs without a window although it is no report: the "backup" row has report -1 and
    // still expects true.
    QCOMPARE(options.windowless(), report >= 0 || args.contains(u"--backup"_s));
    // The default path has to lie inside the fixture's directory, which keeps the test off a real
    // user's journal; fx must therefore exist before the path is asked for.
    QVERIFY(JournalOpener::defaultPath().startsWith(fx.file(u"XDG_DATA_HOME"_s)));
    QVERIFY(JournalOpener::defaultPath().endsWith(u"/Hogtumble/games.sqlite"_s));
    QCOMPARE(int(options.openGame), openGame);
    QCOMPARE(options.report ? int(*options.report) : -1, report);
    QCOMPARE(options.format == ReportCommand::Format::Csv, csv);
}

void TestStoreOptions::openGameIsSettled_data()
{
    QTest::addColumn<int>("openGame");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("resumed");
    QTest::newRow("asked, resume") << int(OpenGame::Ask) << true << true << true;
    QTest::newRow("asked, new game") << int(OpenGame::Ask) << false << true << false;
    // The answer is the opposite of the expected result here and in the next row, so a callback
    // consulted by mistake would also flip the outcome.
    QTest::newRow("--resume") << int(OpenGame::Resume) << false << false << true;
    QTest::newRow("--new-game") << int(OpenGame::NewGame) << true << false << false;
}

void TestStoreOptions::openGameIsSettled()
{
    QFETCH(int, openGame);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, resumed);
    StoreFixture fx;
    qint64 id = 0;
    {
        SqliteJournal earlier;
        QVERIFY(earlier.open(fx.file()));
        QVERIFY(earlier.beginGame(StoreFixture::snapshot(GameState::Stage::Registration)));
        QVERIFY(earlier.commitOutcome(StoreFixture::snapshot(), StoreFixture::passEvent(u"Hamlet"_s, 5, 17)));
        id = earlier.gameId();
    }
    StoreOptions options;
    options.openGame = OpenGame(openGame);
    SqliteJournal journal;
    QVERIFY(journal.open(fx.file()));
    bool wasAsked = false;
    const std::optional<JournalGame> game = options.settleOpenGame(journal, [&](const JournalGame &g) {
        wasAsked = true;
        // Agreeing only for the expected id makes the "asked, resume" row fail if another game is
        // offered.
        return g.id == id && answer;
    });
    QCOMPARE(wasAsked, asked);
    QCOMPARE(game.has_value(), resumed);
    QCOMPARE(journal.hasGame(), resumed);
    if (resumed) {
        // The resumed state must be the one passed to commitOutcome(), not the Registration
        // snapshot the game began with.
        QCOMPARE(game->snapshot, StoreFixture::snapshot());
        QCOMPARE(journal.gameId(), id);
    }
    // Turning the game down also settles it: with NewGame, or Ask answered false, no unended game
    // may remain to be offered again.
    QCOMPARE(journal.unendedGame().has_value(), resumed);
    // Nothing left open: nothing to ask.
    wasAsked = false;
    // Runs for every row, so endGame() must also succeed for a game that was already turned down
    // above.
    QVERIFY(journal.endGame(id));
    // The assignment is intended: it records the call and returns true, so a wrongly offered game
    // would be accepted and noticed. Even with Resume the result must be empty.
    QVERIFY(!options.settleOpenGame(journal, [&](const JournalGame &) { return wasAsked = true; }));
    QVERIFY(!wasAsked);
}

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestStoreOptions)
#include "tst_storeoptions.moc"
