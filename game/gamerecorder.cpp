/*
 * Carries each host action from its decision to its record. run holds the room's lines, lets the
 * decide callback change the game, and has describe turn the states before and after into at most
 * one journal event. The event goes to the journal, then to the listeners, and only then are the
 * lines released; a change that makes no event goes through keepView instead. m_last is the state
 * last handed on, against which viewChanged and the settings are compared, and m_running keeps a
 * nested call from starting a second action. Every journal write made here passes through report,
 * which tells the problem handler.
 */
#include "gamerecorder.h"

#include "actionhold.h"
#include "game.h"
#include "gamelistener.h"

namespace {

// Keeps nothing and never fails: the game as it plays without a record.
class NullJournal : public GameJournal
{
public:
    bool isPersistent() const override { return false; }
    QString lastError() const override { return {}; }
    std::optional<JournalGame> unendedGame() override { return std::nullopt; }
    bool resumeGame(qint64) override { return false; }
    // Counts as success although hasGame stays false: a false here would make report announce a
    // problem when the host merely keeps no record.
    bool beginGame(const GameState &) override { return true; }
    bool hasGame() const override { return false; }
    qint64 gameId() const override { return 0; }
    QString winner() const override { return {}; }
    bool endGame(qint64) override { return true; }
    bool commitOutcome(const GameState &, const JournalEvent &) override { return true; }
    bool endAction() override { return true; }
    bool saveView(const GameState &) override { return true; }
};

bool isSetting(GameRecorder::Action action)
{
    return action == GameRecorder::Action::AlertAmount || action == GameRecorder::Action::Delay;
}

} // namespace

// m_journal takes its pointer from m_nullJournal, so the header must go on declaring m_nullJournal
// first. From here on m_journal is never null, and the other methods use it untested.
GameRecorder::GameRecorder(Game &game, ActionHold &hold)
    : m_game(game)
    , m_hold(hold)
    , m_nullJournal(std::make_unique<NullJournal>())
    , m_journal(m_nullJournal.get())
{}

GameRecorder::~GameRecorder() = default;

void GameRecorder::setJournal(GameJournal *journal)
{
    m_journal = journal ? journal : m_nullJournal.get();
}

void GameRecorder::addListener(GameListener *listener)
{
    // A listener added twice would hear each event twice. The list holds bare pointers and has no
    // removal, so a listener must stay alive as long as the recorder may call it.
    if (listener && !m_listeners.contains(listener))
        m_listeners.append(listener);
}

GameState GameRecorder::snapshot() const
{
    return m_game.state();
}

void GameRecorder::restoreGame(const GameState &snapshot)
{
    GameState g = snapshot;
    // A state kept without its marker line: it is the marker of the round
    // for the current player.
    if (g.roundCounter > 0 && g.marker == GameState().marker)
        g.marker = Game::markerLine(g.roundCounter, g.currentName);
    m_game.restore(g);
    // The winner's total is what it is now: the total that won is not kept.
    if (const QString winner = m_journal->winner(); !winner.isEmpty())
        m_game.setWinner(PlainWords::Winner{winner, g.scoreAt(g.indexOf(winner))});
    // The restored state counts as already handed on, so a later viewChanged writes nothing until
    // the game differs from it.
    m_last = g;
    // A resumed game has begun already; without this the next press of REGS would begin another in
    // the journal.
    m_gameBegun = true;
}

void GameRecorder::run(Action action, const std::function<void()> &decide, const QString &player)
{
    // A nested call starts no event of its own. What its decide changes is part of the outer
    // action's outcome if it comes before the snapshot below, and is otherwise left to the
    // viewChanged at the end.
    if (m_running) {
        // A setting moved while an action runs is kept once it has ended.
        if (action == Action::AlertAmount)
            m_alertPending = true;
        else if (action == Action::Delay)
            m_delayPending = true;
        else if (decide)
            decide();
        return;
    }
    m_running = true;
    // A setting's new value may be in the game before run is called, and a fresh snapshot would
    // then equal the one taken after. Against m_last the change shows: delay 1 there and 5
    // afterwards makes a DelaySet event.
    const GameState before = isSetting(action) ? m_last : snapshot();
    // The game begins with the state before the press, so the journal and the listeners learn of
    // the new game before they get its first registration.
    if (action == Action::Registration && !m_gameBegun) {
        m_gameBegun = true;
        report(m_journal->beginGame(before));
        for (GameListener *listener : std::as_const(m_listeners))
            listener->gameBegun(before);
    }
    m_hold.hold();
    if (decide)
        decide();
    const GameState after = snapshot();
    // Held lines are counted before the release, because for some actions they are the only sign
    // that the press did something.
    const std::optional<JournalEvent> event = describe(action, before, after, player, m_hold.heldCount() > 0);
    bool committed = false;
    if (event) {
        committed = m_journal->commitOutcome(after, *event);
        // The listeners are told whether or not the write succeeded: a failing journal does not
        // stop the game or its reports.
        report(committed);
        for (GameListener *listener : std::as_const(m_listeners))
            listener->actionCommitted(after, *event);
    } else if (after != before) {
        // Kept here because m_last is about to take this state, after which viewChanged could no
        // longer see the change.
        keepView(after);
    }
    // Set from the snapshot taken before the release, so that the viewChanged below finds whatever
    // changed while the lines went out.
    m_last = after;
    m_hold.release();
    // An outcome that was not written has no action in the journal to end.
    if (committed)
        report(m_journal->endAction());
    // Must come before viewChanged, which returns at once while an action runs.
    m_running = false;
    // The room may have renamed somebody while a line waited its delay.
    viewChanged();
    settleSettings();
}

void GameRecorder::settleSettings()
{
    if (m_alertPending) {
        // Cleared before the run, which itself ends in settleSettings and would otherwise repeat
        // without end. With both flags set, the run for the alert amount also settles the delay,
        // and the test below then finds nothing.
        m_alertPending = false;
        run(Action::AlertAmount, {});
    }
    if (m_delayPending) {
        m_delayPending = false;
        run(Action::Delay, {});
    }
}

void GameRecorder::viewChanged()
{
    if (m_running)
        return;
    const GameState after = snapshot();
    if (after == m_last)
        return;
    // Updated before the listeners hear of it, so one that calls viewChanged in turn finds no
    // difference and the calls do not recurse.
    m_last = after;
    keepView(after);
}

void GameRecorder::keepView(const GameState &after)
{
    report(m_journal->saveView(after));
    for (GameListener *listener : std::as_const(m_listeners))
        listener->viewChanged(after);
}

std::optional<JournalEvent> GameRecorder::describe(Action action, const GameState &before, const GameState &after,
                                                   const QString &player, bool saidAnything) const
{
    JournalEvent e;
    e.rollTotal = after.rollTotal;
    // Whose turn the action was taken in, and that player's total after it.
    auto turnOf = [&] {
        // The action may itself move the turn on, so the player comes from before, while the total
        // is read from after at that same index.
        e.player = before.currentName;
        e.total = after.scoreAt(before.currentPlayer);
    };
    switch (action) {
    case Action::Registration:
        e.kind = JournalEvent::Kind::Registration;
        // Here total is the length of the roster, not a score.
        e.total = after.totalPlayers;
        return e;
    case Action::CloseRegistration:
        e.kind = JournalEvent::Kind::RegistrationClosed;
        return e;
    case Action::StartGame:
        e.kind = JournalEvent::Kind::OddsChosen;
        // Read from after, since before the first turn currentPlayer is -1 and there is no player
        // to name.
        e.player = after.currentName;
        e.total = after.scoreAt(after.currentPlayer);
        e.detail = after.odds == GameState::Odds::Easy ? QStringLiteral("Easy")
            : after.odds == GameState::Odds::Normal    ? QStringLiteral("Normal")
                                                       : QString();
        return e;
    case Action::PlayStep:
        turnOf();
        switch (after.playState) {
        case GameState::PlayState::NoChoiceYet:
            e.kind = JournalEvent::Kind::RePrompt;
            return e;
        case GameState::PlayState::Rolled:
            // With neither odds option selected the press throws nothing
            // and says nothing.
            if (!saidAnything)
                return std::nullopt;
            e.kind = JournalEvent::Kind::Throw;
            e.pigOne = after.pigOne;
            e.pigTwo = after.pigTwo;
            // The growth of the running roll, so a bonus is included: 15 before and 35 after make
            // 20 points.
            e.points = after.rollTotal - before.rollTotal;
            return e;
        case GameState::PlayState::PiggedOut:
            e.kind = JournalEvent::Kind::PigOut;
            e.pigOne = after.pigOne;
            e.pigTwo = after.pigTwo;
            return e;
        case GameState::PlayState::Passed:
            e.kind = JournalEvent::Kind::Pass;
            // The points banked are the roll as it stood before the pass, and lastBankTotal
            // replaces the total set by turnOf. A roll of 20 on a total of 100 gives points 20 and
            // total 120.
            e.points = before.rollTotal;
            e.total = after.lastBankTotal;
            e.raisedAlert = Game::reachesAlert(after.lastBankTotal, after.alertAmount);
            return e;
        }
        return std::nullopt;
    case Action::Skip:
        turnOf();
        e.kind = JournalEvent::Kind::Skip;
        return e;
    case Action::Removal:
        if (!saidAnything)
            return std::nullopt;
        e.kind = JournalEvent::Kind::Removal;
        e.player = player;
        return e;
    case Action::ReRegister:
        if (!saidAnything)
            return std::nullopt;
        e.kind = JournalEvent::Kind::ReRegister;
        e.player = player;
        return e;
    case Action::DoorPrizeDraw:
        e.kind = JournalEvent::Kind::DoorPrizeDraw;
        // Winners are listed in the order drawn, so a longer list has the new one last. A draw
        // that adds nobody is still recorded, without a player.
        if (after.doorPrizeWinners.size() > before.doorPrizeWinners.size())
            e.player = after.doorPrizeWinners.constLast();
        return e;
    case Action::AlertAmount:
        // Compared as typed text, so "100" changed to "100 " counts as a change.
        if (after.alertAmount == before.alertAmount)
            return std::nullopt;
        e.kind = JournalEvent::Kind::AlertAmountSet;
        e.detail = after.alertAmount;
        return e;
    case Action::Delay:
        if (after.delay == before.delay)
            return std::nullopt;
        e.kind = JournalEvent::Kind::DelaySet;
        e.detail = QString::number(after.delay);
        return e;
    }
    return std::nullopt;
}

void GameRecorder::report(bool written)
{
    // The handler hears of each failure, but of success only once, at the first write that works
    // after a failure; its empty text then withdraws the problem.
    if (written) {
        if (m_failing) {
            m_failing = false;
            if (m_onProblem)
                m_onProblem(QString());
        }
        return;
    }
    m_failing = true;
    if (m_onProblem)
        m_onProblem(m_journal->lastError());
}

void GameRecorder::closeConsole()
{
    const bool ends = m_journal->hasGame() && !m_journal->winner().isEmpty();
    // Read, like the test above, before the journal closes, because afterwards it may no longer
    // know the game or its winner.
    const QString winner = m_journal->winner();
    report(m_journal->closeConsole());
    if (ends) {
        for (GameListener *listener : std::as_const(m_listeners))
            listener->gameEnded(winner);
    }
}

void GameRecorder::endGame()
{
    // A game can be under way without being kept. m_gameBegun then stands for it, so the listeners
    // still hear its end, with an empty winner under the null journal.
    const bool kept = m_journal->hasGame();
    if (!kept && !m_gameBegun)
        return;
    const QString winner = m_journal->winner();
    if (kept)
        report(m_journal->endGame(m_journal->gameId()));
    // The next press of REGS begins the next game, in the journal and for
    // whoever listens, also when nothing is kept.
    m_gameBegun = false;
    for (GameListener *listener : std::as_const(m_listeners))
        listener->gameEnded(winner);
}
