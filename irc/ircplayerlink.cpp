#include "ircplayerlink.h"

#include "ircmessage.h"
#include "irctext.h"

IrcPlayerLink::IrcPlayerLink(IrcSettings settings, QObject *parent)
    : QObject(parent)
    , m_link(std::move(settings), this)
{
    connect(&m_link, &IrcConnection::linkUp, this, [this] { Q_EMIT linkStateChanged(true, QString()); });
    connect(&m_link, &IrcConnection::linkDown, this,
            [this](const QString &why) { Q_EMIT linkStateChanged(false, why); });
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
    connect(&m_link, &IrcConnection::lineReceived, this, &IrcPlayerLink::readMemberList);
    connect(&m_link, &IrcConnection::linkDown, this, [this] { m_listing = false; });
    connect(&m_link, &IrcConnection::memberJoined, this, [this](const QString &nick) {
        if (isHost(nick))
            Q_EMIT hostArrived();
    });
    auto left = [this](const QString &nick) {
        if (isHost(nick))
            Q_EMIT hostLeft();
    };
    connect(&m_link, &IrcConnection::memberParted, this, left);
    connect(&m_link, &IrcConnection::memberQuit, this, left);
    connect(&m_link, &IrcConnection::memberKicked, this, left);
    connect(&m_link, &IrcConnection::memberRenamed, this, [this](const QString &from, const QString &to) {
        if (isHost(from) && !isHost(to))
            Q_EMIT hostLeft();
        else if (isHost(to) && !isHost(from))
            Q_EMIT hostArrived();
    });
}

bool IrcPlayerLink::isOurChannel(const QByteArray &name) const
{
    return IrcText::sameName(IrcText::decode(name), m_link.settings().channel);
}

void IrcPlayerLink::readMemberList(const QByteArray &line)
{
    const auto m = IrcMessage::parse(line);
    if (!m)
        return;
    // 353: me, the channel's kind, the channel, the members; 366: me, the
    // channel, the end.
    if (m->numeric() == 353 && m->params.size() >= 3 && isOurChannel(m->params.at(m->params.size() - 2))) {
        if (!m_listing) {
            m_listing = true;
            m_hostInList = false;
        }
        for (const QByteArray &entry : m->params.last().split(' ')) {
            // A member's standing in the channel goes before the nick, and
            // some servers give the whole "nick!user@host".
            QByteArray nick = entry;
            while (!nick.isEmpty() && QByteArrayView("~&@%+!").contains(nick.front()))
                nick.remove(0, 1);
            if (const qsizetype bang = nick.indexOf('!'); bang >= 0)
                nick.truncate(bang);
            if (!nick.isEmpty() && isHost(IrcText::decode(nick)))
                m_hostInList = true;
        }
    } else if (m->numeric() == 366 && m->params.size() >= 2 && isOurChannel(m->params.at(1))) {
        const bool present = m_listing && m_hostInList;
        m_listing = false;
        Q_EMIT hostListed(present);
    }
}

bool IrcPlayerLink::isHost(const QString &nick) const
{
    return IrcText::sameName(nick, m_link.settings().hostNick, m_link.caseMapping());
}

bool IrcPlayerLink::sendEsp(const QString &text)
{
    return m_link.sendMessage(m_link.settings().hostNick, text);
}
