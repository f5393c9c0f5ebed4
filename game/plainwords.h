#pragma once

#include "chatlink/textline.h"
#include "gamestate.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

class LineList;

// Playing from an ordinary chat client: a player who has no card sends the
// host words instead of tags, and is answered in words. Only the game asks
// for this; with it off nothing here runs.
class PlainWords
{
public:
    enum class Word { Register, Roll, Pass, Help, Status };

    // A question asked by ESP that wants an answer of its own.
    struct Request
    {
        QString sender;
        Word word;
        bool operator==(const Request &) const = default;
    };

    // Answers that go out in one press at most: every answer waits the lag
    // delay, and a flood of questions must not hold the host's window.
    static constexpr qsizetype kAnswersPerPress = 8;
    // Questions kept for later presses at most; any beyond them are dropped.
    static constexpr qsizetype kMaxWaiting = 64;

    // The word an ESP is when its whole message, without the blanks around
    // it and in any letter case, is one of the five; a word inside a longer
    // message is none.
    static std::optional<Word> wordOf(const EspBytes &esp);

    // Takes the questions from the lines that came since the last fetch. The
    // chat text comes whole on every fetch and may have lost lines at its
    // start meanwhile, so the new lines are those after the longest run of
    // the last fetch's closing lines that the new text opens with. A
    // register that comes once registration has closed is a question too:
    // the scan no longer reads it.
    void noteFetch(const LineList &lines, bool registrationOpen);
    // Up to count waiting questions, oldest first; they are answered now.
    QList<Request> takeRequests();

    // What the player chose with last: a word or a tag. The replies follow it.
    void noteChoice(const QString &player, bool inWords) { m_inWords.insert(player, inWords); }
    bool repliesInWords(const QString &player) const { return m_inWords.value(player, false); }
    // Those answered in words, in order of name.
    QStringList wordPlayers() const;
    void rename(const QString &oldName, const QString &newName);

    // The positions' names as the card and the console show them.
    static QString positionName(int code);

    // The texts; hostNick empty when the backend cannot tell the host's name.
    static QString callLine(const QString &hostNick);
    static QString helpText(const QString &hostNick);
    static QString confirmation(const QString &player, const QString &hostNick);
    static QString lateRegistration(bool onRoster);
    // To a player the host has taken out of the game.
    static QString removed();
    // How registration stands, or once it has closed whose turn it is and
    // the standings, as the state given has them when the answer goes out.
    // winner names the first who raised the alert, with the total that did,
    // once someone has.
    struct Winner
    {
        QString name;
        qint64 total = 0;
    };
    static QString statusText(const GameState &state, const std::optional<Winner> &winner = std::nullopt);

    // What happened at one step of a turn, for the player whose turn it is.
    struct Step
    {
        PlayState state = PlayState::NoChoiceYet;
        int pigOne = Side;
        int pigTwo = Side;
        // The throw's label as the room hears it ("Double Trotter! "), or empty.
        QString label;
        qint64 points = 0;           // of the throw
        qint64 roll = 0;             // the running roll after it; on a pass, what was banked
        qint64 lostRoll = 0;         // on a Pig Out
        std::optional<qint64> total; // the player's banked total
        // On a bank that reached the alert amount: the amount as the host
        // typed it, and who reached it first (this player or before them).
        std::optional<QString> alertAmount;
        QString firstToReach;
    };
    static QString stepText(const Step &step);
    static QString yourTurn(const std::optional<qint64> &total);

private:
    std::vector<size_t> m_lineHashes;
    QList<Request> m_waiting;
    QHash<QString, bool> m_inWords;
};
