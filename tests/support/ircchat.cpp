/*
 * Joins the chat link to a live IRC backend and lets a test count or await private messages in the
 * host's transcript.
 */
#include "ircchat.h"

#include <QCoreApplication>
#include <QTest>

IrcChat::IrcChat(IrcSettings hostSettings)
    : backend(std::move(hostSettings), transcript)
    , tee(&backend)
    , chat(tee,
           [this](int ms) {
               if (onWait)
                   onWait(ms);
               QCoreApplication::processEvents();
           })
    , reader(chat, dir.filePath(QStringLiteral("temp.tmp")))
{}

qsizetype IrcChat::espsFrom(const QString &from, QStringView text) const
{
    return transcript.lines().count(u"ESP from " % from % u": " % text);
}

bool IrcChat::sawEsp(const QString &from, QStringView text, qsizetype after, int timeoutMs) const
{
    // With after = 1 a single match keeps waiting; the second ends it.
    return QTest::qWaitFor([&] { return espsFrom(from, text) > after; }, timeoutMs);
}
