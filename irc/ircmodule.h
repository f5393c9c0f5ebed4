#pragma once

#include "chatlink/wadapi.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QCommandLineParser;

// The IRC link is a module of its own, loaded only when the host asks for
// IRC: linked into the program, Qt Network and the Kerberos and proxy
// libraries it pulls in would cost every start a tenth of its time and of its
// memory. This is all the program and the module share.
struct IrcHosting
{
    // The transcript the link fills; it outlives the link.
    std::shared_ptr<void> keeper;
    std::unique_ptr<Wadapi> link;
    // Set once the console exists: told whether the link is up and what the
    // title should say of it (why it is down, or what the host should know
    // of a link that is up; empty when all is well).
    std::shared_ptr<std::function<void(bool up, const QString &why)>> linkState;
    enum class MemberChange { Joined, Left, Renamed, Account };
    // Set once the program listens: told when a member of the room joins,
    // leaves it (parts, quits or is kicked), takes another name or is known
    // to be logged in to an account; newName is the new name of a rename and
    // the account (empty for none) of Account.
    std::shared_ptr<std::function<void(MemberChange change, const QString &name, const QString &newName)>> members;
    // The room as the host names it: its channel on its server.
    QString room;
    // The channel the link joins, as the server names it.
    QString channel;
    // The chat text so far, and set once the program shows the room's chat:
    // told each line the link adds to it, as it adds it.
    std::function<QStringList()> lines;
    std::shared_ptr<std::function<void(const QString &line)>> lineAdded;
    // Why no link could be made, when link is null.
    QString error;
};

// The module's one entry point, under this name, without C++ name mangling.
using MakeIrcHosting = void (*)(const QCommandLineParser &parser, IrcHosting &hosting);
inline constexpr char kMakeIrcHosting[] = "hogMakeIrcHosting";
inline constexpr char kIrcModuleName[] = "hogtumble-irc";
