/*
 * Limits answers with a sliding window: a folded sender name maps to the times of its allowed
 * requests, and allow() drops the expired ones before it counts.
 */
#include "ircctcplimiter.h"

#include "irctext.h"

IrcCtcpLimiter::IrcCtcpLimiter(int perWindow, qint64 windowMs, int maxSenders)
    : m_perWindow(perWindow)
    , m_windowMs(windowMs)
    , m_maxSenders(maxSenders)
{}

void IrcCtcpLimiter::forgetOlderThan(qint64 cutoff)
{
    for (auto it = m_recent.begin(); it != m_recent.end();) {
        it->removeIf([cutoff](qint64 t) { return t <= cutoff; });
        it = it->isEmpty() ? m_recent.erase(it) : std::next(it);
    }
}

bool IrcCtcpLimiter::allow(const QString &sender, qint64 nowMs)
{
    const qint64 cutoff = nowMs - m_windowMs;
    // The server sees "Bob" and "bob" as one sender, and so does this count.
    const QString key = IrcText::fold(sender);
    auto it = m_recent.find(key);
    if (it == m_recent.end()) {
        if (m_recent.size() >= m_maxSenders)
            forgetOlderThan(cutoff);
        if (m_recent.size() >= m_maxSenders)
            return false;
        it = m_recent.insert(key, {});
    }
    // With a window of 60000 and nowMs at 100000, a request from 40000 no longer counts, while one
    // from 40001 does.
    it->removeIf([cutoff](qint64 t) { return t <= cutoff; });
    if (it->size() >= m_perWindow)
        return false;
    // Only allowed requests are stored, so refused ones don't prolong the wait.
    it->append(nowMs);
    return true;
}
