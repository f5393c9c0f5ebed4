#include "backends.h"
#include "hostprogram.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QWidget>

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
    QApplication::setApplicationName(QStringLiteral("hogtumble"));
    QApplication::setApplicationVersion(QStringLiteral("1.3"));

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
    if (backend.companion)
        backend.companion->show();
    return app.exec();
}
