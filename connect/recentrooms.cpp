/*
 * Stores the recent rooms as a QSettings array and makes the names under which their passwords are
 * kept elsewhere. rooms() reads the array in its stored order, and remember() rewrites the whole
 * of it with the given room in front. The passwords themselves are not written here.
 */
#include "recentrooms.h"

#include <QSettings>

namespace {

const QString kGroup = QStringLiteral("recentRooms");

} // namespace

QString RoomEntry::secretKey() const
{
    return nick % u'@' % server.toLower() % u':' % QString::number(port);
}

// The space after "account" keeps these names apart from secretKey's, as an IRC nick holds no
// space.
QString RoomEntry::accountKey() const
{
    return u"account " % account % u'@' % server.toLower() % u':' % QString::number(port);
}

QString RoomEntry::title() const
{
    const QString where = server % u':' % QString::number(port) % (tls ? QStringLiteral(" (TLS)") : QString());
    return nick % u" in " % channel % u" on " % where;
}

// TLS, host's nick and account are not compared, so entering a room again with one of them changed
// replaces the old entry.
bool RoomEntry::sameRoom(const RoomEntry &other) const
{
    return server.compare(other.server, Qt::CaseInsensitive) == 0 && port == other.port
        && channel.compare(other.channel, Qt::CaseInsensitive) == 0 && nick == other.nick;
}

RecentRooms::RecentRooms(QSettings &settings)
    : m_settings(settings)
{}

QList<RoomEntry> RecentRooms::rooms() const
{
    QList<RoomEntry> rooms;
    const int count = m_settings.beginReadArray(kGroup);
    for (int i = 0; i < count && i < kKept; ++i) {
        m_settings.setArrayIndex(i);
        RoomEntry room;
        room.server = m_settings.value(QStringLiteral("server")).toString();
        room.port = m_settings.value(QStringLiteral("port"), room.port).toInt();
        room.tls = m_settings.value(QStringLiteral("tls")).toBool();
        room.channel = m_settings.value(QStringLiteral("channel")).toString();
        room.nick = m_settings.value(QStringLiteral("nick")).toString();
        room.hostNick = m_settings.value(QStringLiteral("hostNick")).toString();
        room.account = m_settings.value(QStringLiteral("account")).toString();
        room.rememberPassword = m_settings.value(QStringLiteral("rememberPassword")).toBool();
        // An entry without a server cannot be connected to and is passed over.
        if (!room.server.isEmpty())
            rooms.append(room);
    }
    m_settings.endArray();
    return rooms;
}

void RecentRooms::remember(const RoomEntry &room)
{
    // Read before the group is removed below. With eight rooms kept, a ninth pushes out the
    // oldest; entering one of the eight again only moves it to the front.
    QList<RoomEntry> rooms = this->rooms();
    rooms.removeIf([&room](const RoomEntry &r) { return r.sameRoom(room); });
    rooms.prepend(room);
    while (rooms.size() > kKept)
        rooms.removeLast();
    m_settings.remove(kGroup);
    m_settings.beginWriteArray(kGroup, int(rooms.size()));
    for (int i = 0; i < rooms.size(); ++i) {
        const RoomEntry &r = rooms[i];
        m_settings.setArrayIndex(i);
        m_settings.setValue(QStringLiteral("server"), r.server);
        m_settings.setValue(QStringLiteral("port"), r.port);
        m_settings.setValue(QStringLiteral("tls"), r.tls);
        m_settings.setValue(QStringLiteral("channel"), r.channel);
        m_settings.setValue(QStringLiteral("nick"), r.nick);
        m_settings.setValue(QStringLiteral("hostNick"), r.hostNick);
        m_settings.setValue(QStringLiteral("account"), r.account);
        m_settings.setValue(QStringLiteral("rememberPassword"), r.rememberPassword);
    }
    m_settings.endArray();
    m_settings.sync();
}
