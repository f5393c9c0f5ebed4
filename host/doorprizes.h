#pragma once

#include <QStringList>

class ChatLink;
class RandomSource;
struct GameState;

// Door prizes drawn among the registered players; each wins at most once in
// a run. The winners are a field of the game's state.
class DoorPrizes
{
public:
    DoorPrizes(ChatLink &chat, GameState &state, RandomSource &random);

    // Draws one player who has not won yet and says who.
    void draw();
    // Says the winners so far, in the order drawn.
    void listWinners();

    // In the order drawn; a winner stays here when removed from the roster.
    const QStringList &winners() const;

private:
    ChatLink &m_chat;
    GameState &m_state;
    RandomSource &m_random;
};
