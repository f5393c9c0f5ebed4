// The host between the presses: what it hears of the room as it comes.
#include "host/gamehost.h"

#include "game/gametexts.h"
#include "support/chatworld.h"

#include <QTest>

class TestGameHost : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void registrationHeardFollowsTheRename();
};

void TestGameHost::registrationHeardFollowsTheRename()
{
    // Al registers and renames before the host's first REGS; Mal then takes
    // the nick Al left and registers under it.
    ChatWorld world;
    GameHost host(world.chat, world.reader, world.random);
    host.startHosting();
    world.link.receivePrivateMessage("Al", GameTexts::kRegistrationTag.toString());
    world.link.fireRename("Al", "Al2");
    world.link.fireRename("Guest", "Amy");
    world.link.receivePrivateMessage("Guest", GameTexts::kRegistrationTag.toString());
    host.takeRegistrations();
    QCOMPARE(host.state().plyrlist(), QStringList({"Al2", "Guest"}));
}

QTEST_APPLESS_MAIN(TestGameHost)
#include "tst_gamehost.moc"
