// The history and statistics reports as a program of their own, read from
// the same options as the console's:
//   hogstore-report (--history | --stats) [--csv] [--data FILE]
#include "filename.h"
#include "storeoptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    StoreOptions::add(parser);
    // The files as the command line's bytes name them.
    parser.process(FileName::arguments(argc, argv));
    QTextStream out(stdout);
    QTextStream err(stderr);
    StoreOptions options;
    QString why;
    if (!StoreOptions::read(parser, &options, &why) || !options.report) {
        err << "hogstore-report: " << (why.isEmpty() ? QStringLiteral("--history or --stats is needed") : why)
            << Qt::endl;
        return 2;
    }
    return options.runReport(out, err, QStringLiteral("hogstore-report: "));
}
