#include "ircmodule.h"

#include "irc/ircbackend.h"
#include "irc/ircsettings.h"
#include "chatlink/transcript.h"

#include <cstdio>

extern "C" Q_DECL_EXPORT void hogMakeIrcHosting(const QCommandLineParser &parser, IrcHosting &hosting)
{
    QString error;
    auto settings = IrcSettings::fromParser(parser, IrcSettings::Role::Host, &error);
    if (!settings) {
        hosting.error = error;
        return;
    }
    auto transcript = std::make_shared<Transcript>(settings->scrollback);
    auto backend = std::make_unique<IrcBackend>(*settings, *transcript);
    backend->setStatusOutput(
        [](const QString &line) { std::fputs(qPrintable(u"hogtumble: " % line % u'\n'), stderr); });
    auto state = std::make_shared<std::function<void(bool, const QString &)>>();
    // No signal crosses into the program: it has its own copy of the class
    // tables, so a connection made there would never fire.
    QObject::connect(backend.get(), &IrcBackend::linkStateChanged, backend.get(),
                     [state](bool up, const QString &detail) {
                         if (*state)
                             (*state)(up, detail);
                     });
    hosting.linkState = std::move(state);
    hosting.link = std::move(backend);
    hosting.keeper = std::move(transcript);
}
