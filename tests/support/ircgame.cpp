/*
 * Puts the game on a chat link whose lag waits process events, over a live IRC backend, and looks
 * for private messages in the transcript.
 */
#include "ircgame.h"

#include <QCoreApplication>
#include <QTest>

IrcGame::IrcGame(IrcSettings hostSettings)
    : backend(std::move(hostSettings), transcript)
    , tee(&backend)
    , chat(tee, [](int) { QCoreApplication::processEvents(); })
    , reader(chat, dir.filePath(QStringLiteral("temp.tmp")))
    , game(chat, reader, random, window)
{}

qsizetype IrcGame::espsFrom(const QString &from, QStringView text) const
{
    return transcript.lines().count(u"ESP from " % from % u": " % text);
}

bool IrcGame::sawEsp(const QString &from, QStringView text, int timeoutMs) const
{
    const QString line = u"ESP from " % from % u": " % text;
    // qWaitFor processes events between checks, so the line can arrive meanwhile.
    return QTest::qWaitFor([&] { return transcript.lines().contains(line); }, timeoutMs);
}
