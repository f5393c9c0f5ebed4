#include "throwodds.h"

#include "game/pigtable.h"
#include "game/randomsource.h"

#include <QList>

#include <numeric>

namespace {

// Enough points in [0, 1) that each of the hundred slots and each of the
// six easy codes takes a whole number of them, every point in the middle of
// its own stretch of draws.
constexpr int kDrawPoints = 600;

double drawPoint(int m)
{
    return (m + 0.5) / kDrawPoints;
}

// Hands out the draws it is given, in order.
class ListedDraws : public RandomSource
{
public:
    explicit ListedDraws(const QList<double> &draws)
        : m_draws(draws)
    {}
    double next() override { return m_draws.value(m_next++, 0.0); }
    void reseedFromTimeOfDay() override {}

private:
    const QList<double> &m_draws;
    qsizetype m_next = 0;
};

// The normal throw, one pig: its table is shuffled by a hundred draws, one
// per slot in order, and slot 0 is read. Step i swaps slot i with the slot
// its draw picks, whatever the draws before it were, so the chance that what
// stands at slot p before step i ends in slot 0 follows from the same chance
// after step i. Going back from the end, each step's outcomes are tried on
// the shuffle itself: a step's own draw, every other step drawing its own
// slot (which leaves a slot where it is).
ThrowOdds::Chances computeNormal()
{
    constexpr int n = PigTable::kSlots;
    // What each stretch of draws picks, and how much of [0, 1) it is.
    std::array<double, n> weight{};
    std::array<double, n> picks{};
    for (int m = kDrawPoints - 1; m >= 0; --m) {
        const int slot = PigTable::slotOf(drawPoint(m));
        weight[std::size_t(slot)] += 1.0 / kDrawPoints;
        picks[std::size_t(slot)] = drawPoint(m);
    }
    QList<double> draws(picks.begin(), picks.end());
    PigTable::Slots labels{};

    // endsInFirst[p]: the chance that what stands at slot p ends in slot 0.
    std::array<double, n> endsInFirst{};
    endsInFirst[0] = 1.0;
    for (int step = n - 1; step >= 0; --step) {
        std::array<double, n> before{};
        for (int outcome = 0; outcome < n; ++outcome) {
            if (weight[std::size_t(outcome)] == 0.0)
                continue;
            draws[step] = picks[std::size_t(outcome)];
            std::iota(labels.begin(), labels.end(), qint16(0));
            ListedDraws source(draws);
            PigTable::shuffle(labels, source);
            // labels[q] is what stood at slot labels[q] before: it is at q now.
            for (int q = 0; q < n; ++q)
                before[std::size_t(labels[std::size_t(q)])] +=
                    weight[std::size_t(outcome)] * endsInFirst[std::size_t(q)];
        }
        draws[step] = picks[std::size_t(step)];
        endsInFirst = before;
    }

    ThrowOdds::Chances chances{};
    const PigTable::Slots table = PigTable::filled();
    for (int k = 0; k < n; ++k)
        chances[std::size_t(table[std::size_t(k)])] += endsInFirst[std::size_t(k)];
    return chances;
}

ThrowOdds::Chances computeEasy()
{
    ThrowOdds::Chances chances{};
    for (int m = 0; m < kDrawPoints; ++m)
        chances[std::size_t(PigTable::easyCode(drawPoint(m)))] += 1.0 / kDrawPoints;
    return chances;
}

} // namespace

const ThrowOdds::Chances &ThrowOdds::normal()
{
    static const Chances chances = computeNormal();
    return chances;
}

const ThrowOdds::Chances &ThrowOdds::easy()
{
    static const Chances chances = computeEasy();
    return chances;
}

const ThrowOdds::Chances &ThrowOdds::of(GameState::Odds odds)
{
    return odds == GameState::Odds::Easy ? easy() : normal();
}
