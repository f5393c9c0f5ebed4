/*
 * Keeps the state behind the scoreboard and tells the window when to redraw. Reports of the game's
 * state replace m_snapshot, and followRoster() then hands its players, scores and current player
 * to the standings. Committed actions also feed the course of turns, the registration counts, the
 * pig tallies and the winner, and the chat link's reports go to the standings or the status line.
 * reset() clears what belongs to one game, so gameBegun() and resume() call it before they fill
 * anything in. Signals go out after the state is stored, with changed() last, so a slot reads the
 * finished result.
 */
#include "scoreboardmodel.h"

#include "chatlink/numbertext.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

ScoreboardModel::ScoreboardModel(Clock clock, QObject *parent)
    : QObject(parent)
    , m_clock(std::move(clock))
{
    // The standings start on the model of the reported roster and stay on it until setRoster()
    // gives another.
    m_standings.setRoster(&m_reportedModel);
    setNoteMaker({});
    // The turns played so far stay the player's under the new nick.
    connect(&m_reportedModel, &RosterModel::seatRenamed, this, [this](const QString &from, const QString &to) {
        // A name the course does not hold changes nothing here, so nobody is told.
        if (!m_course.rename(from, to))
            return;
        m_standings.playerChanged(to);
        Q_EMIT courseRenamed();
    });
}

void ScoreboardModel::setRoster(RosterModel *roster)
{
    // Drops the earlier roster's destroyed handler too. Left connected, the end of that roster
    // would pull the standings off the new one.
    if (m_shared)
        disconnect(m_shared, nullptr, this, nullptr);
    m_shared = roster;
    m_standings.setRoster(roster ? roster : &m_reportedModel);
    if (roster) {
        // Gone before the scoreboard: the reports carry it on.
        connect(roster, &QObject::destroyed, this, [this] {
            m_standings.setRoster(&m_reportedModel);
            Q_EMIT changed();
        });
    }
    Q_EMIT changed();
}

QString ScoreboardModel::note(const QString &, bool current, const QString &mark, const QStringList &ofTurn,
                              const QStringList &after) const
{
    QStringList notes;
    // Only the player to play gets the turn's text and ofTurn; for anyone else ofTurn is ignored.
    // With all parts present the note reads "to play, roll 12; ofTurn; mark; after".
    if (current)
        notes << turnText() << ofTurn;
    if (!mark.isEmpty())
        notes.append(mark);
    notes.append(after);
    return notes.join(u"; "_s);
}

void ScoreboardModel::setNoteMaker(StandingsModel::NoteMaker maker)
{
    if (!maker)
        maker = [this](const QString &name, bool current, const QString &mark) { return note(name, current, mark); };
    m_standings.setNoteMaker(std::move(maker));
}

QDateTime ScoreboardModel::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
}

void ScoreboardModel::reset()
{
    // The snapshot, the link state and the standings' roster are left alone: callers must bring in
    // the new game's state themselves.
    m_course.clear();
    m_registrations = {};
    m_promptedAt = {};
    m_promptedAtActionEnd = false;
    m_winner.clear();
    m_ended = false;
    m_normal = {};
    m_easy = {};
}

bool ScoreboardModel::follow(const GameState &after)
{
    // Every marker takes the next round number: the count moved, a player
    // has just been prompted.
    const bool prompted = after.roundCounter != m_snapshot.roundCounter
        || (after.stage == GameState::Stage::Gameplay && m_snapshot.stage != GameState::Stage::Gameplay);
    if (prompted)
        m_promptedAt = now();
    // Replaced only after the comparison above, which needs the state before. followRoster() reads
    // the new one, so it comes last.
    m_snapshot = after;
    followRoster();
    return prompted;
}

void ScoreboardModel::actionEnded()
{
    // The exchange clears the flag, so one prompt moves the time once, and an action that prompted
    // nobody leaves the running time as it is.
    if (!std::exchange(m_promptedAtActionEnd, false) || !m_promptedAt.isValid())
        return;
    m_promptedAt = now();
    m_standings.currentNoteChanged();
    Q_EMIT changed();
}

void ScoreboardModel::followRoster()
{
    const GameState &after = m_snapshot;
    // Shared lists: nothing is copied.
    m_reported.players = after.players;
    m_reported.scores = after.scores;
    m_reportedModel.follow();
    // currentPlayer() reads m_snapshot, so callers must have replaced it by now.
    m_standings.setCurrent(currentPlayer());
    // The roll and the time since the prompt.
    m_standings.currentNoteChanged();
}

void ScoreboardModel::gameBegun(const GameState &start)
{
    reset();
    // Set directly and not through follow(): beginning a game starts no prompt time, and
    // secondsSincePrompt() stays empty until a later state prompts someone.
    m_snapshot = start;
    followRoster();
    m_standings.allChanged();
    Q_EMIT gameStarted();
    Q_EMIT changed();
}

void ScoreboardModel::gameEnded(const QString &winner)
{
    m_ended = true;
    // A winner already found by the alert stays, whatever name comes with the end, so winnerFound
    // is not sent twice for one game.
    if (m_winner.isEmpty() && !winner.isEmpty()) {
        m_winner = winner;
        Q_EMIT winnerFound(m_winner);
    }
    Q_EMIT changed();
}

void ScoreboardModel::resume(const GameState &now, const GameCourse &course, const QString &winner,
                             const Landings &landed)
{
    // Must come first, as it would wipe the course, winner and tallies set below. The winner is
    // taken over without winnerFound, and the tally of the other odds stays at zero.
    reset();
    m_course = course;
    m_winner = winner;
    (now.odds == GameState::Odds::Easy ? m_easy : m_normal) = landed;
    follow(now);
    m_standings.allChanged();
    Q_EMIT gameStarted();
    Q_EMIT pigsLanded();
    Q_EMIT changed();
}

void ScoreboardModel::viewChanged(const GameState &after)
{
    follow(after);
    Q_EMIT changed();
}

void ScoreboardModel::actionCommitted(const GameState &after, const JournalEvent &event)
{
    using Kind = JournalEvent::Kind;
    // Taken before follow() replaces the snapshot, so that a registration can tell who is new.
    // follow() also has to stand left of the || below: on the right, a flag already set would skip
    // it and the state would be missed.
    const QStringList before = m_snapshot.players;
    // The action's lines, its marker among them, go out after this.
    m_promptedAtActionEnd = follow(after) || m_promptedAtActionEnd;
    bool turnOver = false;
    bool landed = false;
    switch (event.kind) {
    case Kind::Registration: {
        // Counts a press even when it adds nobody. With A and B before and A, B and C after, count
        // becomes 3 and newNames holds just C; names from an earlier press are dropped.
        ++m_registrations.scans;
        m_registrations.count = after.players.size();
        const QSet<QString> known(before.begin(), before.end());
        m_registrations.newNames.clear();
        for (const QString &name : after.players) {
            if (!known.contains(name))
                m_registrations.newNames.append(name);
        }
        break;
    }
    case Kind::RegistrationClosed:
        m_course.start(after.players);
        break;
    case Kind::Throw:
    case Kind::PigOut:
    case Kind::Pass: {
        // The codes index an array of six, so if either is out of range neither pig is counted.
        // Two pigs with code 2 add 2 to that entry.
        if (event.pigOne >= 0 && event.pigOne < 6 && event.pigTwo >= 0 && event.pigTwo < 6) {
            Landings &counts = after.odds == GameState::Odds::Easy ? m_easy : m_normal;
            ++counts[std::size_t(event.pigOne)];
            ++counts[std::size_t(event.pigTwo)];
            landed = true;
        }
        // A throw leaves the turn open: its pigs count, but the course gets no entry until a pass
        // or a Pig Out.
        if (event.kind == Kind::Throw)
            break;
        // The total the game now holds for the player, as the console plays
        // with it; the event's own when the roster no longer has the name.
        const int at = m_reportedModel.rowOf(event.player);
        // follow() has already given m_reportedModel these players, so its row also fits
        // after.scores. A negative row means the name is gone.
        const qint64 total = at >= 0 && at < after.scores.size() ? after.scores[at] : event.total;
        if (event.kind == Kind::Pass)
            m_course.addPass(event.player, event.points, total);
        else
            m_course.addPigOut(event.player, total);
        m_standings.playerChanged(event.player);
        turnOver = true;
        break;
    }
    default:
        break;
    }
    // Only the first alert names the winner; later ones in the same game change nothing.
    const bool found = event.raisedAlert && m_winner.isEmpty();
    if (found)
        m_winner = event.player;
    if (turnOver)
        Q_EMIT turnEnded();
    if (landed)
        Q_EMIT pigsLanded();
    if (found)
        Q_EMIT winnerFound(m_winner);
    Q_EMIT changed();
}

void ScoreboardModel::linkStateChanged(const QString &text)
{
    // Belongs to the link and not to a game, so it outlives reset().
    m_linkState = text;
    Q_EMIT changed();
}

void ScoreboardModel::memberJoined(const QString &name)
{
    m_standings.memberJoined(name);
    Q_EMIT changed();
}

void ScoreboardModel::memberLeft(const QString &name)
{
    m_standings.memberLeft(name);
    Q_EMIT changed();
}

void ScoreboardModel::memberAccount(const QString &name, const QString &account)
{
    m_standings.memberAccount(name, account);
    Q_EMIT changed();
}

void ScoreboardModel::memberRenamed(const QString &oldName, const QString &newName)
{
    m_standings.memberRenamed(oldName, newName);
    Q_EMIT changed();
}

QString ScoreboardModel::currentPlayer() const
{
    return inGameplay() ? m_snapshot.currentName : QString();
}

std::optional<qint64> ScoreboardModel::secondsSincePrompt() const
{
    if (!inGameplay() || !m_promptedAt.isValid())
        return std::nullopt;
    // A clock set back since the prompt gives 0 instead of a negative age.
    return std::max<qint64>(0, m_promptedAt.secsTo(now()));
}

std::optional<qint64> ScoreboardModel::alertAmount() const
{
    // Read as the game reads it when it tests a bank.
    const std::optional<double> amount = NumberText::parseAmount(m_snapshot.alertAmount);
    // The limit keeps the conversion to qint64 below within range.
    if (!amount || std::fabs(*amount) > 1e15)
        return std::nullopt;
    // Rounds down, so 99.5 gives 99.
    return qint64(std::floor(*amount));
}

QList<ScoreboardModel::Standing> ScoreboardModel::standings() const
{
    QList<Standing> rows;
    const int n = m_standings.rowCount();
    rows.reserve(n);
    for (int r = 0; r < n; ++r) {
        Standing s;
        s.place = m_standings.placeAt(r);
        s.name = m_standings.nameAt(r);
        s.total = m_standings.totalAt(r);
        // Without an entry in the course, as before registration closes, the turn figures stay at
        // 0.
        if (const GameCourse::Player *p = m_course.player(s.name)) {
            s.turns = p->turns;
            s.pigOuts = p->pigOuts;
            s.bestTurn = p->bestTurn;
        }
        // Without the first test, a row with an empty name would count as current while nobody is
        // to play.
        s.current = !m_standings.current().isEmpty() && s.name == m_standings.current();
        s.mark = m_standings.markAt(r);
        s.account = m_standings.accountOf(s.name);
        rows.append(s);
    }
    return rows;
}

ScoreboardModel::Landings ScoreboardModel::landings(GameState::Odds odds) const
{
    return odds == GameState::Odds::Easy ? m_easy : m_normal;
}

QString ScoreboardModel::ageText(qint64 seconds)
{
    // 59 gives "59 s", 125 gives "2 min 5 s", and 3725 gives "1 h 2 min": from an hour on the
    // seconds are dropped.
    if (seconds < 60)
        return QString::number(seconds) + u" s"_s;
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return QString::number(minutes) + u" min "_s + QString::number(seconds % 60) + u" s"_s;
    return QString::number(minutes / 60) + u" h "_s + QString::number(minutes % 60) + u" min"_s;
}

QString ScoreboardModel::statusLine() const
{
    QStringList parts;
    parts.append(u"Link: "_s + (m_linkState.isEmpty() ? u"no report"_s : m_linkState));
    switch (m_snapshot.stage) {
    case GameState::Stage::Start:
        parts.append(u"Waiting for START"_s);
        break;
    case GameState::Stage::Registration:
        // No press yet is told apart from a press that found nobody, which shows "Registered: 0
        // (nobody new)".
        if (m_registrations.scans == 0) {
            parts.append(u"Registration open: press REGS"_s);
        } else {
            QString text = u"Registered: "_s + QString::number(m_registrations.count);
            if (!m_registrations.newNames.isEmpty())
                text += u" (new: "_s + m_registrations.newNames.join(u", "_s) + u')';
            else
                text += u" (nobody new)"_s;
            parts.append(text);
        }
        break;
    case GameState::Stage::Odds:
        parts.append(QString::number(m_snapshot.players.size())
                     + (m_snapshot.players.size() == 1 ? u" player"_s : u" players"_s) + u"; choosing the odds"_s);
        break;
    case GameState::Stage::Gameplay:
        // Everyone taken out leaves a game with nobody to prompt.
        if (m_snapshot.players.isEmpty())
            parts.append(u"Nobody on the roster: nobody to play"_s);
        else if (currentPlayer().isEmpty())
            parts.append(u"Nobody to play yet"_s);
        else
            parts.append(currentPlayer() + u' ' + turnText());
        break;
    }
    return parts.join(u"   ·   "_s);
}

QString ScoreboardModel::turnText() const
{
    // Shared by statusLine() and note(), so both word the turn alike. A roll of 12 prompted 65
    // seconds ago gives "to play, roll 12, prompted 1 min 5 s ago"; with no prompt time the last
    // part is left out.
    QString text = u"to play, roll "_s + QString::number(runningRoll());
    if (const auto age = secondsSincePrompt())
        text += u", prompted "_s + ageText(*age) + u" ago"_s;
    return text;
}
