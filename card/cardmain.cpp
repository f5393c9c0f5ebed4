#include "cardwindow.h"
#include "hogversion.h"
#include "irc/ircplayerlink.h"
#include "irc/ircsettings.h"
#include "playercard.h"
#include "startup/usage.h"
#include "startup/windowlessanswer.h"

#include <QApplication>
#include <QCommandLineParser>

#include <optional>

namespace {

void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("The Hogtumble player card for an IRC room."));
    parser.addHelpOption();
    parser.addVersionOption();
    IrcOptions::addTo(parser, IrcSettings::Role::Player);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("hogtumble-card"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kHogVersion));
    if (const std::optional<int> answered = answerWithoutWindows(argc, argv, describe))
        return *answered;

    QApplication app(argc, argv);

    QCommandLineParser parser;
    describe(parser);
    if (!Usage::read(parser))
        return Usage::kErrorStatus;

    if (const QStringList words = parser.positionalArguments(); !words.isEmpty())
        return Usage::refuse(u"\"" % words.first()
                             % u"\" is no option; every setting is given as one, such as --nick Amy");
    if (!IrcOptions::requested(parser))
        return Usage::refuse(
            QStringLiteral("give the room with --irc HOST[:PORT] --channel CHANNEL --nick NICK --host HOSTNICK"));
    QString error;
    auto settings = IrcSettings::fromParser(parser, IrcSettings::Role::Player, &error);
    if (!settings)
        return Usage::refuse(error);

    IrcPlayerLink link(*settings);
    PlayerCard card(settings->nick, settings->hostNick);
    CardWindow window(link, card);
    window.show();
    link.start();
    const int code = app.exec();
    link.stop();
    return code;
}
