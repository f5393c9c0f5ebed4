// The two ways to throw the pigs.
#include "game.h"

#include "gamewindow.h"
#include "randomsource.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using PigTable = std::array<qint16, 100>;

PigTable filledTable()
{
    // The slot order matters: the shuffle below favours what starts in the
    // low slots.
    PigTable t{};
    auto fill = [&t](int from, int count, qint16 code) { std::fill_n(t.begin() + from, count, code); };
    fill(0, 35, Side);
    fill(35, 30, OtherSide);
    fill(65, 22, Back);
    fill(87, 8, Trotter);
    fill(95, 3, Snout);
    fill(98, 2, Leaning);
    return t;
}

// Swaps every slot with one drawn from the whole table, lower slots included.
// That is not a uniform shuffle, and the game's odds depend on it not being one.
void shuffle(PigTable &t, RandomSource &random)
{
    constexpr int lower = 0, upper = int(std::tuple_size_v<PigTable>) - 1;
    for (int i = lower; i <= upper; ++i) {
        const int j = std::min(upper, int(std::floor(random.next() * (upper - lower + 1) + lower)));
        std::swap(t[i], t[j]);
    }
}

int easyCode(RandomSource &random)
{
    // A fair die of 1 to 6 (floor(6 r) + 1) taken back to a position code of
    // 0 to 5 (- 1): written out so the throw reads as the die it stands for.
    // Every value on the way is a small whole number, which single precision
    // holds exactly, so the two steps cancel and the code is floor(6 r).
    const float code = float(std::floor(random.next() * 6.0)) + 1.0f - 1.0f;
    return std::min(5, int(code));
}

} // namespace

std::pair<int, int> Game::drawNormalOdds(RandomSource &random)
{
    PigTable one = filledTable();
    PigTable two = filledTable();
    random.reseedFromTimeOfDay();
    shuffle(one, random);
    shuffle(two, random);
    return {one[0], two[0]};
}

std::pair<int, int> Game::drawEasyOdds(RandomSource &random)
{
    random.reseedFromTimeOfDay();
    const int pigOne = easyCode(random);
    const int pigTwo = easyCode(random);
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
    m_state.pone = pigOne;
    m_state.ptwo = pigTwo;
    m_window.selectPigs(pigOne, pigTwo);
    scoreThrow();
}
