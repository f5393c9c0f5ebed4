/*
 * Builds the IRC link from the command line and hands it to the program through the hosting
 * struct. Signals of the connection and the transcript are turned into calls of shared
 * std::function slots, which start out empty and which the program fills in later. Until a slot is
 * filled, its events are dropped without a call.
 */
#include "ircmodule.h"

#include "chatlink/transcript.h"
#include "irc/ircbackend.h"
#include "irc/ircsettings.h"

#include <cstdio>

extern "C" Q_DECL_EXPORT void hogMakeIrcHosting(const QCommandLineParser &parser, IrcHosting &hosting)
{
    QString error;
    auto settings = IrcSettings::fromParser(parser, IrcSettings::Role::Host, &error);
    // On failure only the error is set and link stays as it was, so the caller has to look at link
    // before using the rest.
    if (!settings) {
        hosting.error = error;
        return;
    }
    auto transcript = std::make_shared<Transcript>(settings->scrollback);
    auto backend = std::make_unique<IrcBackend>(*settings, *transcript);
    backend->setStatusOutput(
        [](const QString &line) { std::fputs(qPrintable(u"hogtumble: " % line % u'\n'), stderr); });
    // The function sits behind a shared pointer so that the lambda and the hosting struct see the
    // same object: what the program assigns later is what the lambda calls.
    auto state = std::make_shared<std::function<void(bool, const QString &)>>();
    // No signal crosses into the program: it has its own copy of the class
    // tables, so a connection made there would never fire.
    QObject::connect(backend.get(), &IrcBackend::linkStateChanged, backend.get(),
                     [state](bool up, const QString &detail) {
                         if (*state)
                             (*state)(up, detail);
                     });
    using Change = IrcHosting::MemberChange;
    auto members = std::make_shared<std::function<void(Change, const QString &, const QString &)>>();
    const auto tell = [members](Change change, const QString &name, const QString &newName) {
        if (*members)
            (*members)(change, name, newName);
    };
    IrcConnection &room = backend->connection();
    // The backend is the context object of these connections, so they end when it is destroyed.
    QObject::connect(&room, &IrcConnection::memberJoined, backend.get(),
                     [tell](const QString &nick) { tell(Change::Joined, nick, QString()); });
    QObject::connect(&room, &IrcConnection::memberLeft, backend.get(),
                     [tell](const QString &nick) { tell(Change::Left, nick, QString()); });
    QObject::connect(&room, &IrcConnection::memberRenamed, backend.get(),
                     [tell](const QString &from, const QString &to) { tell(Change::Renamed, from, to); });
    QObject::connect(&room, &IrcConnection::memberAccountChanged, backend.get(),
                     [tell](const QString &nick, const QString &account) { tell(Change::Account, nick, account); });
    auto lineAdded = std::make_shared<std::function<void(const QString &)>>();
    QObject::connect(transcript.get(), &Transcript::lineAdded, backend.get(), [lineAdded](const QString &line) {
        if (*lineAdded)
            (*lineAdded)(line);
    });
    hosting.lineAdded = std::move(lineAdded);
    // A weak pointer keeps this function from prolonging the transcript's life; once the
    // transcript is gone, the list is empty.
    hosting.lines = [kept = std::weak_ptr<Transcript>(transcript)] {
        const std::shared_ptr<Transcript> t = kept.lock();
        return t ? t->lines() : QStringList();
    };
    hosting.channel = settings->channel;
    hosting.members = std::move(members);
    hosting.linkState = std::move(state);
    // The backend was built on a reference to the transcript. In the struct keeper is declared
    // before link, so link is destroyed first and the transcript is still there while the backend
    // goes down.
    hosting.link = std::move(backend);
    hosting.keeper = std::move(transcript);
    hosting.room = settings->channel % u" on " % settings->host % u':' % QString::number(settings->port);
}
