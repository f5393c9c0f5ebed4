#include "backends.h"

#include "chatlink/cp1252.h"
#include "console/consolewindow.h"
#include "game/roomlistener.h"
#include "irc/ircmodule.h"
#include "irc/ircoptions.h"
#include "nullwadapi.h"
#include "room/roomoptions.h"
#include "room/roomwindow.h"
#include "room/simulatedroom.h"
#include "windowplacement.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QPointer>
#include <QWidget>

namespace {

const QString kBackendOption = QStringLiteral("backend");
const QString kRoom = QStringLiteral("room");
const QString kIrc = QStringLiteral("irc");
const QString kNone = QStringLiteral("none");

// Why the program will not run on this command line, or empty: an option the
// chosen link makes no use of, or a word that is no option. Taken quietly,
// either would leave the host believing it had done something. chosen is the
// link the command line picks.
QString refusal(const QCommandLineParser &parser, const QString &chosen)
{
    if (const QStringList words = parser.positionalArguments(); !words.isEmpty())
        return u"\"" % words.first() % u"\" is no option; every setting is given as one, such as --seed 7 (see --help)";
    const bool onIrc = IrcOptions::requested(parser);
    const QString backend = parser.value(kBackendOption);
    if (parser.isSet(kBackendOption)) {
        if (backend == kIrc && !onIrc)
            return QStringLiteral("the IRC server is missing: --backend irc needs --irc HOST[:PORT]");
        if (backend != kIrc && onIrc)
            return u"--irc hosts on an IRC room and --backend " % backend % u" does not: give only one of them";
    }
    if (chosen != kRoom && chosen != kIrc && chosen != kNone)
        return {}; // the backend's own name is what is wrong, and makeBackend says so

    // Only the links' own options can be out of place; every other option is
    // the program's, taken on every link.
    const QStringList ircOptions = IrcOptions::names(IrcOptions::Role::Host);
    const QStringList roomOptions = RoomOptions::names();
    for (const QString &name : parser.optionNames()) {
        const QString option = u"--" % name;
        if (ircOptions.contains(name)) {
            if (chosen == kRoom)
                return option
                    % u" belongs to an IRC room and does nothing in the simulated room "
                      u"(host on IRC with --irc HOST[:PORT])";
            if (chosen == kNone)
                return option % u" belongs to an IRC room and does nothing with --backend none";
        } else if (roomOptions.contains(name)) {
            // On IRC the card plays along instead.
            if (chosen == kIrc && name == RoomOptions::kPlayAs)
                return option
                    % u" belongs to the simulated room and does nothing on IRC: "
                      u"to play along, join the room with hogtumble-card";
            if (chosen == kIrc)
                return option % u" belongs to the simulated room and does nothing on IRC";
            if (chosen == kNone)
                return option % u" belongs to the simulated room and does nothing with --backend none";
        }
    }
    return {};
}

Backends::Choice failed(const QString &why)
{
    Backends::Choice choice;
    choice.error = why;
    return choice;
}

Backends::Choice makeRoom(const QCommandLineParser &parser)
{
    QString error;
    const auto options = RoomOptions::fromParser(parser, &error);
    if (!options)
        return failed(error);
    auto room = std::make_unique<SimulatedRoom>(*options);
    Backends::Choice choice;
    choice.companion = [room = room.get()](ConsoleWindow &console) {
        auto window = std::make_unique<RoomWindow>(*room);
        // Beside the console, where the host can watch the room while pressing PIGS.
        WindowPlacement::besideConsole(*window, console, {});
        window->show();
        return std::unique_ptr<QWidget>(std::move(window));
    };
    choice.listen = [](RoomListener &listener) {
        listener.linkStateChanged(QStringLiteral("up: the simulated room"));
        listener.linkUp(true);
    };
    choice.link = std::move(room);
    choice.room = QStringLiteral("the simulated room");
    choice.practice = true;
    return choice;
}

Backends::Choice makeIrc(const QCommandLineParser &parser, const QStringList &dirs)
{
    QString error;
    const auto make =
        reinterpret_cast<MakeIrcHosting>(Backends::resolveModule(kIrcModuleName, kMakeIrcHosting, dirs, &error));
    if (!make)
        return failed(u"cannot load the IRC link: " % error);
    IrcHosting hosting;
    make(parser, hosting);
    if (!hosting.link)
        return failed(hosting.error);
    // The console's title and the scoreboard's status line hear of it alike.
    struct Watchers
    {
        QPointer<ConsoleWindow> console;
        RoomListener *listener = nullptr;
    };
    auto watchers = std::make_shared<Watchers>();
    // Up or not, the detail is what the title should say: empty for a link
    // that is up and well. The status line names the nick in use as well.
    *hosting.linkState = [watchers, link = hosting.link.get()](bool up, const QString &detail) {
        if (watchers->console)
            watchers->console->setLinkStatus(detail);
        if (!watchers->listener)
            return;
        if (!up) {
            watchers->listener->linkStateChanged(u"down: " % detail);
            watchers->listener->linkUp(false);
            return;
        }
        const QString nick = Cp1252::decode(link->ownAvatar());
        QString line = nick.isEmpty() ? QStringLiteral("up") : u"up as " % nick;
        if (!detail.isEmpty())
            line += u" — " % detail;
        watchers->listener->linkStateChanged(line);
        watchers->listener->linkUp(true);
    };
    Backends::Choice choice;
    choice.attach = [watchers](ConsoleWindow &console) { watchers->console = &console; };
    choice.listen = [watchers, members = hosting.members](RoomListener &listener) {
        watchers->listener = &listener;
        listener.linkStateChanged(QStringLiteral("connecting"));
        *members = [watchers](IrcHosting::MemberChange change, const QString &name, const QString &newName) {
            switch (change) {
            case IrcHosting::MemberChange::Joined:
                watchers->listener->memberJoined(name);
                break;
            case IrcHosting::MemberChange::Left:
                watchers->listener->memberLeft(name);
                break;
            case IrcHosting::MemberChange::Renamed:
                watchers->listener->memberRenamed(name, newName);
                break;
            case IrcHosting::MemberChange::Account:
                watchers->listener->memberAccount(name, newName);
                break;
            }
        };
    };
    choice.chatChannel = hosting.channel;
    choice.chatLines = std::move(hosting.lines);
    choice.chatLineAdded = std::move(hosting.lineAdded);
    // The module stays loaded to the end: the link's code is in it.
    choice.link = std::move(hosting.link);
    choice.keeper = std::move(hosting.keeper);
    choice.room = hosting.room;
    return choice;
}

} // namespace

namespace Backends {

void addOptions(QCommandLineParser &parser)
{
    parser.addOption({kBackendOption,
                      QStringLiteral("The chat link to host on: room (a simulated room, the default), "
                                     "irc (also chosen by --irc), none (a link to nowhere)."),
                      QStringLiteral("name"), kRoom});
    RoomOptions::addTo(parser);
    IrcOptions::addTo(parser, IrcOptions::Role::Host);
}

Choice makeBackend(const QCommandLineParser &parser, const QString &moduleDir)
{
    const QString name = IrcOptions::requested(parser) ? kIrc : parser.value(kBackendOption);
    if (QString why = refusal(parser, name); !why.isEmpty())
        return failed(why);
    if (name == kRoom)
        return makeRoom(parser);
    if (name == kIrc)
        return makeIrc(parser, moduleDir.isNull() ? Backends::moduleDirs() : QStringList{moduleDir});
    if (name == kNone) {
        Choice choice;
        choice.link = std::make_unique<NullWadapi>();
        choice.room = QStringLiteral("no room (--backend none)");
        choice.listen = [](RoomListener &listener) {
            listener.linkStateChanged(QStringLiteral("none: a link to nowhere (--backend none)"));
        };
        return choice;
    }
    return failed(u"unknown backend \"" % name % u"\" (known: " % kRoom % u", " % kIrc % u", " % kNone % u")");
}

} // namespace Backends

// Where the program's modules may come from: their installed folder, found
// from the program's own, and beside the program, as in a build folder. Never
// a search path, so no other library of that name can stand in for one.
QStringList Backends::moduleDirs()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    return {QDir::cleanPath(programDir + u'/' + QStringLiteral(HOG_MODULE_FROM_PROGRAM)), programDir};
}

QFunctionPointer Backends::resolveModule(const char *name, const char *symbol, const QStringList &dirs, QString *error)
{
    QStringList errors;
    for (const QString &dir : dirs) {
        // Never unloaded: what it made lives as long as the program.
        QLibrary module(dir + u'/' + QLatin1StringView(name));
        if (const QFunctionPointer entry = module.resolve(symbol))
            return entry;
        errors.append(module.errorString());
    }
    *error = errors.join(QStringLiteral("; "));
    return nullptr;
}
