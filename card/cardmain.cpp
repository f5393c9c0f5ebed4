#include "cardwindow.h"
#include "connect/connectdialog.h"
#include "connect/keychainstore.h"
#include "displaycheck.h"
#include "hogversion.h"
#include "irc/ircoptions.h"
#include "irc/ircplayerlink.h"
#include "irc/ircsettings.h"
#include "playercard.h"
#include "windowlessanswer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QSettings>

#include <cstdio>
#include <optional>

namespace {

void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(u"The Hogtumble player card for an IRC room.\n" % IrcOptions::secretsHelp());
    parser.addHelpOption();
    parser.addVersionOption();
    IrcOptions::addTo(parser, IrcSettings::Role::Player);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("hogtumble-card"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kHogVersion));
    if (const std::optional<int> answered = answerWithoutWindows(argc, argv, describe))
        return *answered;
    if (const std::optional<QString> why = missingDisplay(argc, argv)) {
        std::fprintf(stderr, "hogtumble-card: no display: %s; start it in a desktop session, or over ssh with ssh -X\n",
                     qUtf8Printable(*why));
        return 1;
    }

    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.HogtumbleCard"));

    QCommandLineParser parser;
    describe(parser);
    parser.process(app);

    QString error;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Started from the desktop's menu, with nothing on the command line:
    // the room is asked for, and then goes the way its options would.
    const bool fromMenu = QCoreApplication::arguments().size() == 1;
    if (fromMenu) {
        // Under the desktop's config folder: ~/.config/Hogtumble/hogtumble-card.conf.
        QSettings remembered(QStringLiteral("Hogtumble"), QStringLiteral("hogtumble-card"));
        KeychainStore keyring;
        ConnectDialog dialog(ConnectDialog::Role::Player, remembered, keyring);
        if (dialog.exec() != QDialog::Accepted)
            return 0;
        const ConnectDialog::Choice choice = dialog.choice();
        if (!choice.password.isEmpty())
            env.insert(QString::fromLatin1(IrcSettings::kPasswordVariable), choice.password);
        if (!parser.parse(QCoreApplication::arguments() + choice.arguments(ConnectDialog::Role::Player))) {
            std::fprintf(stderr, "hogtumble-card: %s\n", qUtf8Printable(parser.errorText()));
            return 2;
        }
    }
    if (!IrcOptions::requested(parser)) {
        std::fprintf(stderr,
                     "hogtumble-card: give the room with --irc HOST[:PORT] --channel CHANNEL "
                     "--nick NICK --host HOSTNICK\n");
        return 2;
    }
    auto settings = IrcSettings::fromParser(parser, IrcSettings::Role::Player, &error, env);
    if (!settings) {
        std::fprintf(stderr, "hogtumble-card: %s\n", qUtf8Printable(error));
        if (fromMenu)
            QMessageBox::warning(nullptr, QStringLiteral("Hogtumble card"), error);
        return 2;
    }

    IrcPlayerLink link(*settings);
    PlayerCard card(settings->nick, settings->hostNick);
    CardWindow window(link, card);
    window.show();
    link.start();
    const int code = app.exec();
    link.stop();
    return code;
}
