#include "pigtable.h"

#include "gamestate.h"
#include "randomsource.h"

#include <algorithm>
#include <cmath>

PigTable::Slots PigTable::filled()
{
    // The slot order matters: the shuffle favours what starts in the low
    // slots.
    Slots t{};
    auto fill = [&t](int from, int count, qint16 code) { std::fill_n(t.begin() + from, count, code); };
    fill(0, 35, Side);
    fill(35, 30, OtherSide);
    fill(65, 22, Back);
    fill(87, 8, Trotter);
    fill(95, 3, Snout);
    fill(98, 2, Leaning);
    return t;
}

int PigTable::slotOf(double r)
{
    constexpr int lower = 0, upper = kSlots - 1;
    return std::min(upper, int(std::floor(r * (upper - lower + 1) + lower)));
}

// Swapping with a slot drawn from the whole table, lower slots included, is
// not a uniform shuffle, and the game's odds depend on it not being one.
void PigTable::shuffle(Slots &slots, RandomSource &random)
{
    for (int i = 0; i < kSlots; ++i)
        std::swap(slots[std::size_t(i)], slots[std::size_t(slotOf(random.next()))]);
}

int PigTable::easyCode(double r)
{
    // A fair die of 1 to 6 (floor(6 r) + 1) taken back to a position code of
    // 0 to 5 (- 1): written out so the throw reads as the die it stands for.
    // Every value on the way is a small whole number, which single precision
    // holds exactly, so the two steps cancel and the code is floor(6 r).
    const float code = float(std::floor(r * 6.0)) + 1.0f - 1.0f;
    return std::min(5, int(code));
}
