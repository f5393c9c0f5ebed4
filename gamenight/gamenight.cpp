#include "gamenight.h"

#include "chatlink/cp1252.h"
#include "chatlink/textline.h"
#include "game/game.h"
#include "gamenighttable.h"

#include <QCommandLineParser>
#include <QScopedValueRollback>

#include <algorithm>

namespace {

const QString kHandsFree = QStringLiteral("hands-free");
const QString kRemind = QStringLiteral("remind");
const QString kTurnTimeout = QStringLiteral("turn-timeout");
constexpr qint64 kLongestWaitSeconds = 24 * 3600;

// Milliseconds of a --option SECONDS; 0 when it is not given.
std::optional<qint64> secondsOption(const QCommandLineParser &parser, const QString &name, QString *error)
{
    if (!parser.isSet(name))
        return 0;
    bool ok = false;
    const qint64 seconds = parser.value(name).trimmed().toLongLong(&ok);
    if (ok && seconds >= 1 && seconds <= kLongestWaitSeconds)
        return seconds * 1000;
    *error = u"--" % name % u" \"" % parser.value(name) % u"\" is no whole number of seconds from 1 to "
        % QString::number(kLongestWaitSeconds);
    return std::nullopt;
}

} // namespace

void GameNight::addOptions(QCommandLineParser &parser)
{
    parser.addOption({kHandsFree,
                      QStringLiteral("Once the game is in play, play each step as the current player's ROLL or PASS "
                                     "comes in, as a press of PIGS would; after an alert, wait for the host.")});
    parser.addOption({kRemind,
                      QStringLiteral("Remind a player privately, once, who has not chosen this many seconds after "
                                     "being prompted."),
                      QStringLiteral("SECONDS")});
    parser.addOption({kTurnTimeout,
                      QStringLiteral("Skip the turn of a player who has not chosen this many seconds after being "
                                     "prompted, as Skip Current Turn does."),
                      QStringLiteral("SECONDS")});
}

std::optional<GameNight::Settings> GameNight::settingsFrom(const QCommandLineParser &parser, QString *error)
{
    Settings s;
    s.handsFree = parser.isSet(kHandsFree);
    const std::optional<qint64> remind = secondsOption(parser, kRemind, error);
    const std::optional<qint64> skip = remind ? secondsOption(parser, kTurnTimeout, error) : std::nullopt;
    if (!remind || !skip)
        return std::nullopt;
    if (*remind > 0 && *skip > 0 && *remind >= *skip) {
        *error = QStringLiteral("--remind must come before --turn-timeout: the reminder would follow the skip");
        return std::nullopt;
    }
    s.remindAfterMs = *remind;
    s.skipAfterMs = *skip;
    return s;
}

GameNight::GameNight(GameNightTable &table, NightTime time, Settings settings, QObject *parent)
    : QObject(parent)
    , m_table(table)
    , m_time(std::move(time))
    , m_settings(settings)
    , m_stepTimer(m_time.makeTimer())
    , m_remindTimer(m_time.makeTimer())
    , m_skipTimer(m_time.makeTimer())
{}

GameNight::~GameNight() = default;

bool GameNight::isActive() const
{
    return m_settings.handsFree || m_settings.remindAfterMs > 0 || m_settings.skipAfterMs > 0;
}

void GameNight::setHandsFree(bool on)
{
    if (on == m_settings.handsFree)
        return;
    m_settings.handsFree = on;
    if (!on) {
        m_stepFor = -1;
        m_stepTimer->stop();
        // Without hands-free play the game goes on after an alert, as ever.
        if (m_halted) {
            m_halted = false;
            newMarker(m_table.markerRound());
        }
    } else if (m_inPlay && m_alertSeen) {
        // Turned on once the game is won: it waits for the host as it would
        // have.
        m_halted = true;
        stopClock();
    } else if (m_inPlay && m_chosen) {
        // The player has chosen and waits: the host need not press.
        m_stepFor = m_round;
        schedulePendingStep();
    }
    Q_EMIT changed();
}

void GameNight::heardEsp(QByteArrayView line)
{
    // Whether play stands is the table's to say: the first marker's answer
    // can come while the action that began play still waits out its lag
    // delay, before its end has been told.
    if (!isActive() || !m_table.inPlay())
        return;
    m_inPlay = true;
    const std::optional<EspBytes> esp = EspBytes::parse(line);
    if (!esp || !esp->sender)
        return;
    const std::optional<Game::ChoiceHeard> heard = Game::choiceIn(*esp, m_settings.plainWords);
    // By the press's rules: only the current player's choice, sent after
    // their marker, counts, and the names compare exactly.
    if (!heard || Cp1252::decode(*esp->sender) != m_table.currentPlayer())
        return;
    // A marker said by an action whose end has not been told yet still
    // prompts anew.
    if (m_table.markerRound() != m_round)
        newMarker(m_table.markerRound());
    m_chosen = true;
    m_remindDue = false;
    m_skipDue = false;
    m_remindTimer->stop();
    m_skipTimer->stop();
    m_skipsInARow.remove(m_table.currentPlayer());
    // Whatever came, it plays at once: a PASS in a standing ROLL's pause too.
    m_stepNotBefore = 0;
    if (m_settings.handsFree && !m_halted) {
        m_stepFor = m_round;
        schedulePendingStep();
    }
    Q_EMIT changed();
}

void GameNight::heardPrivate(const QString &sender, const QString &text)
{
    // As the chat text shows it, so the press's own rules read it.
    heardEsp(Cp1252::encode(QString(EspLine::kPrefix % sender % u": " % text)));
}

void GameNight::actionEnded()
{
    settle();
}

void GameNight::promptAgain()
{
    settle();
    if (!m_settings.handsFree || m_halted || !m_inPlay)
        return;
    m_stepFor = m_round;
    m_stepNotBefore = 0;
    schedulePendingStep();
}

void GameNight::settle()
{
    if (!m_table.inPlay()) {
        if (m_inPlay)
            resetNight();
        return;
    }
    m_inPlay = true;
    if (m_table.alertRaised() && !m_alertSeen) {
        m_alertSeen = true;
        if (m_settings.handsFree) {
            m_halted = true;
            m_stepFor = -1;
            stopClock();
            Q_EMIT changed();
        }
    }
    if (m_table.markerRound() != m_round)
        newMarker(m_table.markerRound());
    if (m_stepFor >= 0)
        schedulePendingStep();
    if (m_remindDue)
        remind();
    if (m_skipDue)
        skipDue();
}

void GameNight::newMarker(qint64 round)
{
    m_round = round;
    m_markerAt = m_time.now();
    clearPrompt();
    if (m_table.rollStands()) {
        // The player's ROLL answers this prompt as it would a press: nobody
        // is reminded to choose, nor skipped, and hands-free play rolls again
        // once the player has had the time to see the throw and pass.
        m_chosen = true;
        m_stepNotBefore = m_markerAt + m_settings.rollAgainAfterMs;
        if (m_settings.handsFree && !m_halted) {
            m_stepFor = m_round;
            schedulePendingStep();
        }
    } else if (!m_halted) {
        if (m_settings.remindAfterMs > 0)
            m_remindTimer->start(m_settings.remindAfterMs, [this] { remind(); });
        if (m_settings.skipAfterMs > 0)
            m_skipTimer->start(m_settings.skipAfterMs, [this] { skipDue(); });
    }
    Q_EMIT changed();
}

void GameNight::resetNight()
{
    m_inPlay = false;
    m_stepTimer->stop();
    m_round = -1;
    m_stepFor = -1;
    clearPrompt();
    m_alertSeen = false;
    m_halted = false;
    m_skipsInARow.clear();
    Q_EMIT changed();
}

void GameNight::clearPrompt()
{
    m_chosen = false;
    m_reminded = false;
    m_remindDue = false;
    m_skipDue = false;
    m_stepNotBefore = 0;
    stopClock();
}

void GameNight::stopClock()
{
    m_remindTimer->stop();
    m_skipTimer->stop();
}

void GameNight::schedulePendingStep()
{
    // Never from inside the callback that brought the choice, nor inside the
    // end of an action: from the event loop, on its next turn at the soonest.
    m_stepTimer->start(std::max<qint64>(0, m_stepNotBefore - m_time.now()), [this] { playPendingStep(); });
}

void GameNight::playPendingStep()
{
    if (m_stepFor < 0)
        return;
    // The action's end brings the step back.
    if (busy())
        return;
    // A press played the step the choice was for: a new marker stands.
    const bool stillDue = m_table.inPlay() && !m_halted && m_settings.handsFree && m_table.markerRound() == m_stepFor;
    m_stepFor = -1;
    if (stillDue)
        m_table.playStep();
}

bool GameNight::promptStandsUnanswered() const
{
    return m_inPlay && !m_chosen && !m_halted && m_table.markerRound() == m_round;
}

bool GameNight::mayActNow(bool wanted, bool &due)
{
    // While an action runs, what fell due waits for its end: its lines would
    // go out in the middle of the action's own.
    due = wanted && busy();
    return wanted && !due;
}

void GameNight::remind()
{
    if (!mayActNow(promptStandsUnanswered() && !m_reminded, m_remindDue))
        return;
    m_reminded = true;
    const QString player = m_table.currentPlayer();
    {
        // The line waits the lag delay, and the loop runs meanwhile: a step
        // that falls due then would go out before the reminder.
        const QScopedValueRollback sending(m_sending, true);
        m_table.sendPrivate(player, reminderText(m_table.currentTotal(), m_table.repliesInWords(player)));
    }
    settle();
}

bool GameNight::busy() const
{
    return m_sending || m_questions > 0 || m_table.isActionRunning();
}

GameNight::Question::Question(GameNight *night)
    : m_night(night)
{
    if (m_night)
        ++m_night->m_questions;
}

GameNight::Question::~Question()
{
    if (m_night && --m_night->m_questions == 0)
        m_night->settle();
}

void GameNight::skipDue()
{
    if (!mayActNow(promptStandsUnanswered(), m_skipDue))
        return;
    ++m_skipsInARow[m_table.currentPlayer()];
    Q_EMIT changed();
    m_table.skipCurrentTurn();
}

std::optional<qint64> GameNight::timeLeft() const
{
    if (!m_skipTimer->isActive())
        return std::nullopt;
    return std::max<qint64>(0, m_settings.skipAfterMs - (m_time.now() - m_markerAt));
}

void GameNight::goOn()
{
    if (!m_halted)
        return;
    m_halted = false;
    if (m_chosen && m_table.markerRound() == m_round) {
        // The player answered the prompt that stands while play was held:
        // that choice plays now, as it would have without the alert.
        m_stepFor = m_round;
        schedulePendingStep();
        Q_EMIT changed();
        return;
    }
    // The prompt that stands gets its full time from now.
    newMarker(m_table.markerRound());
}

QString GameNight::reminderText(qint64 total, bool inWords)
{
    return u"Reminder: it's your turn in Hogtumble; total " % QString::number(total)
        % (inWords ? u". Send roll or pass." : u". Press ROLL or PASS on your card.");
}
