#pragma once

#include "game/randomsource.h"

#include <QList>

// Hands out a fixed list of draws, for tests that need to know every throw.
class ScriptedRandom : public RandomSource
{
public:
    explicit ScriptedRandom(QList<double> draws = {})
        : m_draws(std::move(draws))
    {}

    void append(const QList<double> &draws) { m_draws.append(draws); }
    // The draws that make a throw in easy odds land on these two positions
    // (0 Side to 5 Other Side): there each position takes a sixth of them.
    void appendEasyThrow(int pigOne, int pigTwo);
    double next() override;
    void reseedFromTimeOfDay() override { ++m_reseeds; }

    int reseeds() const { return m_reseeds; }
    qsizetype used() const { return m_next; }
    qsizetype left() const { return m_draws.size() - m_next; }

private:
    QList<double> m_draws;
    qsizetype m_next = 0;
    int m_reseeds = 0;
};
