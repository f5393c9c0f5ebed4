#include "windowlessanswer.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

std::optional<int> answerWithoutWindows(int argc, char **argv,
                                        const std::function<void(QCommandLineParser &)> &describe)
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
        std::fputs(
            qPrintable(QCoreApplication::applicationName() % u' ' % QCoreApplication::applicationVersion() % u'\n'),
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
