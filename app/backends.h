#pragma once

#include "chatlink/wadapi.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ConsoleWindow;
class QCommandLineParser;
class RoomListener;
class QWidget;

// The chat links the program can run on, chosen on the command line: the
// simulated room (the default), a real IRC room, or a link to nowhere.
namespace Backends {

struct Choice
{
    // Whatever the link needs besides itself, such as its transcript; it
    // outlives the link.
    std::shared_ptr<void> keeper;
    std::unique_ptr<Wadapi> link;
    // Makes and shows a window beside the console, when the link has one.
    std::function<std::unique_ptr<QWidget>(ConsoleWindow &)> companion;
    // Connects the link to the console once the window exists.
    std::function<void(ConsoleWindow &)> attach;
    // Tells the listener from now on what the link reports of itself and of
    // the room's members.
    std::function<void(RoomListener &)> listen;
    // The room as the host names it ("#pigs on irc.example.net:6667").
    QString room;
    // On a room whose chat the host has no other view of: its channel, its
    // chat text so far, and where the link tells of each line it adds.
    QString chatChannel;
    std::function<QStringList()> chatLines;
    std::shared_ptr<std::function<void(const QString &line)>> chatLineAdded;
    // Why no link could be made, when link is null.
    QString error;
    // The simulated room: its games are practice, kept apart from the real
    // ones.
    bool practice = false;
};

void addOptions(QCommandLineParser &parser);
// The folders the program loads its modules from, in order.
QStringList moduleDirs();
// The entry symbol of the module name from the first of dirs that has it;
// null, with each folder's reason, when none has.
QFunctionPointer resolveModule(const char *name, const char *symbol, const QStringList &dirs, QString *error);
// The IRC link is loaded from moduleDir, by default from its installed folder
// or from beside the program.
Choice makeBackend(const QCommandLineParser &parser, const QString &moduleDir = QString());

} // namespace Backends
