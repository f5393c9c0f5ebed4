#include "cardwindow.h"
#include "irc/ircplayerlink.h"
#include "irc/ircsettings.h"
#include "playercard.h"
#include "hogversion.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("hogtumble-card"));
    QApplication::setApplicationVersion(QString::fromLatin1(kHogVersion));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The Hogtumble player card for an IRC room."));
    parser.addHelpOption();
    parser.addVersionOption();
    IrcOptions::addTo(parser, IrcSettings::Role::Player);
    parser.process(app);

    QString error;
    if (!IrcOptions::requested(parser)) {
        std::fprintf(stderr, "hogtumble-card: give the room with --irc HOST[:PORT] --channel CHANNEL "
                             "--nick NICK --host HOSTNICK\n");
        return 2;
    }
    auto settings = IrcSettings::fromParser(parser, IrcSettings::Role::Player, &error);
    if (!settings) {
        std::fprintf(stderr, "hogtumble-card: %s\n", qUtf8Printable(error));
        return 2;
    }

    IrcPlayerLink link(*settings);
    PlayerCard card(settings->nick, settings->hostNick);
    CardWindow window(link, card);
    window.show();
    link.start();
    const int code = app.exec();
    link.stop();
    return code;
}
