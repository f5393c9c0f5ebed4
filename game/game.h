#pragma once

#include "gamestate.h"
#include "roster.h"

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
    Game(PigsHost &host, ChatLogReader &reader, RandomSource &random, GameWindow &window);

    GameState &state() { return m_state; }
    const GameState &state() const { return m_state; }
    const Roster &roster() const { return m_roster; }
    const QStringList &avylist() const { return m_avylist; }
    PigsHost &host() { return m_host; }
    RandomSource &random() { return m_random; }

    static QString markerLine(qint64 round, const QString &playername);
    static QString cardMessage(const QString &pone, const QString &ptwo, const QString &playstate,
                               const QString &score);

    // Turn flow.
    void StartRound();
    void createmarker();
    void translatePS();
    void passturn();

    // Throws and scoring. The throws alone, without the window or the room:
    // the pigs' position codes.
    static std::pair<int, int> normalThrow(RandomSource &random);
    static std::pair<int, int> easyThrow(RandomSource &random);
    void Command1();
    void easymode();
    void Score();

    // Turn driver.
    void PIGSbutton();
    void translate_PC();
    void ReadPlayerChoice();

    // Registration.
    void CollectRegistrations();
    void REGSbutton();
    void closeRegistration();

    // Leaving the odds panel: announce the mode, start the first turn.
    void startGame();

    // Takes roster entry k out. The turn follows: a removal before the
    // current player keeps that player's turn, a removal of the current
    // player hands the turn on as a skip does, a removal after changes
    // nothing.
    void removePlayer(qsizetype k);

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
};
