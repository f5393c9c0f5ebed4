/*
 * Runs one hosted game by turning requests from a window into actions on the game, its roster
 * tools or its door prizes. Game moves and chat listings pass through act(), which refuses a
 * second action while one runs; record() wraps the recorder around the action, and viewChanged()
 * tells the recorder after a plain state change. What the game shows comes back through the
 * display overrides and leaves as signals. A private message or a new game that comes mid-action
 * sets a pending flag, which act() handles once the action has ended.
 */
#include "gamehost.h"

#include "chatlink/chatlink.h"

#include <QScopedValueRollback>

// Members are built in the order the class declares them, and later ones use earlier ones: the
// roster model reads the game's roster in its constructor, so the game must exist by then. Keep
// that order when adding fields.
GameHost::GameHost(ChatLink &chat, ChatLogReader &reader, RandomSource &random, QObject *parent)
    : QObject(parent)
    , m_chat(chat)
    , m_hold(chat, *this)
    , m_game(chat, reader, random, m_hold)
    , m_rosterModel(m_game.roster())
    , m_rosterTools(m_game)
    , m_doorPrizes(chat, m_game.state(), random)
    , m_recorder(m_game, m_hold)
{
    m_chat.setDelaySetting(state().delay);
    m_recorder.setProblemHandler([this](const QString &problem) { Q_EMIT storeProblem(problem); });
    // First of the listeners: those after it read the roster's new totals.
    m_recorder.addListener(&m_rosterFollower);
    // The journal and the listeners hear of the renames the game follows.
    m_game.setAfterRename([this] { m_recorder.viewChanged(); });
    m_rosterTools.setLater([this](std::function<void()> effect) { m_hold.later(std::move(effect)); });
    connect(&m_rosterTools, &RosterTools::fixesChanged, this, &GameHost::fixesChanged);
    m_chat.setPrivateMessageHandler([this](const QString &sender, const QString &text) {
        m_game.heardPrivateMessage(sender, text);
        Q_EMIT privateMessage(sender, text);
        heardPrivateMessage();
    });
}

GameHost::~GameHost()
{
    // The chat is only referenced and its handler captures this, so the handler must be dropped
    // before the host goes.
    m_chat.setPrivateMessageHandler({});
}

void GameHost::heardPrivateMessage()
{
    if (!m_game.plainWords())
        return;
    // Nothing re-enters a running action: its lines go out first.
    if (m_running) {
        m_arrivalsPending = true;
        return;
    }
    act([this] { m_game.answerArrivals(); });
}

bool GameHost::act(const std::function<void()> &action)
{
    if (m_running)
        return false;
    {
        // The flag falls at the end of this block, even on an exception, so what follows may start
        // actions of its own.
        const QScopedValueRollback running(m_running, true);
        action();
        // A bank changes a total without a word to the display.
        m_rosterModel.follow();
    }
    // Comes before actionEnded, so listeners to that signal already see the start stage.
    if (m_newGamePending) {
        m_newGamePending = false;
        returnToStart();
    }
    Q_EMIT actionEnded();
    if (m_arrivalsPending) {
        // Cleared before the call, which enters act() again: a flag still set there would make the
        // two call each other without end.
        m_arrivalsPending = false;
        heardPrivateMessage();
    }
    return true;
}

void GameHost::record(GameRecorder::Action kind, const std::function<void()> &decide,
                      const std::function<QString()> &player)
{
    // The player's name is read before run() starts, so a removal is handed over with the name the
    // seat had while still on the roster. A refused action reads nothing.
    act([&] { m_recorder.run(kind, decide, player ? player() : QString()); });
}

void GameHost::viewChanged(const std::function<void()> &change)
{
    act([&] {
        change();
        m_recorder.viewChanged();
    });
}

void GameHost::startHosting()
{
    viewChanged([this] {
        m_game.state().stage = Stage::Registration;
        // Set before the signal, so a listener that asks canCloseRegistration() gets false until
        // registrationsTaken() is called.
        m_registrationsTaken = false;
        Q_EMIT stageChanged();
    });
}

void GameHost::takeRegistrations()
{
    record(GameRecorder::Action::Registration, [this] { m_game.takeRegistrations(); });
}

void GameHost::closeRegistration()
{
    record(GameRecorder::Action::CloseRegistration, [this] {
        // The odds panel shows at once; the room hears the close after.
        m_game.state().stage = Stage::Odds;
        Q_EMIT stageChanged();
        m_game.closeRegistration();
    });
}

void GameHost::chooseOdds(Odds odds)
{
    viewChanged([this, odds] {
        m_game.state().odds = odds;
        Q_EMIT stageChanged();
    });
}

void GameHost::startGame()
{
    record(GameRecorder::Action::StartGame, [this] {
        m_game.state().stage = Stage::Gameplay;
        Q_EMIT stageChanged();
        m_game.startGame();
    });
}

void GameHost::playStep()
{
    record(GameRecorder::Action::PlayStep, [this] { m_game.playStep(); });
}

void GameHost::listPlayers()
{
    // The listings change nothing: a crash in one leaves nothing to keep.
    act([this] { m_rosterTools.listPlayers(); });
}

void GameHost::listScores()
{
    act([this] { m_rosterTools.listScores(); });
}

void GameHost::drawDoorPrize()
{
    record(GameRecorder::Action::DoorPrizeDraw, [this] { m_doorPrizes.draw(); });
}

void GameHost::listDoorPrizeWinners()
{
    act([this] { m_doorPrizes.listWinners(); });
}

void GameHost::openFixes()
{
    // Not run through act(): it touches only the selection, so it works even while an action runs.
    m_rosterTools.fillFixList();
}

void GameHost::selectFix(qsizetype row)
{
    act([this, row] { m_rosterTools.selectFix(row); });
}

void GameHost::clearFixSelection()
{
    m_rosterTools.clearFixSelection();
}

void GameHost::skipTurn()
{
    record(GameRecorder::Action::Skip, [this] { m_rosterTools.skipTurn(); });
}

void GameHost::removeSelected()
{
    record(
        GameRecorder::Action::Removal, [this] { m_rosterTools.removeSelected(); },
        [this] { return m_rosterTools.selectedName(); });
}

void GameHost::reregisterSelected()
{
    record(
        GameRecorder::Action::ReRegister, [this] { m_rosterTools.reregisterSelected(); },
        [this] { return m_rosterTools.selectedName(); });
}

void GameHost::removePlayer(qsizetype k)
{
    // A seat without a player gives an empty name here, and the tools ignore an index outside the
    // roster.
    record(
        GameRecorder::Action::Removal, [this, k] { m_rosterTools.removePlayer(k); },
        [this, k] { return m_game.roster().playerAt(k).value_or(QString()); });
}

void GameHost::setAlertAmount(const QString &typed)
{
    // Only the live state changes here; keepAlertAmount() hands it to the recorder once, not at
    // each keystroke.
    m_game.state().alertAmount = typed;
}

void GameHost::keepAlertAmount()
{
    // A press that comes first keeps the amount with its own outcome.
    if (!m_restoring)
        m_recorder.run(GameRecorder::Action::AlertAmount, {});
}

void GameHost::setDelay(int value, bool keep)
{
    m_game.state().delay = value;
    m_chat.setDelaySetting(value);
    // The state already holds the value, so the action passed is empty. There is no act() here:
    // the delay can change even while an action runs.
    if (keep && !m_restoring)
        m_recorder.run(GameRecorder::Action::Delay, {});
}

void GameHost::setView(const QVariantMap &view)
{
    if (state().view == view)
        return;
    m_game.state().view = view;
    if (!m_restoring)
        m_recorder.viewChanged();
}

void GameHost::restore(const GameState &kept)
{
    // While this is set, listeners that answer settingsChanged by writing the settings back cause
    // no new records.
    const QScopedValueRollback restoring(m_restoring, true);
    m_recorder.restoreGame(kept);
    m_chat.setDelaySetting(kept.delay);
    // A kept game began with a press of REGS.
    m_registrationsTaken = kept.stage >= Stage::Registration;
    m_rosterModel.follow();
    Q_EMIT settingsChanged();
    Q_EMIT stageChanged();
    m_game.showRoll();
    if (kept.fixShown) {
        Q_EMIT pigsShown(kept.pigOne, kept.pigTwo);
        Q_EMIT fixesReached();
    }
}

void GameHost::startNewGame()
{
    if (m_running) {
        m_newGamePending = true;
        return;
    }
    returnToStart();
}

void GameHost::returnToStart()
{
    m_recorder.endGame();
    // An empty roster and no turn, the round numbers and the settings going
    // on.
    const GameState &was = state();
    // Built apart and filled before restore(), because was refers to the live state that the
    // restore replaces.
    GameState fresh;
    fresh.roundCounter = was.roundCounter;
    fresh.alertAmount = was.alertAmount;
    fresh.delay = was.delay;
    fresh.doorPrizeWinners = was.doorPrizeWinners;
    fresh.view = was.view;
    m_game.restore(fresh);
    m_registrationsTaken = false;
    m_rosterModel.follow();
    // The old selection is a row number and means nothing in the emptied roster.
    m_rosterTools.fillFixList();
    m_game.showRoll();
    Q_EMIT returnedToStart();
    Q_EMIT stageChanged();
    m_recorder.viewChanged();
}

void GameHost::closeConsole()
{
    m_chat.closeLink();
    m_recorder.closeConsole();
}

void GameHost::selectPigs(int pigOne, int pigTwo)
{
    Q_EMIT pigsShown(pigOne, pigTwo);
}

void GameHost::fixesInReach()
{
    Q_EMIT fixesReached();
}

void GameHost::registrationsTaken()
{
    m_registrationsTaken = true;
    Q_EMIT stageChanged();
}

void GameHost::showRoll(const QString &playername, const QString &rollTotal, const QString &saved)
{
    Q_EMIT rollShown(playername, rollTotal, saved);
}

void GameHost::showRoster(const QStringList &)
{
    // Read from the roster as it is now: a rename may have come in since the
    // change was made.
    m_rosterModel.follow();
}
