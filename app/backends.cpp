#include "backends.h"

#include "irc/ircoptions.h"
#include "console/pigs.h"
#include "irc/ircmodule.h"
#include "nullwadapi.h"
#include "room/roomoptions.h"
#include "room/roomwindow.h"
#include "room/simulatedroom.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLibrary>
#include <QPointer>
#include <QWidget>

namespace {

const QString kBackendOption = QStringLiteral("backend");
const QString kRoom = QStringLiteral("room");
const QString kIrc = QStringLiteral("irc");
const QString kNone = QStringLiteral("none");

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
    choice.companion = [room = room.get()](Pigs &console) {
        auto window = std::make_unique<RoomWindow>(*room);
        // Beside the console, where the host can watch the room while pressing PIGS.
        const QRect frame = console.frameGeometry();
        window->move(frame.right() + 12, frame.top());
        window->show();
        return std::unique_ptr<QWidget>(std::move(window));
    };
    choice.link = std::move(room);
    return choice;
}

Backends::Choice makeIrc(const QCommandLineParser &parser, const QString &moduleDir)
{
    // Loaded from beside the program only, never from a search path.
    QLibrary module(moduleDir + u'/' + QLatin1StringView(kIrcModuleName));
    const auto make = reinterpret_cast<MakeIrcHosting>(module.resolve(kMakeIrcHosting));
    if (!make)
        return failed(u"cannot load the IRC link: " % module.errorString());
    IrcHosting hosting;
    make(parser, hosting);
    if (!hosting.link)
        return failed(hosting.error);
    Backends::Choice choice;
    choice.attach = [state = hosting.linkState](Pigs &console) {
        // Up or not, the detail is what the title should say: empty for a
        // link that is up and well.
        *state = [window = QPointer<Pigs>(&console)](bool, const QString &detail) {
            if (window)
                window->setLinkStatus(detail);
        };
    };
    // The module stays loaded to the end: the link's code is in it.
    choice.link = std::move(hosting.link);
    choice.keeper = std::move(hosting.keeper);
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
    if (name == kRoom)
        return makeRoom(parser);
    if (name == kIrc)
        return makeIrc(parser, moduleDir.isNull() ? QCoreApplication::applicationDirPath() : moduleDir);
    if (name == kNone) {
        Choice choice;
        choice.link = std::make_unique<NullWadapi>();
        return choice;
    }
    return failed(u"unknown backend \"" % name % u"\" (known: " % kRoom % u", " % kIrc % u", " % kNone % u")");
}

} // namespace Backends
