#pragma once

#include <QStringList>

class ChatLink;
class RandomSource;
class Roster;

// Door prizes drawn among the registered players; each wins at most once in
// a run.
class DoorPrizes
{
public:
    DoorPrizes(ChatLink &chat, const Roster &roster, RandomSource &random);

    // Draws one player who has not won yet and says who.
    void draw();
    // Says the winners so far, in the order drawn.
    void listWinners();

    // In the order drawn; a winner stays here when removed from the roster.
    const QStringList &winners() const { return m_winners; }
    // The winners of a game kept earlier come back; nothing is said.
    void restoreWinners(const QStringList &winners) { m_winners = winners; }

private:
    ChatLink &m_chat;
    const Roster &m_roster;
    RandomSource &m_random;
    QStringList m_winners;
};
