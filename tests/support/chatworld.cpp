#include "chatworld.h"

ChatWorld::ChatWorld(ChatLink::Waiter waiter)
    : chat(link, waiter ? std::move(waiter) : ChatLink::Waiter([this](int ms) { waits.append(ms); }))
    , reader(chat, dir.filePath(QStringLiteral("temp.tmp")))
{
    chat.openLink();
}

QString ChatWorld::esp(const QString &sender, const QString &message)
{
    return u"ESP from " % sender % u": " % message;
}
