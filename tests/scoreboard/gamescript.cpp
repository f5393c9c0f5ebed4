/*
 * Plays a game from short text steps: run() cuts the script at semicolons, and step() reads the
 * verb, changes the one GameState and fills in a JournalEvent. The state is moved first and the
 * event committed last, so the listener sees the board as it stands after the action. After a turn
 * ends the state thus already names the next player, while the event names the one who acted. The
 * exception is rename, which reports a changed view and no event.
 */
#include "gamescript.h"

#include <cmath>

using namespace Qt::StringLiterals;

// Stops at the first step that fails; the steps before it stay applied. The failed step is handed
// back untrimmed, and bad is left alone on success.
bool GameScript::run(const QString &steps, QString *bad)
{
    for (const QString &s : steps.split(u';', Qt::SkipEmptyParts)) {
        if (!step(s.trimmed())) {
            if (bad)
                *bad = s;
            return false;
        }
    }
    return true;
}

void GameScript::commit(const JournalEvent &event)
{
    m_listener.actionCommitted(m_state, event);
}

void GameScript::prompt()
{
    // Counts prompts rather than rounds of the table: a roll, a reprompt and a change of player
    // each add one.
    ++m_state.roundCounter;
}

void GameScript::nextPlayer()
{
    qint64 next = m_state.currentPlayer + 1;
    if (next > m_state.totalPlayers - 1)
        next = 0;
    m_state.currentPlayer = next;
    m_state.currentName = m_state.players.value(next);
    m_state.saved = m_state.scores.value(next);
    m_state.rollTotal = 0;
    m_state.choice = GameState::Choice::None;
    prompt();
}

bool GameScript::step(const QString &text)
{
    using Kind = JournalEvent::Kind;
    const QStringList w = text.split(u' ', Qt::SkipEmptyParts);
    if (w.isEmpty())
        return false;
    const QString verb = w.first();
    JournalEvent e;
    // Taken, like cur below, before nextPlayer() can move the turn on. Steps that belong to no
    // player clear it again.
    e.player = m_state.currentName;
    const qsizetype cur = m_state.currentPlayer;
    if (verb == "regs"_L1) {
        if (!m_begun) {
            m_begun = true;
            m_state.stage = GameState::Stage::Registration;
            m_listener.gameBegun(m_state);
        }
        QStringList names = m_state.players;
        for (const QString &n : w.mid(1)) {
            if (!names.contains(n))
                names.append(n);
        }
        // Seats follow the alphabet, not the script: "regs Truffle Hamlet" seats Hamlet first.
        std::sort(names.begin(), names.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        m_state.players = names;
        m_state.totalPlayers = names.size();
        e.kind = Kind::Registration;
        e.player.clear();
    } else if (verb == "close"_L1) {
        m_state.stage = GameState::Stage::Odds;
        m_state.scores = QList<qint64>(m_state.players.size(), 0);
        e.kind = Kind::RegistrationClosed;
        e.player.clear();
    } else if (verb == "odds"_L1 && w.size() == 2) {
        m_state.stage = GameState::Stage::Gameplay;
        m_state.odds = w[1] == "easy"_L1 ? GameState::Odds::Easy : GameState::Odds::Normal;
        nextPlayer();
        e.kind = Kind::OddsChosen;
        e.player = m_state.currentName;
        e.detail = w[1];
    } else if (verb == "roll"_L1 && w.size() == 4) {
        e.kind = Kind::Throw;
        e.points = w[1].toLongLong();
        e.pigOne = w[2].toInt();
        e.pigTwo = w[3].toInt();
        m_pigs.append({e.pigOne, e.pigTwo});
        m_state.pigOne = e.pigOne;
        m_state.pigTwo = e.pigTwo;
        m_state.rollTotal += e.points;
        m_state.playState = GameState::PlayState::Rolled;
        m_state.choice = GameState::Choice::Roll;
        e.rollTotal = m_state.rollTotal;
        // The banked score, which a roll leaves as it was; only a pass adds the running roll to
        // it.
        e.total = m_state.scores.value(cur);
        prompt();
    } else if (verb == "pigout"_L1 && w.size() == 3) {
        e.kind = Kind::PigOut;
        e.pigOne = w[1].toInt();
        e.pigTwo = w[2].toInt();
        m_pigs.append({e.pigOne, e.pigTwo});
        m_state.pigOne = e.pigOne;
        m_state.pigTwo = e.pigTwo;
        m_state.playState = GameState::PlayState::PiggedOut;
        e.total = m_state.scores.value(cur);
        m_totals[e.player].append(e.total);
        nextPlayer();
    } else if (verb == "pass"_L1) {
        e.kind = Kind::Pass;
        e.points = m_state.rollTotal;
        const qint64 total = m_state.scores.value(cur) + m_state.rollTotal;
        m_state.scores[cur] = total;
        m_state.lastBankTotal = total;
        m_state.playState = GameState::PlayState::Passed;
        e.total = total;
        bool ok = false;
        const double amount = m_state.alertAmount.toDouble(&ok);
        // The amount is rounded down, so 30.5 is reached at 30. Text that is not a number raises
        // no alert.
        e.raisedAlert = ok && total >= qint64(std::floor(amount));
        m_totals[e.player].append(total);
        nextPlayer();
    } else if (verb == "reprompt"_L1) {
        e.kind = Kind::RePrompt;
        m_state.playState = GameState::PlayState::NoChoiceYet;
        prompt();
    } else if (verb == "skip"_L1) {
        e.kind = Kind::Skip;
        nextPlayer();
    } else if (verb == "remove"_L1 && w.size() == 2) {
        const qsizetype k = m_state.players.indexOf(w[1]);
        if (k < 0)
            return false;
        e.kind = Kind::Removal;
        e.player = w[1];
        m_state.players.removeAt(k);
        // Before "close" the scores may be shorter than the list of players.
        if (k < m_state.scores.size())
            m_state.scores.removeAt(k);
        m_state.totalPlayers = m_state.players.size();
        if (m_state.stage == GameState::Stage::Gameplay) {
            if (k < cur) {
                --m_state.currentPlayer;
            } else if (k == cur) {
                // Stepping back lets nextPlayer() land on whoever moved into the empty seat. Of A
                // B C with B at 1, the index goes to 0 and then to 1, now C. With C removed it
                // goes to 1, then past the end and round to A.
                --m_state.currentPlayer;
                nextPlayer();
            }
        }
    } else if (verb == "rename"_L1 && w.size() == 3) {
        // The game follows a player's new nick: the seat is renamed and the
        // view told, with no action of its own.
        const qsizetype k = m_state.players.indexOf(w[1]);
        if (k < 0)
            return false;
        m_state.players[k] = w[2];
        if (m_state.currentName == w[1])
            m_state.currentName = w[2];
        if (m_totals.contains(w[1]))
            m_totals.insert(w[2], m_totals.take(w[1]));
        m_listener.viewChanged(m_state);
        return true;
    } else if (verb == "alert"_L1 && w.size() == 2) {
        e.kind = Kind::AlertAmountSet;
        e.player.clear();
        e.detail = w[1];
        m_state.alertAmount = w[1];
    } else {
        // A known verb with the wrong number of words ends here too, with the state untouched.
        return false;
    }
    commit(e);
    return true;
}
