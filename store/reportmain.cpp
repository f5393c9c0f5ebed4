// The history and statistics reports as a program of their own, until the
// console's --history and --stats run them:
//   hogstore-report (--history | --stats) [--csv] FILE
#include "reportcommand.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool csv = args.removeAll(QStringLiteral("--csv")) > 0;
    const bool history = args.removeAll(QStringLiteral("--history")) > 0;
    const bool stats = args.removeAll(QStringLiteral("--stats")) > 0;
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (history == stats || args.size() != 1) {
        err << "usage: hogstore-report (--history | --stats) [--csv] FILE" << Qt::endl;
        return 2;
    }
    return ReportCommand::run(history ? ReportCommand::Report::History : ReportCommand::Report::Players,
                              csv ? ReportCommand::Format::Csv : ReportCommand::Format::Table, args.first(), out,
                              err);
}
