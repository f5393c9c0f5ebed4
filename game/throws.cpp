// The two ways to throw the pigs.
#include "game.h"

#include "gamewindow.h"
#include "pigtable.h"
#include "randomsource.h"

std::pair<int, int> Game::normalThrow(RandomSource &random)
{
    PigTable::Slots one = PigTable::filled();
    PigTable::Slots two = PigTable::filled();
    random.reseedFromTimeOfDay();
    PigTable::shuffle(one, random);
    PigTable::shuffle(two, random);
    return {one[0], two[0]};
}

std::pair<int, int> Game::easyThrow(RandomSource &random)
{
    random.reseedFromTimeOfDay();
    const int pigOne = PigTable::easyCode(random.next());
    const int pigTwo = PigTable::easyCode(random.next());
    return {pigOne, pigTwo};
}

void Game::Command1()
{
    const auto [one, two] = normalThrow(m_random);
    finishThrow(one, two);
}

void Game::easymode()
{
    const auto [one, two] = easyThrow(m_random);
    finishThrow(one, two);
}

void Game::finishThrow(int pigOne, int pigTwo)
{
    m_state.pone = QString::number(pigOne);
    m_state.ptwo = QString::number(pigTwo);
    m_window.selectPigs(pigOne, pigTwo);
    Score();
}
