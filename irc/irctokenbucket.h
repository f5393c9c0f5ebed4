#pragma once

#include <QtGlobal>

// Paces the lines the link writes: up to `burst` lines at once, then one per
// 1/rate seconds, so that a server's flood control never has cause to hold
// back, drop or disconnect. Time comes in from the caller, in milliseconds
// on any steady clock.
class IrcTokenBucket
{
public:
    IrcTokenBucket(int burst, double linesPerSecond, qint64 nowMs = 0);

    // Takes one line's token when there is one.
    bool tryTake(qint64 nowMs);
    // Milliseconds until the next token; 0 when one is there.
    qint64 msUntilToken(qint64 nowMs);
    // Back to a full bucket, as for a fresh connection.
    void refill(qint64 nowMs);

    int burst() const { return m_burst; }
    double linesPerSecond() const { return m_rate; }

private:
    void update(qint64 nowMs);

    int m_burst;
    double m_rate;
    double m_tokens;
    qint64 m_last;
};
