#pragma once

#include <QHash>
#include <QList>
#include <QString>

// How many CTCP requests of one sender get an answer: at most `perWindow`
// within any `windowMs`. The table of senders is bounded too, so a crowd of
// new names cannot grow it without end: when it is full of senders with
// recent requests, a new sender gets no answer.
class IrcCtcpLimiter
{
public:
    IrcCtcpLimiter(int perWindow = 3, qint64 windowMs = 60000, int maxSenders = 256);

    // Counts the request and tells whether it may be answered.
    bool allow(const QString &sender, qint64 nowMs);

private:
    void forgetOlderThan(qint64 cutoff);

    int m_perWindow;
    qint64 m_windowMs;
    int m_maxSenders;
    QHash<QString, QList<qint64>> m_recent;
};
