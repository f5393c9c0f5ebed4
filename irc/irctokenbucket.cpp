/*
 * Keeps a fractional token count that each query first tops up for the time gone by, capped at the
 * burst, so no timer runs.
 */
#include "irctokenbucket.h"

#include <algorithm>
#include <cmath>

IrcTokenBucket::IrcTokenBucket(int burst, double linesPerSecond, qint64 nowMs)
    : m_burst(std::max(1, burst))
    , m_rate(linesPerSecond > 0 ? linesPerSecond : 1.0)
    , m_tokens(m_burst)
    , m_last(nowMs)
{}

void IrcTokenBucket::update(qint64 nowMs)
{
    // A clock that steps back gives no tokens and takes none.
    if (nowMs > m_last) {
        m_tokens = std::min<double>(m_burst, m_tokens + double(nowMs - m_last) * m_rate / 1000.0);
        m_last = nowMs;
    }
}

bool IrcTokenBucket::tryTake(qint64 nowMs)
{
    update(nowMs);
    if (m_tokens < 1.0)
        return false;
    m_tokens -= 1.0;
    return true;
}

qint64 IrcTokenBucket::msUntilToken(qint64 nowMs)
{
    update(nowMs);
    if (m_tokens >= 1.0)
        return 0;
    // Rounded up so that the wait does not end short of the token: with 0.25 tokens at 2 per
    // second, 0.75 * 1000 / 2 gives 375 ms.
    return std::max<qint64>(1, qint64(std::ceil((1.0 - m_tokens) * 1000.0 / m_rate)));
}

void IrcTokenBucket::refill(qint64 nowMs)
{
    m_tokens = m_burst;
    m_last = nowMs;
}
