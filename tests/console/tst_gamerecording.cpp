// Every action of the console kept in the journal: its outcome before its
// first line, its end after its last, and the same for whoever listens.
#include "consoleworld.h"

#include "game/gamelistener.h"
#include "game/gametexts.h"
#include "store/memoryjournal.h"
#include "store/sqlitejournal.h"
#include "support/scratchhome.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QTest>

namespace {

// Notes how many sends had gone out at each call of the journal.
class WatchedJournal : public MemoryJournal
{
public:
    // The kind carries meaning for a commit alone; the other calls leave it at the default.
    // sendsBefore is the length of the link's send list at the moment of the call, so two calls
    // with the same number had no line sent between them.
    struct Call
    {
        QString what;
        qsizetype sendsBefore = 0;
        JournalEvent::Kind kind = JournalEvent::Kind::Registration;
    };

    // The link is held by reference and must outlive the journal. RecordedConsole sees to that,
    // since the link belongs to its base.
    explicit WatchedJournal(const RecordingWadapi &link)
        : m_link(link)
    {}

    // Here and in the three overrides below, the call is noted first and then passed on to
    // MemoryJournal, so it is counted even when the write itself fails, and the console still gets
    // the real result.
    bool beginGame(const GameState &start) override
    {
        note(QStringLiteral("begin"));
        return MemoryJournal::beginGame(start);
    }
    bool commitOutcome(const GameState &after, const JournalEvent &event) override
    {
        note(QStringLiteral("commit"), event.kind);
        return MemoryJournal::commitOutcome(after, event);
    }
    bool endAction() override
    {
        note(QStringLiteral("end"));
        return MemoryJournal::endAction();
    }
    bool saveView(const GameState &after) override
    {
        note(QStringLiteral("view"));
        return MemoryJournal::saveView(after);
    }

    QList<Call> calls;

private:
    void note(const QString &what, JournalEvent::Kind kind = {}) { calls.append({what, m_link.sends().size(), kind}); }

    const RecordingWadapi &m_link;
};

// Keeps copies of what the recorder announces, in order, so a test can set them beside what the
// journal holds. For one commit the same index in states and events belongs together.
class HeardListener : public GameListener
{
public:
    void actionCommitted(const GameState &after, const JournalEvent &event) override
    {
        states.append(after);
        events.append(event);
    }
    void viewChanged(const GameState &after) override { views.append(after); }
    void gameBegun(const GameState &) override { ++begun; }
    void gameEnded(const QString &winner) override { ended.append(winner); }

    QList<GameState> states;
    QList<JournalEvent> events;
    QList<GameState> views;
    int begun = 0;
    QStringList ended;
};

struct RecordedConsole : ConsoleWorld
{
    // The base is built first, so the window and the link already exist when the journal takes the
    // link and the recorder takes both journal and listener. A waiter, if given, is handed on to
    // the base, which lets a test act while a line is held back.
    explicit RecordedConsole(ChatLink::Waiter waiter = {})
        : ConsoleWorld(std::move(waiter))
        , journal(link)
    {
        window.recorder().setJournal(&journal);
        window.recorder().addListener(&listener);
    }

    void choose(const QString &player, QStringView tag) { espToHost(player, tag); }
    bool press() { return click(QStringLiteral("PIGSbutton")); }
    // Setting the text from code does not make a QLineEdit emit editingFinished, so the signal is
    // emitted by hand, as if the host had left the field.
    void setAlert(const QString &amount)
    {
        auto *edit = find<QLineEdit>(QStringLiteral("ALERTset"));
        edit->setText(amount);
        Q_EMIT edit->editingFinished();
    }

    WatchedJournal journal;
    HeardListener listener;
};

using Kind = JournalEvent::Kind;

// A whole game with every kind of action once, as the host clicks it.
bool playEveryAction(RecordedConsole &w)
{
    // The order of these steps fixes the index of each event in the journal. The rows of
    // eventsTellWhatHappened_data and the count of 15 rest on it, so a step added or moved here
    // must be followed there.
    w.registerPlayers({"Al", "Bo"});
    bool ok = w.toOdds() && w.click("easy") && w.click("Command8");
    ok = ok && w.press(); // no choice yet: Al is prompted again
    w.choose("Al", GameTexts::kRollTag);
    // The random values are queued before the press that uses them. The same holds for the later
    // throws and for the door prize.
    w.random.appendEasyThrow(1, 1); // Double Razorback, 20
    ok = ok && w.press();
    w.choose("Al", GameTexts::kPassTag);
    ok = ok && w.press();
    w.choose("Bo", GameTexts::kRollTag);
    w.random.appendEasyThrow(0, 5);
    ok = ok && w.press(); // Pig Out
    // Al has 20 saved at this point, so an amount of 50 is first reached by his next pass, 20 + 40
    // = 60. Set below 20 or above 60, it would spoil the alert row.
    w.setAlert("50");
    ok = ok && w.stepSliderRight();
    w.choose("Al", GameTexts::kRollTag);
    w.random.appendEasyThrow(3, 3); // A Double Snouter, 40
    ok = ok && w.press();
    w.choose("Al", GameTexts::kPassTag);
    ok = ok && w.press(); // 60: the alert
    // Al has just passed, so the turn that is skipped is Bo's.
    ok = ok && w.click("showfix") && w.click("Skip");
    ok = ok && w.click("showextra");
    // With two players, 0.99 lets the draw fall on Bo, as the door prize row expects.
    w.random.append({0.99});
    ok = ok && w.click("DPdraw");
    // Entries count from 0, so 1 is Bo, who is named in both the re-register and the removal row.
    ok = ok && w.clickEntry("fixlist", 1) && w.click("Resend");
    ok = ok && w.clickEntry("fixlist", 1) && w.click("Remove");
    return ok;
}

// Every control whose showing or hiding the stages and panels decide.
const QStringList kToggled = {
    "START",   "showfix", "showextra", "showhelp", "hidehelp",   "hideextra", "hidefix",
    "regfrm",  "regfrm2", "OddsSet",   "OddsSet2", "hgtmainfrm", "RollStats", "HelpCaption",
    "HelpFrm", "extras",  "fixfrm",    "Command7", "Command8",
};

// What the host sees of the window: the controls on show and enabled, the
// labels, the lists, the settings and the options checked.
QStringList seenOn(const ConsoleWorld &w)
{
    // The result is a flat list of strings, so two consoles can be compared in one step and a
    // mismatch names the control that differs.
    QStringList seen;
    // A control that is shown but disabled gets its own mark, so a console that restores the right
    // panels with the wrong buttons enabled still compares as different.
    for (const QString &name : w.shown(kToggled))
        seen.append(name + (w.find(name)->isEnabled() ? "" : " (disabled)"));
    for (const char *name : {"playername", "RollTotal", "Saved", "HelpCaption"})
        seen.append(QString::fromLatin1(name) + "=" + w.find<QLabel>(QString::fromLatin1(name))->text());
    for (const char *name : {"plyrlist", "fixlist"}) {
        const QStringList entries = entriesOf(w.find<QListView>(QString::fromLatin1(name)));
        seen.append(QString::fromLatin1(name) + "=" + entries.join(u','));
    }
    seen.append("alert=" + w.find<QLineEdit>("ALERTset")->text());
    seen.append("delay=" + w.find<QLabel>("Label6")->text());
    for (QRadioButton *option : w.window.findChildren<QRadioButton *>()) {
        if (option->isChecked())
            seen.append(option->objectName());
    }
    return seen;
}

// Clears the time so that two copies of an event are compared by the rest of their fields alone.
JournalEvent withoutTime(JournalEvent e)
{
    e.time = QDateTime();
    return e;
}

} // namespace

// Each test builds its own console and journal, so the tests can run in any order or alone. The
// functions ending in _data fill the rows for the test of the same name, which then runs once per
// row.
class TestGameRecording : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // If this check fails, Qt Test runs none of the tests below.
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void keepsEachOutcomeBeforeItsFirstLine();
    void eventsTellWhatHappened_data();
    void eventsTellWhatHappened();
    void listenersHearWhatIsKept();
    void panelsAndOptionsAreKeptAsTheView();
    void nothingIsKeptBeforeTheFirstRegs();
    void aNewGameBeginsAtTheNextRegs_data();
    void aNewGameBeginsAtTheNextRegs();
    void aWriteThatFailsIsSaidInTheTitleAndTheGameGoesOn();
    void aRenameWhileALineWaitsIsKept();
    void resumeRestoresStageAndEveryField_data();
    void resumeRestoresStageAndEveryField();
    void anUnfinishedActionStands();

private:
    ScratchHome m_dir;
};

// Plays the whole game and then reads back the calls the journal noted. The send counts taken at
// each call show where the lines fell: none between the end of one action and the commit of the
// next, some between a commit and its own end.
void TestGameRecording::keepsEachOutcomeBeforeItsFirstLine()
{
    RecordedConsole w;
    QVERIFY(playEveryAction(w));
    const QList<WatchedJournal::Call> &calls = w.journal.calls;
    // Every commit is followed by its end, with no other commit between;
    // the room heard nothing of the action before its commit.
    qsizetype lastEnd = 0;
    int commits = 0;
    for (qsizetype i = 0; i < calls.size(); ++i) {
        if (calls[i].what != "commit")
            continue;
        ++commits;
        // The end has to be the very next call, so a view saved in the middle of an action would
        // fail here too.
        QVERIFY2(i + 1 < calls.size() && calls[i + 1].what == "end", qPrintable(QString::number(i)));
        // lastEnd starts at 0, so the first commit must also come before the first line sent. If
        // an action sent one line ahead of its commit, the count here would be one higher than at
        // the previous end.
        QCOMPARE(calls[i].sendsBefore, lastEnd);
        // Setting the alert amount or the delay may say nothing in the room, so for these two the
        // count is allowed to stay the same.
        QVERIFY2(calls[i + 1].sendsBefore > calls[i].sendsBefore || calls[i].kind == Kind::AlertAmountSet
                     || calls[i].kind == Kind::DelaySet,
                 "an action that says something ends after its lines");
        lastEnd = calls[i + 1].sendsBefore;
    }
    // No line may follow the end of the last action either.
    QCOMPARE(lastEnd, w.sends().size());
    // Three actions lead up to play, six are presses of PIGS, two change settings, and skip, door
    // prize, re-register and removal make up the other four.
    QCOMPARE(commits, 15);
    // Gives the index of the first call of that name, or the size of the list if there is none. A
    // journal that was never begun would thus give the larger number and fail the comparison
    // below.
    const auto firstOf = [&](const QString &what) {
        return std::find_if(calls.begin(), calls.end(), [&](const auto &c) { return c.what == what; }) - calls.begin();
    };
    QVERIFY(firstOf("begin") < firstOf("commit"));
    QVERIFY(!w.journal.actionOpen());
    // There is one flag per event, set when its action has ended, so a single false would mean an
    // action left open.
    const QList<bool> ended = w.journal.games().constFirst().eventEnded;
    QVERIFY(!ended.contains(false));
}

void TestGameRecording::eventsTellWhatHappened_data()
{
    // The index is the event's place in the journal after playEveryAction. Types and order of the
    // columns must match what the row helper streams in, which is why the kind is passed as an
    // int.
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("player");
    QTest::addColumn<int>("pigOne");
    QTest::addColumn<int>("pigTwo");
    QTest::addColumn<qint64>("points");
    QTest::addColumn<qint64>("rollTotal");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<bool>("alert");
    QTest::addColumn<QString>("detail");

    auto row = [](const char *name, int index, Kind kind, const QString &player, int one, int two, qint64 points,
                  qint64 roll, qint64 total, bool alert = false, const QString &detail = {}) {
        QTest::newRow(name) << index << int(kind) << player << one << two << points << roll << total << alert << detail;
    };
    // Pigs of -1 mean that the event has no throw. The total is 2 here with two players
    // registered, while in the rows of play it is the player's saved score.
    row("registration", 0, Kind::Registration, "", -1, -1, 0, 0, 2);
    row("close", 1, Kind::RegistrationClosed, "", -1, -1, 0, 0, 0);
    row("odds", 2, Kind::OddsChosen, "Al", -1, -1, 0, 0, 0, false, "Easy");
    row("no choice", 3, Kind::RePrompt, "Al", -1, -1, 0, 0, 0);
    // A throw adds to the roll total and leaves the saved total alone. The pass in the next row
    // moves the 20 over: points 20, roll total back to 0, total 20.
    row("throw", 4, Kind::Throw, "Al", 1, 1, 20, 20, 0);
    row("pass", 5, Kind::Pass, "Al", -1, -1, 20, 0, 20);
    row("pig out", 6, Kind::PigOut, "Bo", 0, 5, 0, 0, 0);
    row("alert amount", 7, Kind::AlertAmountSet, "", -1, -1, 0, 0, 0, false, "50");
    row("delay", 8, Kind::DelaySet, "", -1, -1, 0, 0, 0, false, "2");
    row("second throw", 9, Kind::Throw, "Al", 3, 3, 40, 40, 20);
    // The pass saves 40 on top of 20. The total of 60 has reached the amount of 50, so this is the
    // one row that expects the alert.
    row("alert", 10, Kind::Pass, "Al", -1, -1, 40, 0, 60, true);
    row("skip", 11, Kind::Skip, "Bo", -1, -1, 0, 0, 0);
    row("door prize", 12, Kind::DoorPrizeDraw, "Bo", -1, -1, 0, 0, 0);
    row("re-register", 13, Kind::ReRegister, "Bo", -1, -1, 0, 0, 0);
    row("removal", 14, Kind::Removal, "Bo", -1, -1, 0, 0, 0);
}

void TestGameRecording::eventsTellWhatHappened()
{
    QFETCH(int, index);
    RecordedConsole w;
    QVERIFY(playEveryAction(w));
    const QList<JournalEvent> &events = w.journal.games().constFirst().events;
    // The size is checked before the event is taken, since at() must not be given an index past
    // the end.
    QCOMPARE(events.size(), 15);
    const JournalEvent &e = events.at(index);
    QTEST(int(e.kind), "kind");
    QTEST(e.player, "player");
    QTEST(e.pigOne, "pigOne");
    QTEST(e.pigTwo, "pigTwo");
    QTEST(e.points, "points");
    QTEST(e.rollTotal, "rollTotal");
    QTEST(e.total, "total");
    QTEST(e.raisedAlert, "alert");
    QTEST(e.detail, "detail");
    // The time differs from run to run, so it is merely checked to be set.
    QVERIFY(e.time.isValid());
}

// Compares three views of one game, those of the listener, the journal and the window, and then
// follows the winner through a second console and through closing the first.
void TestGameRecording::listenersHearWhatIsKept()
{
    RecordedConsole w;
    QVERIFY(playEveryAction(w));
    const MemoryJournal::Game &game = w.journal.games().constFirst();
    QCOMPARE(w.listener.begun, 1);
    QCOMPARE(w.listener.events.size(), game.events.size());
    for (qsizetype i = 0; i < game.events.size(); ++i)
        QCOMPARE(withoutTime(w.listener.events.at(i)), withoutTime(game.events.at(i)));
    QCOMPARE(w.listener.states.constLast(), w.window.snapshot());
    QCOMPARE(w.journal.snapshot(), w.window.snapshot());
    QCOMPARE(w.journal.winner(), QStringLiteral("Al"));
    {
        // A console that takes the game up knows who won, for the answers
        // in words.
        ConsoleWorld second;
        second.window.recorder().setJournal(&w.journal);
        second.window.restore(w.journal.snapshot());
        QVERIFY(second.window.game().winner());
        QCOMPARE(second.window.game().winner()->name, "Al");
        QCOMPARE(second.window.game().winner()->total, 60);
        // The journal belongs to the first console, which still has to end the game in it below,
        // so the second lets go of it before it is destroyed.
        second.window.recorder().setJournal(nullptr);
    }

    // An alert was raised: closing the console ends the game with its winner.
    w.window.close();
    QCOMPARE(w.listener.ended, QStringList{"Al"});
    QVERIFY(!w.journal.unendedGame());
}

void TestGameRecording::panelsAndOptionsAreKeptAsTheView()
{
    RecordedConsole w;
    w.registerPlayers({"Al"});
    QVERIFY(w.toRegistration() && w.click("REGSbutton") && w.click("Command7"));
    QVERIFY(w.click("normal"));
    // The odds option is kept as soon as it is clicked, before Command8 confirms it, and it
    // reaches the journal through the view and not as an event.
    QCOMPARE(w.journal.snapshot().odds, GameState::Odds::Normal);
    QVERIFY(w.click("showhelp"));
    QCOMPARE(ConsoleView::fromMap(w.journal.snapshot().view).infoPanel, ConsoleView::InfoPanel::HelpTabs);
    QCOMPARE(ConsoleView::fromMap(w.listener.views.constLast().view).infoPanel, ConsoleView::InfoPanel::HelpTabs);
    QVERIFY(w.click("hideshortcut") && w.click("showextra"));
    QCOMPARE(ConsoleView::fromMap(w.journal.snapshot().view).infoPanel, ConsoleView::InfoPanel::Players);
    QVERIFY(w.click("hideextra"));
    QCOMPARE(ConsoleView::fromMap(w.journal.snapshot().view).infoPanel, ConsoleView::InfoPanel::None);
    // The two events are the press of REGS and the closing of registration. The option and the
    // panels clicked since then have changed the snapshot without adding any.
    QCOMPARE(w.journal.games().constFirst().events.size(), 2);
    // A listing says lines and changes nothing: nothing is kept of it.
    const qsizetype calls = w.journal.calls.size();
    QVERIFY(w.click("showextra") && w.click("Command3"));
    QCOMPARE(w.journal.calls.size(), calls + 1); // the panel only
}

void TestGameRecording::nothingIsKeptBeforeTheFirstRegs()
{
    RecordedConsole w;
    // A panel is opened on purpose before the game exists: such a change would be saved as a view
    // later on, but here there is no game to save it in.
    QVERIFY(w.toRegistration() && w.click("showhelp"));
    QVERIFY(w.journal.games().isEmpty());
    QVERIFY(w.click("REGSbutton"));
    // That one press makes three calls, begin, commit and end, so begin stands third from the end
    // of the list.
    QCOMPARE(w.journal.games().size(), 1);
    // The game begins with the state before the press; the press follows.
    QCOMPARE(w.journal.calls.at(w.journal.calls.size() - 3).what, QStringLiteral("begin"));
    // A console closed before any alert leaves its game to be resumed.
    w.window.close();
    QVERIFY(w.journal.unendedGame());
    QVERIFY(w.listener.ended.isEmpty());
}

void TestGameRecording::aNewGameBeginsAtTheNextRegs_data()
{
    // The second row takes the journal away, to show that the listeners are told of games
    // beginning and ending whether or not anything is kept.
    QTest::addColumn<bool>("kept");
    QTest::newRow("kept in a journal") << true;
    QTest::newRow("nothing kept") << false;
}

void TestGameRecording::aNewGameBeginsAtTheNextRegs()
{
    QFETCH(bool, kept);
    RecordedConsole w;
    if (!kept)
        w.window.recorder().setJournal(nullptr);
    w.registerPlayers({"Al", "Bo"});
    QVERIFY(w.toGameplay());
    QCOMPARE(w.listener.begun, 1);
    w.window.startNewGame();
    // No alert was raised, so the game ends with an empty name for the winner.
    QCOMPARE(w.listener.ended, QStringList{QString()});
    QVERIFY(w.toRegistration() && w.click("REGSbutton"));
    QCOMPARE(w.listener.begun, 2);
    // The second game begins from the start, not where the first ended.
    QCOMPARE(w.listener.events.constLast().kind, Kind::Registration);
    // The players stay registered across the new game. What starts afresh is the game itself,
    // whose first event is a registration again.
    QCOMPARE(w.listener.states.constLast().players, (QStringList{"Al", "Bo"}));
    if (kept) {
        QCOMPARE(w.journal.games().size(), 2);
        QVERIFY(w.journal.hasGame());
        QCOMPARE(w.journal.games().constLast().events.size(), 1);
    }
}

void TestGameRecording::aWriteThatFailsIsSaidInTheTitleAndTheGameGoesOn()
{
    RecordedConsole w;
    w.registerPlayers({"Al", "Bo"});
    QVERIFY(w.toGameplay());
    const QString title = w.window.windowTitle();
    // From here on the journal refuses its writes. The title was taken beforehand, so the text
    // added to it can be told apart and its later removal checked.
    w.journal.setFailing(true);
    QVERIFY(w.press());
    QVERIFY2(w.window.windowTitle().startsWith(title + " - "), qPrintable(w.window.windowTitle()));
    QVERIFY(w.window.windowTitle().contains(w.journal.lastError()));
    QCOMPARE(w.window.game().state().roundCounter, 2); // the press went on
    w.journal.setFailing(false);
    // The first write that succeeds clears the message. As each commit carries the whole state, it
    // also makes up for the outcome that was lost, and the snapshots agree again.
    QVERIFY(w.press());
    QCOMPARE(w.window.windowTitle(), title);
    QCOMPARE(w.journal.snapshot(), w.window.snapshot());
}

void TestGameRecording::aRenameWhileALineWaitsIsKept()
{
    // Declared before the console because the waiter refers to it. It stays empty during
    // registration and the way to gameplay, so the waits there do nothing.
    std::function<void()> duringWait;
    RecordedConsole w([&](int) {
        // The function is emptied before it runs, so the rename happens once, even if further
        // lines wait during the same press.
        if (duringWait)
            std::exchange(duringWait, {})();
    });
    w.registerPlayers({"Al", "Bo"});
    QVERIFY(w.toGameplay());
    duringWait = [&] { w.link.fireRename("Bo", "Bob"); };
    QVERIFY(w.press());
    // Being empty again proves that a line did wait and that the rename came in the middle of the
    // press. Without this check the test could pass with no rename at all.
    QVERIFY(!duringWait);
    QCOMPARE(w.window.game().roster().plyrlist(), QStringList({"Al", "Bob"}));
    QCOMPARE(w.journal.snapshot().players, QStringList({"Al", "Bob"}));
    // Listeners hear of the new name through a view change, not through an event of its own.
    QCOMPARE(w.listener.views.constLast().players, QStringList({"Al", "Bob"}));
}

namespace {

// A console that keeps its game in a file, as the program does.
struct FiledConsole : ConsoleWorld
{
    explicit FiledConsole(const QString &path)
        : journal(std::make_unique<SqliteJournal>())
    {
        // A constructor cannot use QVERIFY to stop the test, so the result is stored for the test
        // to check.
        opened = journal->open(path);
        window.recorder().setJournal(journal.get());
    }
    // This body runs before the members are destroyed, so the recorder lets go of the journal
    // while it still exists. The window, part of the base, outlives it.
    ~FiledConsole() { window.recorder().setJournal(nullptr); }

    // The file is let go, as by a console that has stopped.
    void closeJournal()
    {
        // The recorder is detached first, so that it never points to a deleted journal. The
        // console can still be played afterwards, but nothing more is kept.
        window.recorder().setJournal(nullptr);
        journal.reset();
    }

    std::unique_ptr<SqliteJournal> journal;
    bool opened = false;
};

// The stages stand in the order of play, and playTo passes through each one before the one it is
// asked for. Info names the panel to open, with HelpText being a page reached from the HelpTabs.
enum class Stage { Start, Registration, Odds, Gameplay };
enum class Info { None, HelpTabs, HelpText, Players };

// Plays up to the stage with something in every field: players, scores, a
// turn under way, a door prize drawn, the settings changed.
bool playTo(ConsoleWorld &w, Stage stage)
{
    // The settings are changed before anything else, so that even the start stage has values other
    // than the defaults to restore.
    auto *alert = w.find<QLineEdit>("ALERTset");
    alert->setText("75");
    Q_EMIT alert->editingFinished();
    bool ok = w.stepSliderRight() && w.stepSliderRight();
    if (stage == Stage::Start)
        return ok;
    w.registerPlayers({"Cy", "Al", "Bo"});
    ok = ok && w.toRegistration() && w.click("REGSbutton");
    w.random.append({0.5});
    // The players panel is opened for the draw and closed again, so that openPanels starts with no
    // panel open whatever the stage.
    ok = ok && w.click("showextra") && w.click("DPdraw") && w.click("hideextra");
    if (stage == Stage::Registration)
        return ok;
    ok = ok && w.click("Command7") && w.click("normal");
    if (stage == Stage::Odds)
        return ok;
    ok = ok && w.click("Command8") && w.click("PIGSbutton");
    w.espToHost("Al", GameTexts::kRollTag);
    // Normal odds: two shuffles of a hundred slots each.
    w.random.append(QList<double>(200, 0.99));
    ok = ok && w.click("PIGSbutton");
    w.espToHost("Al", GameTexts::kPassTag);
    ok = ok && w.click("PIGSbutton");
    // Bo throws and does not pass, so the game is left in the middle of his turn.
    w.espToHost("Bo", GameTexts::kRollTag);
    w.random.append(QList<double>(200, 0.3));
    return ok && w.click("PIGSbutton");
}

bool openPanels(ConsoleWorld &w, Info info, bool fixes)
{
    bool ok = true;
    if (info == Info::HelpTabs || info == Info::HelpText)
        ok = w.click("showhelp");
    // The help page can be picked once showhelp has opened the tabs, hence the two clicks in this
    // order.
    if (info == Info::HelpText)
        ok = ok && w.click("helptab_2");
    if (info == Info::Players)
        ok = w.click("showextra");
    if (fixes)
        ok = ok && w.click("showfix");
    return ok;
}

// The next press the host would make in the stage, with what it needs.
bool nextPress(ConsoleWorld &w, Stage stage)
{
    switch (stage) {
    case Stage::Start:
        return w.click("START");
    case Stage::Registration:
        return w.click("REGSbutton");
    case Stage::Odds:
        return w.click("Command8");
    case Stage::Gameplay:
        // Both consoles are given the same values, so any difference in the outcome comes from the
        // restored state and not from chance.
        w.random.append(QList<double>(200, 0.7));
        return w.click("PIGSbutton");
    }
    return false;
}

} // namespace

void TestGameRecording::resumeRestoresStageAndEveryField_data()
{
    QTest::addColumn<Stage>("stage");
    QTest::addColumn<Info>("info");
    QTest::addColumn<bool>("fixes");
    const std::pair<Stage, const char *> stages[] = {{Stage::Start, "start"},
                                                     {Stage::Registration, "registration"},
                                                     {Stage::Odds, "odds"},
                                                     {Stage::Gameplay, "gameplay"}};
    const std::pair<Info, const char *> infos[] = {{Info::None, "no panel"},
                                                   {Info::HelpTabs, "help tabs"},
                                                   {Info::HelpText, "help text"},
                                                   {Info::Players, "players"}};
    // Four stages with four panels give 16 rows, and gameplay adds the same four with the fixes
    // open, 20 in all.
    for (const auto &[stage, stageName] : stages) {
        for (const auto &[info, infoName] : infos) {
            // The fixes appear with the first press of PIGS.
            for (bool fixes : stage == Stage::Gameplay ? QList<bool>{false, true} : QList<bool>{false}) {
                const QByteArray name = QByteArray(stageName) + ", " + infoName + (fixes ? ", fixes open" : "");
                QTest::newRow(name.constData()) << stage << info << fixes;
            }
        }
    }
}

// One console plays to the stage and lets its file go, and a second is restored from what the file
// holds. They are compared three ways: by snapshot, by what the host sees, and by what the next
// press says and does.
void TestGameRecording::resumeRestoresStageAndEveryField()
{
    QFETCH(Stage, stage);
    QFETCH(Info, info);
    QFETCH(bool, fixes);
    QTemporaryDir dir;
    const QString path = dir.filePath("games.sqlite");

    FiledConsole first(path);
    QVERIFY(first.opened);
    QVERIFY(playTo(first, stage));
    QVERIFY(openPanels(first, info, fixes));
    // Both records are taken while the first console stands at the stage, before its journal is
    // closed and before the next press changes it.
    const GameState shown = first.window.snapshot();
    const QStringList seen = seenOn(first);
    first.closeJournal();

    SqliteJournal journal;
    QVERIFY(journal.open(path));
    std::optional<JournalGame> open = journal.unendedGame();
    // A game begins with the first press of REGS.
    QCOMPARE(open.has_value(), stage != Stage::Start);
    // At the start stage the file holds no game, so the state taken from the window is restored
    // instead and the rest of the test still applies.
    const GameState kept = open ? open->snapshot : shown;
    QCOMPARE(kept, shown);
    // Each action was played to its end, so none may be reported as cut off.
    QVERIFY(!open || !open->unfinished);

    ConsoleWorld second;
    second.window.restore(kept);
    QCOMPARE(second.window.snapshot(), shown);
    QCOMPARE(seenOn(second), seen);
    // Nothing is said on resume.
    QVERIFY(second.sends().isEmpty());

    // The next press goes on from where the first console stood.
    first.forgetSends();
    // The chat text is not part of the snapshot. The second console gets a copy, so that both
    // presses read the same choices from the players.
    second.link.setChatText(first.chat.chatTextBytes());
    QVERIFY(nextPress(first, stage));
    QVERIFY(nextPress(second, stage));
    QCOMPARE(second.sends(), first.sends());
    QCOMPARE(second.window.snapshot(), first.window.snapshot());
}

void TestGameRecording::anUnfinishedActionStands()
{
    // The console stops in the middle of a throw's lines: its outcome was
    // kept, its end never was.
    class CutJournal : public SqliteJournal
    {
    public:
        // Once cut, it answers true without passing the call on. The console carries on as if all
        // were well, while the file never learns that the action ended.
        bool endAction() override { return cut ? true : SqliteJournal::endAction(); }
        bool cut = false;
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("games.sqlite");
    GameState after;
    QStringList heard;
    QByteArray chat;
    {
        ConsoleWorld w;
        CutJournal journal;
        QVERIFY(journal.open(path));
        w.window.recorder().setJournal(&journal);
        w.registerPlayers({"Al", "Bo"});
        QVERIFY(w.toGameplay());
        w.espToHost("Al", GameTexts::kRollTag);
        w.random.appendEasyThrow(2, 2);
        // Set after the way to gameplay, so the earlier actions are ended properly and the throw
        // alone is left open.
        journal.cut = true;
        w.forgetSends();
        QVERIFY(w.click("PIGSbutton"));
        heard = w.sends();
        after = w.window.snapshot();
        chat = w.chat.chatTextBytes();
        // The journal is declared after the console and so is destroyed first; the recorder has to
        // let go of it before that. Leaving the block then frees the file for the next journal.
        w.window.recorder().setJournal(nullptr);
    }
    SqliteJournal journal;
    QVERIFY(journal.open(path));
    const std::optional<JournalGame> open = journal.unendedGame();
    QVERIFY(open && open->unfinished);
    QCOMPARE(open->unfinished->kind, JournalEvent::Kind::Throw);
    // The snapshot already includes the throw, although its action never ended, because the
    // outcome was committed ahead of the lines.
    QCOMPARE(open->snapshot, after);
    // The journal is told which game goes on before the recorder gets it, so that the next press
    // is kept in that same game.
    QVERIFY(journal.resumeGame(open->id));

    ConsoleWorld w;
    w.window.recorder().setJournal(&journal);
    w.window.restore(open->snapshot);
    QVERIFY(w.sends().isEmpty());
    // The next press makes the next throw: the one the room heard stands.
    w.link.setChatText(chat);
    w.random.appendEasyThrow(4, 4);
    QVERIFY(w.click("PIGSbutton"));
    // One throw was queued and none is left, so the press made exactly one new throw and did not
    // repeat the one that was cut off.
    QCOMPARE(w.random.left(), 0);
    QCOMPARE(w.window.game().state().roundCounter, after.roundCounter + 1);
    // A Double Trotter (20) kept, then a Double Leaner (60).
    QCOMPARE(w.window.game().state().rollTotal, 80);
    // The sum spoken in the room counts the kept throw as well: 20 from before the stop and 60
    // from the new one.
    QVERIFY(w.sends().contains("SAY Al can save 80 Points by Passing the pigs."));
    w.window.recorder().setJournal(nullptr);
}

QTEST_MAIN(TestGameRecording)
#include "tst_gamerecording.moc"
