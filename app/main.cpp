#include "backends.h"
#include "hostprogram.h"
#include "scoreboardcompanion.h"

#include "chatlink/cp1252.h"
#include "console/consolestyle.h"
#include "hogversion.h"
#include "scoreboard/scoreboardmodel.h"
#include "store/journalopener.h"

#include <QApplication>
#include <QCommandLineParser>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace {

void complain(const QString &text)
{
    std::fputs(qPrintable(u"hogtumble: " % text % u'\n'), stderr);
}

void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("The host console of Hogtumble, a pig-dice game for a chat room."));
    parser.addHelpOption();
    parser.addVersionOption();
    Backends::addOptions(parser);
    ScoreboardCompanion::addOptions(parser);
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
    QCoreApplication::setApplicationName(QStringLiteral("hogtumble"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kHogVersion));
    if (const std::optional<int> answered = answerWithoutWindows(argc, argv))
        return *answered;

    QApplication app(argc, argv);
    QApplication::setStyle(new ConsoleStyle);

    QCommandLineParser parser;
    describe(parser);
    parser.process(app);

    // Outlives the link, which reports to it to the end.
    ScoreboardModel scoreboard;
    Backends::Choice backend = Backends::makeBackend(parser, QString(), ScoreboardCompanion::optionNames());
    if (!backend.link) {
        complain(backend.error);
        return 2;
    }
    if (backend.listen)
        backend.listen(scoreboard);
    backend.link->setRenameCallback([&scoreboard](const QByteArray &oldName, const QByteArray &newName) {
        scoreboard.memberRenamed(Cp1252::decode(oldName), Cp1252::decode(newName));
    });
    HostProgram program(*backend.link);
    QString why;
    if (!program.start(&why)) {
        complain(u"cannot open the chat link: " % why);
        return 1;
    }
    if (backend.attach)
        backend.attach(*program.window());
    // The host's own window comes first; the room's and the scoreboard follow
    // as soon as the console is on the screen.
    if (backend.companion)
        program.openBeside(backend.companion);
    ScoreboardCompanion companion(program, scoreboard, JournalOpener::defaultPath(),
                                  ScoreboardCompanion::shownAtStart(parser));
    return app.exec();
}
