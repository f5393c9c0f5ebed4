#include "ircplayerlink.h"

#include "irctext.h"

#include <algorithm>
#include <utility>

IrcPlayerLink::IrcPlayerLink(IrcSettings settings, QObject *parent)
    : QObject(parent)
    , m_link(std::move(settings), this)
{
    connect(&m_link, &IrcConnection::linkUp, this, [this] { Q_EMIT linkStateChanged(true, QString()); });
    connect(&m_link, &IrcConnection::linkDown, this,
            [this](const QString &why) { Q_EMIT linkStateChanged(false, why); });
    // The same account and password are refused again, and again: a card
    // left open all evening would keep knocking with them, and the services
    // may lock the account for it. A link lost for any other reason is made
    // again as ever.
    connect(&m_link, &IrcConnection::loginRefused, this, [this](const QString &why) {
        stop();
        Q_EMIT loginRefused(why);
    });
    connect(&m_link, &IrcConnection::publicMessage, this, [this](const QString &nick, const QString &text) {
        if (isHost(nick))
            Q_EMIT hostSaidPublicly(text);
    });
    connect(&m_link, &IrcConnection::privateMessage, this, [this](const QString &nick, const QString &text) {
        if (isHost(nick))
            Q_EMIT hostSentEsp(text);
    });

    // Where the host is: the member list after each join, then who comes
    // and goes.
    connect(&m_link, &IrcConnection::membersListed, this, [this](const QStringList &nicks) {
        if (std::any_of(nicks.begin(), nicks.end(), [this](const QString &nick) { return isHost(nick); }))
            m_hostInList = true;
    });
    connect(&m_link, &IrcConnection::memberListEnded, this,
            [this] { Q_EMIT hostListed(std::exchange(m_hostInList, false)); });
    // A list cut short by a drop or a kick counts for nothing.
    connect(&m_link, &IrcConnection::linkDown, this, [this] { m_hostInList = false; });
    connect(&m_link, &IrcConnection::memberJoined, this, [this](const QString &nick) {
        if (isHost(nick))
            Q_EMIT hostArrived();
    });
    connect(&m_link, &IrcConnection::memberLeft, this, [this](const QString &nick) {
        if (isHost(nick))
            Q_EMIT hostLeft();
    });
    connect(&m_link, &IrcConnection::memberRenamed, this, [this](const QString &from, const QString &to) {
        if (isHost(from) && !isHost(to))
            Q_EMIT hostLeft();
        else if (isHost(to) && !isHost(from))
            Q_EMIT hostArrived();
    });
}

bool IrcPlayerLink::isHost(const QString &nick) const
{
    return IrcText::sameName(nick, m_link.settings().hostNick, m_link.caseMapping());
}

bool IrcPlayerLink::sendEsp(const QString &text)
{
    return m_link.sendMessage(m_link.settings().hostNick, text);
}
