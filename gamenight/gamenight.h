#pragma once

#include "nighttimer.h"

#include <QByteArrayView>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class GameNightTable;
class QCommandLineParser;

// A game night that runs itself, each part off unless asked for:
// - hands-free: once in play, the current player's ROLL or PASS, as it
//   arrives, plays that step as a press of PIGS would; a press of the host's
//   own that plays the step first leaves nothing for it to play. A ROLL
//   stands until the player passes, as it does for a press: it rolls again
//   after a pause, unless the player passes first;
// - a reminder: one private line to a player who has made no choice a while
//   after their marker;
// - a turn clock: a player who has made no choice for longer is skipped, as
//   the roster tools skip a turn;
// - a clear end: hands-free play stops once the alert has been raised, until
//   the host goes on (or starts a new game).
// Everything it does goes through the table, one action at a time: nothing it
// starts runs while an action runs.
class GameNight : public QObject
{
    Q_OBJECT
public:
    struct Settings
    {
        bool handsFree = false;
        qint64 remindAfterMs = 0; // 0: no reminders
        qint64 skipAfterMs = 0;   // 0: no turn clock
        bool plainWords = false;  // the words count as choices, as for a press
        // Hands-free, a ROLL that stands rolls again this long after the
        // prompt, so the player sees the throw and may pass instead.
        qint64 rollAgainAfterMs = 3000;
    };

    // --hands-free, --remind SECONDS, --turn-timeout SECONDS.
    static void addOptions(QCommandLineParser &parser);
    // The settings the options ask for; none, with the reason, when a time
    // is no whole number of seconds from 1 to a day, or the reminder would
    // come no sooner than the skip.
    static std::optional<Settings> settingsFrom(const QCommandLineParser &parser, QString *error);

    GameNight(GameNightTable &table, NightTime time, Settings settings, QObject *parent = nullptr);
    ~GameNight() override;

    const Settings &settings() const { return m_settings; }
    // Whether anything here acts at all.
    bool isActive() const;
    void setHandsFree(bool on);
    bool handsFree() const { return m_settings.handsFree; }

    // What the game's owner tells it: an ESP line to the host as the chat
    // text holds it ("ESP from Bob: roll"), and the end of every action
    // (the marker it said last, the stage, the alert may have changed).
    void heardEsp(QByteArrayView line);
    // The same, as the link tells of a private message to the host.
    void heardPrivate(const QString &sender, const QString &text);
    void actionEnded();
    // The game is taken up again (resumed, or the host's link is back): the
    // players may not have seen the prompt that stands, and a card offers
    // no choice until it is prompted. Hands-free play prompts again as the
    // host's press would.
    void promptAgain();

    // While one stands, the host is asked about the game (whether to end
    // it, say): nothing plays, reminds or skips, as while an action runs,
    // and what fell due meanwhile comes once the last has gone. A game that
    // played on under the question could be won meanwhile, or ended by the
    // answer after steps the host meant to stop. No night, no hold.
    class Question
    {
    public:
        explicit Question(GameNight *night);
        ~Question();
        Question(const Question &) = delete;
        Question &operator=(const Question &) = delete;

    private:
        QPointer<GameNight> m_night;
    };

    // Hands-free play waits after an alert until the host goes on.
    bool isHalted() const { return m_halted; }
    void goOn();

    // How long the current player has left before the turn clock skips them;
    // none while it does not run.
    std::optional<qint64> timeLeft() const;
    // The turn clock skipped the player on each of their last two turns or
    // more, and nothing came from them since.
    bool skippedTwice(const QString &player) const { return m_skipsInARow.value(player) >= 2; }
    // The reminder a player gets, naming their total and what to send.
    static QString reminderText(qint64 total, bool inWords);

Q_SIGNALS:
    // The clock, the halt or a player's skips changed.
    void changed();

private:
    void settle();
    void newMarker(qint64 round);
    void resetNight();
    // Nothing is heard, reminded or due for the prompt, and its clock stops.
    void clearPrompt();
    void stopClock();
    void schedulePendingStep();
    void playPendingStep();
    bool promptStandsUnanswered() const;
    // An action runs, or a line of the night's own waits to go out.
    bool busy() const;
    // Whether what is wanted now may act now; due keeps it for the end of
    // the action that runs.
    bool mayActNow(bool wanted, bool &due);
    void remind();
    void skipDue();

    GameNightTable &m_table;
    NightTime m_time;
    Settings m_settings;
    std::unique_ptr<NightTimer> m_stepTimer;
    std::unique_ptr<NightTimer> m_remindTimer;
    std::unique_ptr<NightTimer> m_skipTimer;

    bool m_inPlay = false;
    // The marker whose prompt stands, when it was seen, and what came of it.
    qint64 m_round = -1;
    qint64 m_markerAt = 0;
    bool m_chosen = false;
    bool m_reminded = false;
    bool m_remindDue = false;
    bool m_sending = false;
    int m_questions = 0; // the host's questions that stand
    bool m_skipDue = false;
    // The marker a hands-free step is waiting to be played for; -1: none.
    qint64 m_stepFor = -1;
    // The step waits until then: a standing ROLL's pause. 0: at once.
    qint64 m_stepNotBefore = 0;
    bool m_alertSeen = false;
    bool m_halted = false;
    QHash<QString, int> m_skipsInARow;
};
