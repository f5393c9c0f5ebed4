#include "chatworld.h"

ChatWorld::ChatWorld(ChatLink::Waiter waiter)
    : chat(link, waiter ? waiter : ChatLink::Waiter([this](int ms) { waits.append(ms); }))
    , reader(chat, dir.filePath(QStringLiteral("temp.tmp")))
{
    // Answers go at once, each after the wait the test's waiter is asked
    // for, as every other line does; a test of the answers' own lane sets a
    // scheduler of its own.
    chat.setScheduler([this, waiter](int ms, const std::function<void()> &step) {
        if (waiter)
            waiter(ms);
        else
            waits.append(ms);
        step();
    });
    chat.openLink();
}

QStringList ChatWorld::echoSaid()
{
    const QStringList sends = link.sends();
    for (const QString &s : sends) {
        if (s.startsWith(u"SAY "))
            link.appendChatLine(u"Hoster: " % QStringView(s).mid(4));
    }
    link.clearCalls();
    return sends;
}

QString ChatWorld::esp(const QString &sender, const QString &message)
{
    return u"ESP from " % sender % u": " % message;
}
