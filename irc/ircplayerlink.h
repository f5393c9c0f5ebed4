#pragma once

#include "ircconnection.h"

#include <QObject>

// A player's side of the room: in the channel under the player's nick, it
// sends ESPs to the host and tells what the host says, publicly and to this
// player. Everything else in the room passes it by.
class IrcPlayerLink : public QObject
{
    Q_OBJECT
public:
    explicit IrcPlayerLink(IrcSettings settings, QObject *parent = nullptr);

    void start() { m_link.start(); }
    void stop() { m_link.stop(QStringLiteral("Hogtumble card closed")); }

    // Queues an ESP to the host; false when the queue is full.
    bool sendEsp(const QString &text);

    IrcConnection &connection() { return m_link; }
    const IrcConnection &connection() const { return m_link; }
    bool isUp() const { return m_link.isUp(); }
    QString hostNick() const { return m_link.settings().hostNick; }

Q_SIGNALS:
    void hostSaidPublicly(const QString &text);
    void hostSentEsp(const QString &text);
    void linkStateChanged(bool up, const QString &detail);
    // The server refused the login to the player's account: the link has
    // stopped, and tries no more.
    void loginRefused(const QString &reason);
    // Whether the host was among the channel's members as the server listed
    // them after a join.
    void hostListed(bool present);
    // The host joined the channel, or took the host's nick in it.
    void hostArrived();
    // The host parted, quit, was kicked or took another nick.
    void hostLeft();

private:
    bool isHost(const QString &nick) const;

    IrcConnection m_link;
    // The member list the server is giving has named the host so far.
    bool m_hostInList = false;
};
