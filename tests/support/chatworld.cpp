#include "chatworld.h"

ChatWorld::ChatWorld(ChatLink::Waiter waiter)
    : chat(link, waiter ? std::move(waiter) : ChatLink::Waiter([this](int ms) { waits.append(ms); }))
    , reader(chat, dir.filePath(QStringLiteral("temp.tmp")))
{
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
