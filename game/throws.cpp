// The two ways to throw the pigs.
#include "game.h"

#include "gamedisplay.h"
#include "pigtable.h"
#include "randomsource.h"

std::pair<int, int> Game::drawNormalOdds(RandomSource &random)
{
    PigTable::Slots one = PigTable::filled();
    PigTable::Slots two = PigTable::filled();
    // One reseed serves both shuffles, so the second continues the sequence. Reseeding between
    // them could repeat the first result if the clock had not moved on.
    random.reseedFromTimeOfDay();
    PigTable::shuffle(one, random);
    PigTable::shuffle(two, random);
    return {one[0], two[0]};
}

std::pair<int, int> Game::drawEasyOdds(RandomSource &random)
{
    random.reseedFromTimeOfDay();
    // Separate statements fix which draw belongs to which pig.
    const int pigOne = PigTable::easyCode(random.next());
    const int pigTwo = PigTable::easyCode(random.next());
    return {pigOne, pigTwo};
}

void Game::throwNormalOdds()
{
    const auto [one, two] = drawNormalOdds(m_random);
    finishThrow(one, two);
}

void Game::throwEasyOdds()
{
    const auto [one, two] = drawEasyOdds(m_random);
    finishThrow(one, two);
}

void Game::finishThrow(int pigOne, int pigTwo)
{
    // Stored before scoring, because scoreThrow takes no arguments and reads both codes from the
    // state.
    m_state.pigOne = pigOne;
    m_state.pigTwo = pigTwo;
    m_window.selectPigs(pigOne, pigTwo);
    scoreThrow();
}
