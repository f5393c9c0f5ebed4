#include "backends.h"
#include "hostprogram.h"

#include "console/consolestyle.h"
#include "hogversion.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

namespace {

void complain(const QString &text)
{
    std::fputs(qPrintable(u"hogtumble: " % text % u'\n'), stderr);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(new ConsoleStyle);
    QApplication::setApplicationName(QStringLiteral("hogtumble"));
    QApplication::setApplicationVersion(QString::fromLatin1(kHogVersion));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The host console of Hogtumble, a pig-dice game for a chat room."));
    parser.addHelpOption();
    parser.addVersionOption();
    Backends::addOptions(parser);
    parser.process(app);

    Backends::Choice backend = Backends::makeBackend(parser);
    if (!backend.link) {
        complain(backend.error);
        return 2;
    }
    HostProgram program(*backend.link);
    QString why;
    if (!program.start(&why)) {
        complain(u"cannot open the chat link: " % why);
        return 1;
    }
    if (backend.attach)
        backend.attach(*program.window());
    // The host's own window comes first; the room's follows as soon as the
    // console is on the screen.
    if (backend.companion)
        program.openBeside(backend.companion);
    return app.exec();
}
