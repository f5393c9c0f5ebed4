#include "scoreboardmodel.h"

#include "chatlink/numbertext.h"

#include <QSet>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

const QString ScoreboardModel::kLeftMark = u"left the room — skip or remove?"_s;

ScoreboardModel::ScoreboardModel(Clock clock, QObject *parent)
    : QObject(parent)
    , m_clock(std::move(clock))
{}

QDateTime ScoreboardModel::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
}

void ScoreboardModel::reset()
{
    m_course.clear();
    m_registrations = {};
    m_promptedAt = {};
    m_winner.clear();
    m_ended = false;
    m_normal = {};
    m_easy = {};
}

void ScoreboardModel::follow(const GameState &after)
{
    // Every marker takes the next round number: the count moved, a player
    // has just been prompted.
    if (after.roundCounter != m_snapshot.roundCounter
        || (after.stage == GameState::Stage::Gameplay && m_snapshot.stage != GameState::Stage::Gameplay))
        m_promptedAt = now();
    m_snapshot = after;
}

void ScoreboardModel::gameBegun(const GameState &start)
{
    reset();
    m_snapshot = start;
    Q_EMIT gameStarted();
    Q_EMIT changed();
}

void ScoreboardModel::gameEnded(const QString &winner)
{
    m_ended = true;
    if (m_winner.isEmpty() && !winner.isEmpty()) {
        m_winner = winner;
        Q_EMIT winnerFound(m_winner);
    }
    Q_EMIT changed();
}

void ScoreboardModel::resume(const GameState &now, const GameCourse &course, const QString &winner,
                             const Landings &landed)
{
    reset();
    m_course = course;
    m_winner = winner;
    (now.odds == GameState::Odds::Easy ? m_easy : m_normal) = landed;
    follow(now);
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
    const QStringList before = m_snapshot.players;
    follow(after);
    bool turnOver = false;
    bool landed = false;
    switch (event.kind) {
    case Kind::Registration: {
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
        if (event.pigOne >= 0 && event.pigOne < 6 && event.pigTwo >= 0 && event.pigTwo < 6) {
            Landings &counts = after.odds == GameState::Odds::Easy ? m_easy : m_normal;
            ++counts[std::size_t(event.pigOne)];
            ++counts[std::size_t(event.pigTwo)];
            landed = true;
        }
        if (event.kind == Kind::Throw)
            break;
        // The total the game now holds for the player, as the console plays
        // with it; the event's own when the roster no longer has the name.
        const qsizetype at = after.players.indexOf(event.player);
        const qint64 total = at >= 0 && at < after.scores.size() ? after.scores[at] : event.total;
        if (event.kind == Kind::Pass)
            m_course.addPass(event.player, event.points, total);
        else
            m_course.addPigOut(event.player, total);
        turnOver = true;
        break;
    }
    default:
        break;
    }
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
    m_linkState = text;
    Q_EMIT changed();
}

void ScoreboardModel::memberJoined(const QString &name)
{
    if (m_marks.remove(name) > 0)
        Q_EMIT changed();
}

void ScoreboardModel::memberLeft(const QString &name)
{
    m_marks.insert(name, kLeftMark);
    Q_EMIT changed();
}

void ScoreboardModel::memberAccount(const QString &name, const QString &account)
{
    if (account.isEmpty())
        m_accounts.remove(name);
    else if (m_accounts.size() < kMaxAccounts || m_accounts.contains(name))
        m_accounts.insert(name, account);
    Q_EMIT changed();
}

void ScoreboardModel::memberRenamed(const QString &oldName, const QString &newName)
{
    if (const QString account = m_accounts.take(oldName); !account.isEmpty())
        m_accounts.insert(newName, account);
    // Back under the name the roster knows: nothing to mark any more.
    m_marks.remove(newName);
    if (oldName != newName)
        m_marks.insert(oldName, u"now called "_s % newName % u" — skip or remove?"_s);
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
    return std::max<qint64>(0, m_promptedAt.secsTo(now()));
}

std::optional<qint64> ScoreboardModel::alertAmount() const
{
    // Read as the game reads it when it tests a bank.
    const std::optional<double> amount = NumberText::parseAmount(m_snapshot.alertAmount);
    if (!amount || std::fabs(*amount) > 1e15)
        return std::nullopt;
    return qint64(std::floor(*amount));
}

QList<ScoreboardModel::Standing> ScoreboardModel::standings() const
{
    QList<Standing> rows;
    const QString current = currentPlayer();
    for (qsizetype i = 0; i < m_snapshot.players.size(); ++i) {
        Standing s;
        s.name = m_snapshot.players[i];
        s.total = m_snapshot.scores.value(i, 0);
        if (const GameCourse::Player *p = m_course.player(s.name)) {
            s.turns = p->turns;
            s.pigOuts = p->pigOuts;
            s.bestTurn = p->bestTurn;
        }
        s.current = !current.isNull() && s.name == current;
        s.mark = m_marks.value(s.name);
        s.account = m_accounts.value(s.name);
        rows.append(s);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Standing &a, const Standing &b) { return a.total > b.total; });
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i].place = i > 0 && rows[i].total == rows[i - 1].total ? rows[i - 1].place : int(i + 1);
    return rows;
}

ScoreboardModel::Landings ScoreboardModel::landings(GameState::Odds odds) const
{
    return odds == GameState::Odds::Easy ? m_easy : m_normal;
}

QString ScoreboardModel::ageText(qint64 seconds)
{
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
        parts.append(QString::number(m_snapshot.players.size()) + u" players; choosing the odds"_s);
        break;
    case GameState::Stage::Gameplay:
        parts.append(currentPlayer() + u' ' + turnText());
        break;
    }
    return parts.join(u"   ·   "_s);
}

QString ScoreboardModel::turnText() const
{
    QString text = u"to play, roll "_s + QString::number(runningRoll());
    if (const auto age = secondsSincePrompt())
        text += u", prompted "_s + ageText(*age) + u" ago"_s;
    return text;
}
