#pragma once

#include "chatlink/chatlink.h"
#include "gamestate.h"
#include "plainwords.h"
#include "roster.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class ChatLogReader;
class GameDisplay;
class RandomSource;

// The game: its state, the roster and every step a press of a button takes,
// from registration to the turns. It speaks only through the chat link and
// shows itself only through GameDisplay; its settings are fields of its
// state.
class Game
{
public:
    // Hears the room's renames through the host for as long as it lives.
    Game(ChatLink &chat, ChatLogReader &reader, RandomSource &random, GameDisplay &display);
    ~Game();
    Game(const Game &) = delete;
    Game &operator=(const Game &) = delete;

    // The one state of the game, its roster included.
    GameState &state() { return m_state; }
    const GameState &state() const { return m_state; }
    const Roster &roster() const { return m_state; }
    // The senders of the registration ESPs the last scan found, in the order
    // of the chat text, duplicates included.
    const QStringList &avylist() const { return m_avylist; }
    ChatLink &chat() { return m_chat; }
    // Comes back to a state kept earlier, saying nothing. Its players stay
    // registered at the scans that follow.
    void restore(const GameState &state);

    // Off by default: the room and the cards get exactly the designed texts.
    // On, a private register, roll or pass counts as its tag would, help and
    // status are answered privately, and a player who chose with a word last
    // is answered in words instead of the card message.
    void setPlainWords(bool on) { m_plainWords = on; }
    bool plainWords() const { return m_plainWords; }
    // The player chose with a word last and is answered in words.
    bool repliesInWords(const QString &player) const { return m_plainWords && m_words.repliesInWords(player); }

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
    // A bank that makes this total raises the alert at the amount the host
    // typed.
    static bool reachesAlert(qint64 total, const QString &typedAmount);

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
    // The choice one ESP line carries, by the rules a press reads the chat
    // text with: a tag anywhere in the line, PASS before ROLL; with
    // plainWords, the word roll or pass as the whole message.
    struct ChoiceHeard
    {
        Choice choice = Choice::None;
        bool inWords = false;
    };
    static std::optional<ChoiceHeard> choiceIn(const EspBytes &esp, bool plainWords);
    // The same for a line of the chat text, which only an ESP from name can
    // carry.
    std::optional<ChoiceHeard> choiceOf(QByteArrayView line, const QByteArray &name) const;

    // One press of REGS: the roster is rebuilt from every registration in
    // the chat text, and every player is sent a confirmation.
    void takeRegistrations();
    void collectRegistrations();
    // Every player starts with a total of 0.
    void closeRegistration();

    // A private message to the host has arrived, as the backend heard it:
    // a registration that no scan has read yet follows its sender's renames.
    void heardPrivateMessage(const QString &sender, const QString &text);
    static constexpr qsizetype kMaxUnscannedRegistrations = 1000;

    // Private messages have come to the host: with plain words on, the
    // questions among them that came since the last reading of the chat
    // are answered, each once, in the answers' own lane.
    void answerArrivals();

    // Leaving the odds panel: announce the mode, start the first turn.
    void startGame();

    // Takes roster entry k out. The turn follows: a removal before the
    // current player keeps that player's turn, a removal of the current
    // player hands the turn on as a skip does, a removal after changes
    // nothing.
    void removePlayer(qsizetype k);

    // Everything the game makes of a rename the room reports: a registered
    // player keeps their place on the roster, their total and their turn
    // under the new name, and whoever takes the old name next gets none of
    // it; the host's own rename is noted, as the current marker line still
    // stands under the old name.
    void followRename(const QString &oldName, const QString &newName);
    // Runs after each rename the room reports has been followed.
    void setAfterRename(std::function<void()> then) { m_afterRename = std::move(then); }

    // The current roll as the window shows it.
    void showRoll();

    // The first player who raised the alert in this game, with the total
    // that did; none before. A restored game is told it.
    const std::optional<PlainWords::Winner> &winner() const { return m_winner; }
    void setWinner(std::optional<PlainWords::Winner> winner) { m_winner = std::move(winner); }
    // The name of the player at this seat of the roster as it is when the
    // line goes out, so a line held while its player renames names them as
    // they are called then and reaches their new nick; the name now for a
    // seat the roster has no more.
    ChatLink::Text seatName(qsizetype seat) const;
    ChatLink::Text currentPlayerName() const { return seatName(m_state.currentPlayer); }
    // The same for a player about to leave the roster: the name follows the
    // player's renames for as long as a line held with it waits.
    ChatLink::Text leaverName(qsizetype seat);

private:
    void renamePlayer(const QString &oldName, const QString &newName);
    // A later scan reads the registrations sent under the old name as the
    // new name's.
    void followRegistrations(const QString &oldName, const QString &newName);
    void finishThrow(int pigOne, int pigTwo);
    // The host's name for the plain texts, empty when the backend cannot tell.
    QString hostNick() const;
    // The questions that came since the last fetch, as many as one press
    // answers.
    void answerQuestions();
    // The player chose (or registered) in words or not; the state keeps who.
    void noteWords(const QString &player, bool inWords);
    // The current player's step in words, or the card.
    void reportStep(const QString &score);

    ChatLink &m_chat;
    ChatLogReader &m_reader;
    RandomSource &m_random;
    GameDisplay &m_window;
    GameState m_state;
    // The roster the state is, with the roster's own view of its entries.
    Roster &m_roster = m_state;
    QStringList m_avylist;
    // The name each registered player's registrations were sent under, to
    // the name they go by now, for the scans before registration closes.
    QHash<QString, QString> m_renamedFrom;
    std::vector<std::weak_ptr<QString>> m_leavers;
    // The roster a restore brought back: registrations the chat text of this
    // run does not hold (a resumed console has a new link), which count at
    // every scan as the chat's own do.
    QStringList m_keptRegistrations;
    // The senders of the registrations that came since the last scan, under
    // the nicks they go by now.
    QSet<QString> m_unscannedRegistrations;

    bool m_plainWords = false;
    PlainWords m_words;
    // What the plain report of a step says beyond the game's fields: the
    // latest throw's label and points, the roll a Pig Out lost, the points
    // the latest pass banked.
    QString m_throwLabel;
    qint64 m_throwPoints = 0;
    qint64 m_lostRoll = 0;
    qint64 m_banked = 0;
    std::optional<PlainWords::Winner> m_winner;
    // The typed alert amount when the latest pass reached it.
    std::optional<QString> m_bankReachedAlert;
    // The host's name as the backend told it when the marker was said: the
    // marker line stands in the chat text under that name, even when the
    // host goes by another by the time of the press. Whether the host has
    // renamed away from it since.
    QByteArray m_markerSaidAs;
    bool m_markerNameLeft = false;
    // The marker of the step before, when the marker asks the same player
    // again, and the host's name it was said under: the lines of a step go
    // out one lag delay apart, and a choice the player sends while they do
    // came after the press read the chat text.
    std::optional<QString> m_previousMarker;
    QByteArray m_previousSaidAs;
    std::function<void()> m_afterRename;
};
