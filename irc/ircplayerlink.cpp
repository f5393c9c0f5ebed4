#include "ircplayerlink.h"

IrcPlayerLink::IrcPlayerLink(IrcSettings settings, QObject *parent)
    : QObject(parent)
    , m_link(std::move(settings), this)
{
    connect(&m_link, &IrcConnection::linkUp, this, [this] { Q_EMIT linkStateChanged(true, QString()); });
    connect(&m_link, &IrcConnection::linkDown, this, [this](const QString &why) { Q_EMIT linkStateChanged(false, why); });
    connect(&m_link, &IrcConnection::publicMessage, this, [this](const QString &nick, const QString &text) {
        if (isHost(nick))
            Q_EMIT hostSaidPublicly(text);
    });
    connect(&m_link, &IrcConnection::privateMessage, this, [this](const QString &nick, const QString &text) {
        if (isHost(nick))
            Q_EMIT hostSentEsp(text);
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
