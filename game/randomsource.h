#pragma once

#include <functional>
#include <random>

// The program's one source of chance: draws uniform in [0, 1).
class RandomSource
{
public:
    virtual ~RandomSource() = default;
    virtual double next() = 0;
    // Every throw starts here.
    virtual void reseedFromTimeOfDay() = 0;
};

// A 64-bit Mersenne Twister seeded from the time of day. The clock is
// injectable so a test can replay the same seeds.
class TimeSeededRandom : public RandomSource
{
public:
    // Seconds since midnight, with the fraction of a second.
    using Clock = std::function<double()>;

    static double systemTimeOfDay();

    explicit TimeSeededRandom(Clock clock = &TimeSeededRandom::systemTimeOfDay);

    double next() override;
    void reseedFromTimeOfDay() override;

private:
    Clock m_clock;
    std::mt19937_64 m_engine;
};
