// Start-up and shut-down as the program runs them: the link opens before the
// window shows and closes after the window is hidden.
#include "app/backends.h"
#include "app/hostprogram.h"

#include "consoleworld.h"

#include "console/consolewindow.h"
#include "host/consoletexts.h"
#include "store/sqlitejournal.h"
#include "store/storeoptions.h"
#include "storefixture.h"
#include "support/commandlinehost.h"
#include "support/recordingwadapi.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <optional>

namespace {

// Looks at the top-level widgets of the whole process, not at those of one HostProgram, so a
// window left visible by an earlier test would count too.
bool anyWindowShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget *w) { return w->isVisible(); });
}

// Notes, at each call, whether a window of the program was on show.
class WatchingWadapi : public RecordingWadapi
{
public:
    // One entry per watched call, in call order. Only the four overridden calls land here, while
    // callNames() comes from the base class.
    QStringList shownAt;

    void InitDDE(const char *title, StatusCallback s, IgnoredCallback i, TextCallback t) override
    {
        // Noted before the base class acts, so the entry shows the state in which the call
        // arrived, and is made even when the init is set to fail.
        note(u"InitDDE");
        RecordingWadapi::InitDDE(title, std::move(s), std::move(i), std::move(t));
    }
    void DapiRegister(const char *title) override
    {
        note(u"DapiRegister");
        RecordingWadapi::DapiRegister(title);
    }
    void DapiUnregister(const char *title) override
    {
        note(u"DapiUnregister");
        RecordingWadapi::DapiUnregister(title);
    }
    void KillDDE() override
    {
        note(u"KillDDE");
        RecordingWadapi::KillDDE();
    }

private:
    // The suffix carries its own leading space: note(u"KillDDE") with no window on show appends
    // "KillDDE hidden", the exact text the tests compare with.
    void note(QStringView call) { shownAt.append(call % (anyWindowShown() ? u" shown" : u" hidden")); }
};

} // namespace

// Qt Test runs the private slots in the order declared here and feeds each slot from the _data
// slot of the same name, if it has one. Each test builds its own link and program, so what they
// share is the process and its one QApplication.
class TestHostProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsFromLoadToClose();
    void linkThatCannotOpenShowsNoWindow();
    void drawsDifferFromAFixedStart();
    void roomWindowFollowsThePaintedConsole();
    void closingTheConsoleEndsTheProgram();
    void settlesTheGameLeftOpen_data();
    void settlesTheGameLeftOpen();
    void aFileThatCannotBeUsedIsSaidInTheTitle();
    void opensTheGamesFileAsSoonAsItCan_data();
    void opensTheGamesFileAsSoonAsItCan();
};

void TestHostProgram::settlesTheGameLeftOpen_data()
{
    QTest::addColumn<int>("openGame");
    QTest::addColumn<bool>("answer"); // what the host answers when asked
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("resumed");
    using O = StoreOptions::OpenGame;
    // The enum travels as an int, which needs no metatype, and is cast back where the options are
    // built.
    QTest::newRow("asked, resumes") << int(O::Ask) << true << 1 << true;
    QTest::newRow("asked, starts anew") << int(O::Ask) << false << 1 << false;
    // Here and in the next row the answer contradicts the option. Were the host consulted after
    // all, --resume would start anew and --new-game would resume, and asks would be 1 instead of
    // 0.
    QTest::newRow("--resume") << int(O::Resume) << false << 0 << true;
    QTest::newRow("--new-game") << int(O::NewGame) << true << 0 << false;
}

void TestHostProgram::settlesTheGameLeftOpen()
{
    QFETCH(int, openGame);
    QFETCH(bool, answer);
    QFETCH(int, asked);
    QFETCH(bool, resumed);
    StoreFixture fx;
    const QString path = fx.file();
    const GameState left = StoreFixture::snapshot(GameState::Stage::Gameplay);
    {
        // The scope closes this journal before the program opens the same path; one still alive
        // would hold the file, as the "held by another console" row does. The game begun here is
        // not ended, which is what makes it a game left open.
        SqliteJournal journal;
        QVERIFY(journal.open(path));
        QVERIFY(journal.beginGame(left));
    }

    RecordingWadapi link;
    // The link is declared before the program, so it is destroyed after it and can still take the
    // calls of the shut-down.
    HostProgram program(link);
    int asks = 0;
    bool shownWhenAsked = false;
    const QStringList problems =
        program.openGames(StoreFixture::options(path, StoreOptions::OpenGame(openGame)), [&](const JournalGame &game) {
            ++asks;
            shownWhenAsked = anyWindowShown();
            // A yes also requires the stored snapshot to be the one offered, so in the "asked,
            // resumes" row a garbled snapshot would turn into a new game and fail the comparison
            // below.
            return game.snapshot == left && answer;
        });
    QCOMPARE(problems, QStringList());
    QCOMPARE(asks, asked);
    QVERIFY(!shownWhenAsked);
    QString why;
    QVERIFY(program.start(&why));
    ConsoleWindow &console = *program.window();
    // A default GameState equals the state of a console in which no game has started.
    QCOMPARE(console.snapshot(), resumed ? left : GameState());
    QCOMPARE(console.findChild<QWidget *>("hgtmainfrm")->isVisible(), resumed);
    QCOMPARE(console.findChild<QWidget *>("START")->isVisible(), !resumed);
    // Nothing is said on resume.
    QCOMPARE(link.callNames(), QStringList({"InitDDE", "DapiRegister"}));
    QVERIFY(program.journal()->isPersistent());
    // A console that starts anew has no game in its journal yet; one appears once play has begun.
    QCOMPARE(program.journal()->hasGame(), resumed);
    QCOMPARE(console.windowTitle(), ConsoleTexts::kCaption.toString());
    // A game started anew has ended the one left open.
    console.close();
    // Closing the console does not end a resumed game: it stays open in the file and can be
    // resumed at the next start.
    QCOMPARE(program.journal()->unendedGame().has_value(), resumed);
}

void TestHostProgram::aFileThatCannotBeUsedIsSaidInTheTitle()
{
    StoreFixture fx;
    const QString path = fx.file();
    {
        QFile noise(path);
        QVERIFY(noise.open(QIODevice::WriteOnly));
        // An SQLite 3 file begins with a fixed header string. These 8192 equal bytes do not, so
        // the file exists but is no database. The scope flushes and closes it before the program
        // tries it.
        noise.write(QByteArray(8192, '\x5a'));
    }
    RecordingWadapi link;
    HostProgram program(link);
    const QStringList problems = program.openGames(StoreFixture::options(path, StoreOptions::OpenGame::Ask),
                                                   [](const JournalGame &) { return true; });
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.first().endsWith("; this game is kept in memory only"), qPrintable(problems.first()));
    QString why;
    // An unusable games file does not stop the start; it only costs persistence.
    QVERIFY(program.start(&why));
    ConsoleWindow &console = *program.window();
    QCOMPARE(console.windowTitle(), ConsoleTexts::kCaption % u" - " % problems.first());
    // The game plays on in memory.
    QVERIFY(!program.journal()->isPersistent());
    // One registration in the room's chat text. START has to be clicked first, to reach the
    // registration step; the click on REGSbutton then reads this text and makes Al the only
    // player.
    link.setChatText(QStringLiteral("ESP from Al: \u00AEegister<wave> plz\u00AF"));
    QTest::mouseClick(console.findChild<QPushButton *>("START"), Qt::LeftButton);
    QTest::mouseClick(console.findChild<QPushButton *>("REGSbutton"), Qt::LeftButton);
    QCOMPARE(console.game().roster().plyrlist(), QStringList{"Al"});
    QVERIFY(program.journal()->hasGame());
    // A link that goes down says so beside it.
    console.setLinkStatus("reconnecting");
    // The link status goes between the caption and the problem, so neither hides the other.
    QCOMPARE(console.windowTitle(), ConsoleTexts::kCaption % u" - reconnecting - " % problems.first());
}

void TestHostProgram::opensTheGamesFileAsSoonAsItCan_data()
{
    // The words in this column are read by the test itself: their start tells whether a game is
    // left open, their end whether the file is held.
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("openedFirst"); // before the window shows
    QTest::addColumn<bool>("askedOverConsole");
    QTest::newRow("no file yet") << "none" << false << false;
    QTest::newRow("no game open in it") << "idle" << false << false;
    QTest::newRow("held by another console") << "idle, held" << false << false;
    QTest::newRow("a game left open") << "open" << true << false;
    // A file put back from a copy, with the mark of the one it replaced.
    QTest::newRow("a game open behind the mark") << "open, marked" << false << true;
}

void TestHostProgram::opensTheGamesFileAsSoonAsItCan()
{
    QFETCH(QString, file);
    QFETCH(bool, openedFirst);
    QFETCH(bool, askedOverConsole);
    StoreFixture fx;
    const QString path = fx.file();
    const GameState left = StoreFixture::snapshot(GameState::Stage::Gameplay);
    // For example, "idle, held" gives gameLeft false and held true, and "open, marked" gives
    // gameLeft true and held false.
    const bool gameLeft = file.startsWith("open");
    const bool held = file.endsWith("held");
    // Keeps the second journal alive to the end of the test, so the file stays held. In the other
    // rows the journal is destroyed at the end of the block below, before the program meets the
    // file.
    std::unique_ptr<SqliteJournal> other;
    if (file != "none") {
        auto journal = std::make_unique<SqliteJournal>();
        QVERIFY(journal->open(path));
        QVERIFY(!journal->unendedGame());
        if (gameLeft)
            QVERIFY(journal->beginGame(left));
        if (held)
            other = std::move(journal);
    }
    if (file == "open, marked") {
        // The mark is left empty: its presence alone makes the program put off opening the file,
        // although a game is open in it. The question then comes with the window already on show.
        QFile mark(SqliteJournal::noGameOpenMark(path));
        QVERIFY(mark.open(QIODevice::WriteOnly));
    }

    RecordingWadapi link;
    HostProgram program(link);
    int asks = 0;
    bool shownWhenAsked = false;
    QStringList problems;
    // With "a game left open" the file is opened and the host asked within this call. In the other
    // rows the callbacks can run only later, from the event loop, which is why the results are
    // checked after the wait below.
    program.openGamesSoon(
        StoreFixture::options(path, StoreOptions::OpenGame::Ask),
        [&](const JournalGame &game) {
            ++asks;
            shownWhenAsked = anyWindowShown();
            return game.snapshot == left;
        },
        [&](const QString &problem) { problems.append(problem); });
    // A null journal means that the file has not been met yet.
    QCOMPARE(program.journal() != nullptr, openedFirst);
    QString why;
    QVERIFY(program.start(&why));
    ConsoleWindow &console = *program.window();
    // Empty until the callback has run, which keeps "not called yet" apart from "called, and the
    // journal was in memory only".
    std::optional<bool> besideSawTheFile;
    // The callback must find the journal already settled, since a companion window would build on
    // it. Returning null here means that no companion opens.
    program.openBeside([&](ConsoleWindow &c) {
        besideSawTheFile = c.recorder().journal().isPersistent();
        return std::unique_ptr<QWidget>();
    });
    auto *start = console.findChild<QPushButton *>("START");
    if (!openedFirst) {
        // Not kept yet, so not taken.
        QTest::mouseClick(start, Qt::LeftButton);
        // START hides once its click is taken, as the later click shows, so a START still visible
        // means that this click was dropped.
        QVERIFY(start->isVisible());
    }
    // Runs the event loop until the callback has been called; the postponed opening of the file
    // happens during this wait.
    QTRY_VERIFY(besideSawTheFile.has_value());
    QCOMPARE(*besideSawTheFile, !held);
    QCOMPARE(console.recorder().journal().isPersistent(), !held);
    if (held) {
        // Said once the file is met, and the game plays on in memory.
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().contains("is in use by another console"), qPrintable(problems.first()));
        QCOMPARE(console.windowTitle(), ConsoleTexts::kCaption % u" - " % problems.first());
    } else {
        QCOMPARE(problems, QStringList());
    }
    QCOMPARE(asks, gameLeft ? 1 : 0);
    QCOMPARE(shownWhenAsked, askedOverConsole);
    // Behind the mark, the window already on show at its start page takes over the game left open.
    QCOMPARE(console.snapshot(), gameLeft ? left : GameState());
    // A resumed game is past START and registration, so the rest applies only to the rows without
    // one.
    if (gameLeft)
        return;

    // The first game of the file is kept, and the file says so at once.
    link.setChatText(QStringLiteral("ESP from Al: \u00AEegister<wave> plz\u00AF"));
    // The same button that ignored its click before the file was met now begins the game.
    QTest::mouseClick(start, Qt::LeftButton);
    QVERIFY(!start->isVisible());
    QTest::mouseClick(console.findChild<QPushButton *>("REGSbutton"), Qt::LeftButton);
    QCOMPARE(console.game().roster().plyrlist(), QStringList{"Al"});
    // Holds in the held row too, where the journal in memory keeps the game.
    QVERIFY(program.journal()->hasGame());
    // The other console's file is left as it was.
    QCOMPARE(SqliteJournal::mayHoldUnendedGame(path), !held);
}

void TestHostProgram::runsFromLoadToClose()
{
    WatchingWadapi link;
    HostProgram program(link);
    QString why;
    // No games file was opened first: start() does not depend on openGames().
    QVERIFY(program.start(&why));
    QVERIFY(why.isEmpty());
    QVERIFY(program.window());
    QVERIFY(program.window()->isVisible());
    // The window is visible by now, yet both calls were noted as hidden, which proves that the
    // link opened before the window showed.
    QCOMPARE(link.shownAt, QStringList({"InitDDE hidden", "DapiRegister hidden"}));
    QCOMPARE(link.calls().first().title, "Hogtumble");

    // The close box ends the event loop with status 0, as it ends the program.
    const LoopEnd end = closeAndRunLoop(program.window());
    QCOMPARE(end.status, 0);
    QVERIFY(end.inTime);
    // The list goes on from the start: the first two entries are the old ones, the last two come
    // from the close and show the window hidden before the link was given up.
    QCOMPARE(link.shownAt,
             QStringList({"InitDDE hidden", "DapiRegister hidden", "DapiUnregister hidden", "KillDDE hidden"}));
    // The full call list rules out calls that shownAt does not watch, such as a chat fetch or a
    // line sent to the room.
    QCOMPARE(link.callNames(), QStringList({"InitDDE", "DapiRegister", "DapiUnregister", "KillDDE"}));
}

void TestHostProgram::linkThatCannotOpenShowsNoWindow()
{
    WatchingWadapi link;
    // Has to be set before start(), which makes the InitDDE call that is to fail.
    link.failInit("wadapi.dll is not installed");
    HostProgram program(link);
    QString why;
    QVERIFY(!program.start(&why));
    QCOMPARE(why, "wadapi.dll is not installed");
    // window() stays null after a failed start, so it may be used only once start() has returned
    // true.
    QVERIFY(!program.window());
    QVERIFY(!anyWindowShown());
    // After a failed init the program neither registers nor makes the closing calls: there is no
    // link to take down.
    QCOMPARE(link.callNames(), QStringList({"InitDDE"}));
    QVERIFY(!program.chat().isOpen());
}

void TestHostProgram::drawsDifferFromAFixedStart()
{
    // A door prize drawn before the first throw must not be known in
    // advance: the generator does not start where an unseeded one does.
    RecordingWadapi link;
    HostProgram program(link);
    TimeSeededRandom unseeded;
    // The draw is taken without start(), so the seeding cannot be left to the start of the
    // program.
    QVERIFY(program.random().next() != unseeded.next());
}

void TestHostProgram::roomWindowFollowsThePaintedConsole()
{
    CommandLineHost host({"--seed", "7"});
    QVERIFY2(host.backend.link && host.backend.companion, qPrintable(host.linkError()));
    QString why;
    QVERIFY(host.start(&why));
    HostProgram &program = *host.program;

    struct PaintCount : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            // The comparison counts as 1 for a paint event and 0 for any other. Returning false
            // lets the event go on to the window, which must really paint.
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } count;
    program.window()->installEventFilter(&count);
    // Tells a callback that never ran (-1) from one that ran before the first paint (0); the check
    // below needs more than either.
    int paintsBefore = -1;
    program.openBeside([&](ConsoleWindow &console) {
        paintsBefore = count.paints;
        return host.backend.companion(console);
    });
    // openBeside() only arranges the companion. It is built later, from the event loop, so there
    // is none yet when the call returns.
    QVERIFY(!program.companion());
    QTRY_VERIFY(program.companion() && program.companion()->isVisible());
    QVERIFY(paintsBefore > 0);
    QCOMPARE(program.companion()->windowTitle(), "Hogtumble room (seed 7)");
    // Measured against the frame, borders included, so the two windows do not overlap.
    QVERIFY(program.companion()->x() > program.window()->frameGeometry().right());
}

void TestHostProgram::closingTheConsoleEndsTheProgram()
{
    CommandLineHost host({"--seed", "7"});
    QVERIFY2(host.backend.link && host.backend.companion, qPrintable(host.linkError()));
    QString why;
    QVERIFY(host.start(&why));
    HostProgram &program = *host.program;
    program.openBeside(host.backend.companion);
    QTRY_VERIFY(program.companion() && program.companion()->isVisible());

    // The room's window closes only once the console has closed its link.
    struct CloseSeen : QObject
    {
        HostProgram *program = nullptr;
        QStringList seen;
        bool eventFilter(QObject *, QEvent *e) override
        {
            // Either an open link or a visible console makes it "before the console", so "after
            // the console" needs both to be over. The window and chat objects must therefore
            // outlive the companion's close event.
            if (e->type() == QEvent::Close)
                seen.append(program->chat().isOpen() || program->window()->isVisible() ? "before the console"
                                                                                       : "after the console");
            return false;
        }
    } closeSeen;
    closeSeen.program = &program;
    // Possible only after the wait above, since the companion does not exist before.
    program.companion()->installEventFilter(&closeSeen);

    const LoopEnd end = closeAndRunLoop(program.window());
    QCOMPARE(end.status, 0);
    QVERIFY2(end.inTime, "the program lived on after its console had closed");
    QVERIFY(!program.chat().isOpen());
    // Exactly one entry: a companion that never got a close event, or got two, fails here as well.
    QCOMPARE(closeSeen.seen, QStringList({"after the console"}));
    QVERIFY(!anyWindowShown());
}

// In a test linked with Qt Widgets this macro creates a QApplication, which the windows need. The
// .moc include below supplies the meta-object code for the Q_OBJECT class defined in this source
// file.
QTEST_MAIN(TestHostProgram)
#include "tst_hostprogram.moc"
