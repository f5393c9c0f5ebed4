#include "backends.h"

#include "chatlink/ircbackend.h"
#include "chatlink/ircsettings.h"
#include "chatlink/transcript.h"
#include "console/pigs.h"
#include "nullwadapi.h"
#include "room/roomoptions.h"
#include "room/roomwindow.h"
#include "room/simulatedroom.h"

#include <QCommandLineParser>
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
    auto *roomWindow = new RoomWindow(*room);
    choice.companion.reset(roomWindow);
    choice.attach = [roomWindow](Pigs &console) {
        // Beside the console, where the host can watch the room while pressing PIGS.
        const QRect frame = console.frameGeometry();
        roomWindow->move(frame.right() + 12, frame.top());
    };
    choice.link = std::move(room);
    return choice;
}

Backends::Choice makeIrc(const QCommandLineParser &parser)
{
    QString error;
    auto settings = IrcSettings::fromParser(parser, IrcSettings::Role::Host, &error);
    if (!settings)
        return failed(error);
    auto transcript = std::make_unique<Transcript>(settings->scrollback);
    auto backend = std::make_unique<IrcBackend>(*settings, *transcript);
    IrcBackend *irc = backend.get();
    Backends::Choice choice;
    choice.attach = [irc](Pigs &console) {
        QObject::connect(irc, &IrcBackend::linkStateChanged, &console,
                         [&console](bool up, const QString &detail) {
                             console.setLinkStatus(up ? QString() : detail);
                         });
    };
    choice.link = std::move(backend);
    choice.keeper = std::move(transcript);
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
    IrcSettings::addTo(parser, IrcSettings::Role::Host);
}

Choice makeBackend(const QCommandLineParser &parser)
{
    const QString name = IrcSettings::requested(parser) ? kIrc : parser.value(kBackendOption);
    if (name == kRoom)
        return makeRoom(parser);
    if (name == kIrc)
        return makeIrc(parser);
    if (name == kNone) {
        Choice choice;
        choice.link = std::make_unique<NullWadapi>();
        return choice;
    }
    return failed(u"unknown backend \"" % name % u"\" (known: " % kRoom % u", " % kIrc % u", " % kNone % u")");
}

} // namespace Backends
