#include "chatworld.h"

ChatWorld::ChatWorld(PigsHost::Waiter waiter)
    : host(link, waiter ? std::move(waiter) : PigsHost::Waiter([this](int ms) { waits.append(ms); }))
    , reader(host, dir.filePath(QStringLiteral("temp.tmp")))
{
    host.openLink();
}

QString ChatWorld::esp(const QString &sender, const QString &message)
{
    return u"ESP from " % sender % u": " % message;
}
