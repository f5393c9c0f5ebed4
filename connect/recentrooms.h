#pragma once

#include "irc/ircoptions.h"

#include <QList>
#include <QString>

class QSettings;

// A room a dialog connects to, as the host or a player entered it.
struct RoomEntry
{
    QString server;
    int port = IrcOptions::kPlainPort;
    bool tls = false;
    QString channel;
    QString nick;
    QString hostNick; // the player's side: the host's nick
    QString account;  // a services account to log in to with SASL, or none
    bool rememberPassword = false;

    // Names the room's password in the keyring: server, port and nick; the
    // account's password has a name of its own.
    QString secretKey() const;
    QString accountKey() const;
    QString title() const; // "nick in #channel on server:port"
    bool sameRoom(const RoomEntry &other) const;
    bool operator==(const RoomEntry &) const = default;
};

// The rooms entered last, newest first, in the settings (never a password).
class RecentRooms
{
public:
    static constexpr int kKept = 8;

    explicit RecentRooms(QSettings &settings);
    QList<RoomEntry> rooms() const;
    // Puts the room first; the same room entered before goes.
    void remember(const RoomEntry &room);

private:
    QSettings &m_settings;
};
