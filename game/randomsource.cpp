/*
 * Draws doubles from a Mersenne Twister whose state is reset from a clock reading, so equal
 * readings replay equal draws.
 */
#include "randomsource.h"

#include <QTime>

#include <cmath>
#include <cstdint>

double TimeSeededRandom::systemTimeOfDay()
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

TimeSeededRandom::TimeSeededRandom(Clock clock)
    : m_clock(std::move(clock))
{}

double TimeSeededRandom::next()
{
    // 53 random bits scaled into [0, 1); generate_canonical may round up to 1.
    return double(m_engine() >> 11) * 0x1.0p-53;
}

void TimeSeededRandom::reseedFromTimeOfDay()
{
    // The seed counts microseconds: a reading of 12.345 seconds gives 12345000.
    m_engine.seed(std::uint64_t(std::llround(m_clock() * 1e6)));
}
