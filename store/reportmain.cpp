// The history, statistics and backup as a program of their own, read from
// the same options as the console's:
//   hogstore-report (--history | --stats) [--csv] [--data FILE]
//   hogstore-report --backup FILE [--data FILE]
#include "filename.h"
#include "startup/usage.h"
#include "storeoptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The kept games' history and statistics, and a copy of the games file, as hogtumble "
                       "prints and writes them."));
    parser.addHelpOption();
    StoreOptions::add(parser);
    // The files as the command line's bytes name them.
    if (!parser.parse(FileName::arguments(argc, argv)))
        return Usage::refuse(Usage::parseError(parser));
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (const QStringList words = parser.positionalArguments(); !words.isEmpty())
        return Usage::refuse(u"\"" % words.first() % u"\" is no option");
    StoreOptions options;
    QString why;
    if (!StoreOptions::read(parser, &options, &why))
        return Usage::refuse(why);
    if (!options.windowless())
        return Usage::refuse(QStringLiteral("--history, --stats or --backup is needed"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return options.runReport(out, err, QStringLiteral("hogstore-report: "));
}
