#pragma once

#include "app/backends.h"
#include "app/hostprogram.h"

#include <QCommandLineParser>
#include <QStringList>

#include <memory>

// The console as the program starts it from a command line: the options
// parsed, the link they choose (the IRC link from the module of this build),
// and the host program on that link, started, the link attached to its
// window.
class CommandLineHost
{
public:
    explicit CommandLineHost(const QStringList &arguments);

    // The options that host on a server at this port of 127.0.0.1, in the
    // tests' room, as the tests' host.
    static QStringList onIrc(quint16 port);

    // The link's problem, empty once there is a link.
    QString linkError() const { return backend.link ? QString() : backend.error; }
    // Makes the program on the link and starts it; false with the reason.
    bool start(QString *why);

    HostProgram *operator->() const { return program.get(); }

    QCommandLineParser parser;
    Backends::Choice backend;
    std::unique_ptr<HostProgram> program;
};
