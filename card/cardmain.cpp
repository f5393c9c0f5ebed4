#include "cardwindow.h"
#include "irc/ircplayerlink.h"
#include "irc/ircsettings.h"
#include "playercard.h"
#include "hogversion.h"

#include <QApplication>
#include <QCommandLineParser>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace {

void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("The Hogtumble player card for an IRC room."));
    parser.addHelpOption();
    parser.addVersionOption();
    IrcOptions::addTo(parser, IrcSettings::Role::Player);
}

// --help and --version need no window system, so they are answered before
// one is opened: over ssh or in a script there is none to open. The answer is
// the one the full start would give. --help-all lists the window system's own
// options too, which only the full start knows: it gets a window system that
// needs no display.
std::optional<int> answerWithoutWindows(int argc, char **argv)
{
    const bool asked = std::any_of(argv + 1, argv + argc, [](const char *arg) {
        for (const char *ask : {"-h", "--help", "--help-all", "-v", "--version"}) {
            if (std::strcmp(arg, ask) == 0)
                return true;
        }
        return false;
    });
    if (!asked)
        return std::nullopt;
    // Qt Core alone gives the arguments as the full start sees them. It may
    // take its own out of the list, which the full start still has to see.
    std::vector<char *> args(argv, argv + argc + 1);
    int count = argc;
    QCoreApplication core(count, args.data());
    QCommandLineParser parser;
    describe(parser);
    // The window system's own options (-platform and the like) are no error
    // of ours; with them, or with an error, the full start answers.
    if (!parser.parse(QCoreApplication::arguments()))
        return std::nullopt;
    if (parser.isSet(QStringLiteral("version"))) {
        std::fputs(qPrintable(QCoreApplication::applicationName() % u' ' % QCoreApplication::applicationVersion()
                              % u'\n'),
                   stdout);
        return 0;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(QStringLiteral("help-all")))
        qputenv("QT_QPA_PLATFORM", "minimal");
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("hogtumble-card"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kHogVersion));
    if (const std::optional<int> answered = answerWithoutWindows(argc, argv))
        return *answered;

    QApplication app(argc, argv);

    QCommandLineParser parser;
    describe(parser);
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
