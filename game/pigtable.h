#pragma once

#include <QtGlobal>

#include <array>

class RandomSource;

// The pieces a throw is made of: the table a pig of the normal odds is drawn
// from, its shuffle, and how one draw becomes a slot or an easy-odds code.
// The throws use them, and so does whatever works out the odds they give.
class PigTable
{
public:
    static constexpr int kSlots = 100;
    using Slots = std::array<qint16, kSlots>;

    // 35 Side, 30 Other Side, 22 Back, 8 Trotter, 3 Snout, 2 Leaning, in
    // that order of slots.
    static Slots filled();
    // The slot a draw r in [0, 1) picks: floor(r × 100), never past the last.
    static int slotOf(double r);
    // Swaps every slot, in order, with one drawn from the whole table, lower
    // slots included.
    static void shuffle(Slots &slots, RandomSource &random);
    // The position code one draw gives in the easy odds: floor(r × 6).
    static int easyCode(double r);
};
