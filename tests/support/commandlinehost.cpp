/*
 * Turns a command line into a running host console in two steps: construction parses the options
 * and picks the link, start() builds the program on it.
 */
#include "commandlinehost.h"

#include "console/consolewindow.h"
#include "support/ircroom.h"

CommandLineHost::CommandLineHost(const QStringList &arguments)
{
    HostProgram::addOptions(parser);
    Backends::addOptions(parser);
    // process() takes the first entry for the program's name, so one is put in front of the
    // arguments.
    parser.process(QStringList{QStringLiteral("hogtumble")} + arguments);
    backend = Backends::makeBackend(parser, QStringLiteral(HOG_IRC_MODULE_DIR));
}

QStringList CommandLineHost::onIrc(quint16 port)
{
    return {QStringLiteral("--irc"),     u"127.0.0.1:" % QString::number(port),
            QStringLiteral("--channel"), IrcRoom::kChannel.mid(1),
            QStringLiteral("--nick"),    IrcRoom::kHostNick};
}

bool CommandLineHost::start(QString *why)
{
    if (!backend.link) {
        *why = backend.error;
        return false;
    }
    program = std::make_unique<HostProgram>(*backend.link, HostProgram::plainWordsRequested(parser));
    if (!program->start(why))
        return false;
    if (backend.attach)
        backend.attach(*program->window());
    return true;
}
