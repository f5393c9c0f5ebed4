#pragma once

#include "gamestate.h"
#include "roster.h"

#include <QHash>
#include <QStringList>

#include <utility>

class ChatLogReader;
class GameWindow;
class PigsHost;
class RandomSource;

// The game: its state, the roster and every step a press of a button takes,
// from registration to the turns. It speaks only through the chat link and
// reaches the window only through GameWindow.
class Game
{
public:
    // Hears the room's renames through the host for as long as it lives.
    Game(PigsHost &host, ChatLogReader &reader, RandomSource &random, GameWindow &window);
    ~Game();
    Game(const Game &) = delete;
    Game &operator=(const Game &) = delete;

    GameState &state() { return m_state; }
    const GameState &state() const { return m_state; }
    const Roster &roster() const { return m_roster; }
    // The senders of the registration ESPs the last scan found, in the order
    // of the chat text, duplicates included.
    const QStringList &avylist() const { return m_avylist; }
    PigsHost &host() { return m_host; }

    // The public prompt that opens each step of a turn, and the ESP that
    // reports each step to the player's card, from their pieces as text.
    static QString markerLine(qint64 round, const QString &playername);
    static QString cardMessage(const QString &pone, const QString &ptwo, const QString &playstate,
                               const QString &score);

    // The turn goes to the next player on the roster, with an empty roll and
    // a new round marker.
    void startNextTurn();
    // Says the next round marker line, which prompts the current player to
    // choose; the choice is read from that line on.
    void sayRoundMarker();
    // Sends the current player's card for the play state, then prompts the
    // same player again or hands the turn on. A play state outside the four
    // does nothing.
    void sendCardAndMoveOn();
    // Banks the running roll into the current player's total, says so, raises
    // the alert when the total reaches the alert amount, then moves on.
    void bankRoll();

    // Where the two pigs land, without the window or the room: their
    // position codes.
    static std::pair<int, int> drawNormalOdds(RandomSource &random);
    static std::pair<int, int> drawEasyOdds(RandomSource &random);
    // A throw of the chosen odds, shown on the window and scored.
    void throwNormalOdds();
    void throwEasyOdds();
    // Scores the throw in pone and ptwo, says it, and moves on.
    void scoreThrow();

    // One press of PIGS: reads the current player's choice, then prompts
    // again, throws or banks.
    void playStep();
    // Sets playerchoice from the current player's latest tagged ESP after the
    // marker line; with none, the choice in force stays.
    void readPlayerChoice();

    // One press of REGS: the roster is rebuilt from every registration in
    // the chat text, and every player is sent a confirmation.
    void takeRegistrations();
    void collectRegistrations();
    // Every player starts with a total of 0.
    void closeRegistration();

    // Leaving the odds panel: announce the mode, start the first turn.
    void startGame();

    // Takes roster entry k out. The turn follows: a removal before the
    // current player keeps that player's turn, a removal of the current
    // player hands the turn on as a skip does, a removal after changes
    // nothing.
    void removePlayer(qsizetype k);

    // A registered player now goes by newName: they keep their place on the
    // roster, their total and their turn, and whoever takes oldName next
    // gets none of it. A rename of anybody else changes nothing.
    void renamePlayer(const QString &oldName, const QString &newName);

private:
    void finishThrow(int pigOne, int pigTwo);
    void showRoll();

    PigsHost &m_host;
    ChatLogReader &m_reader;
    RandomSource &m_random;
    GameWindow &m_window;
    GameState m_state;
    Roster m_roster;
    QStringList m_avylist;
    // The name each registered player's registrations were sent under, to
    // the name they go by now, for the scans before registration closes.
    QHash<QString, QString> m_renamedFrom;
    // The host's name as the backend told it when the marker was said: the
    // marker line stands in the chat text under that name, even when the
    // host goes by another by the time of the press. Whether the host has
    // renamed away from it since.
    QByteArray m_markerSaidAs;
    bool m_markerNameLeft = false;
};
