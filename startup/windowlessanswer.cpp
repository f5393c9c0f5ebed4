#include "windowlessanswer.h"

#include "usage.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

std::optional<int> answerWithoutWindows(int argc, char **argv,
                                        const std::function<void(QCommandLineParser &)> &describe)
{
    // A command line that is no usable one is refused before any window
    // system, which it does not need: the window system's own options are
    // left to the full start, where Qt takes them. Qt Core reads the
    // arguments the same way on this platform.
    {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments.append(QString::fromLocal8Bit(argv[i]));
        QCommandLineParser parser;
        describe(parser);
        if (!parser.parse(Usage::withoutWindowSystemOptions(arguments)))
            return Usage::refuse(Usage::parseError(parser));
    }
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
