/*
 * Takes the room's settings from the command line or, when nothing was given there, from a dialog,
 * then runs the card until the event loop ends. Requests that need no window are answered first
 * and a missing display is reported, both before QApplication exists. Both sources end in
 * IrcSettings::fromParser, so a room entered in the dialog is read the same way as one given by
 * options. The link, the card and the window are then built in that order.
 */
#include "cardwindow.h"
#include "connect/connectdialog.h"
#include "connect/keychainstore.h"
#include "hogversion.h"
#include "irc/ircoptions.h"
#include "irc/ircplayerlink.h"
#include "irc/ircsettings.h"
#include "playercard.h"
#include "startup/displaycheck.h"
#include "startup/usage.h"
#include "startup/windowlessanswer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QSettings>

#include <optional>

namespace {

// Shared by the windowless answers, the real command line and the parser fed from the dialog, so
// the three know the same options.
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
    // Has to come before QApplication, which aborts the process when it cannot open a display.
    if (const std::optional<QString> why = missingDisplay(argc, argv)) {
        std::fprintf(stderr, "hogtumble-card: no display: %s; start it in a desktop session, or over ssh with ssh -X\n",
                     qUtf8Printable(*why));
        return 1;
    }

    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.HogtumbleCard"));

    QCommandLineParser parser;
    describe(parser);
    if (!Usage::read(parser))
        return Usage::kErrorStatus;

    // Started from the desktop's menu, with nothing on the command line:
    // the room is asked for, and then goes the way its options would.
    const QStringList given = Usage::withoutWindowSystemOptions(QCoreApplication::arguments());
    std::optional<IrcSettings> settings;
    QString error;
    if (given.size() == 1) {
        // Under the desktop's config folder: ~/.config/Hogtumble/hogtumble-card.conf.
        QSettings remembered(QStringLiteral("Hogtumble"), QStringLiteral("hogtumble-card"));
        KeychainStore keyring;
        // Until the room entered is one the card can use, or the player gives up;
        // each time the dialog offers what was entered last.
        while (!settings) {
            ConnectDialog dialog(ConnectDialog::Role::Player, remembered, keyring);
            if (dialog.exec() != QDialog::Accepted)
                return 0;
            const ConnectDialog::Choice choice = dialog.choice();
            // The passwords reach fromParser in a copy of the environment and stay out of the
            // argument list. A field left blank inserts nothing, so a variable already set for the
            // process stays in the copy.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            if (!choice.password.isEmpty())
                env.insert(QString::fromLatin1(IrcSettings::kPasswordVariable), choice.password);
            if (!choice.accountPassword.isEmpty())
                env.insert(QString::fromLatin1(IrcSettings::kSaslPasswordVariable), choice.accountPassword);
            QCommandLineParser chosen;
            describe(chosen);
            // The program name is still first in given, where parse() expects it. A parse error
            // ends the program, while settings refused below bring the dialog back.
            if (!chosen.parse(given + choice.arguments(ConnectDialog::Role::Player)))
                return Usage::refuse(Usage::parseError(chosen));
            settings = IrcSettings::fromParser(chosen, IrcSettings::Role::Player, &error, env);
            if (!settings)
                QMessageBox::warning(nullptr, QStringLiteral("Hogtumble card"),
                                     u"The card cannot use this room: " % error);
        }
    } else {
        if (const QStringList words = parser.positionalArguments(); !words.isEmpty())
            return Usage::refuse(u"\"" % words.first()
                                 % u"\" is no option; every setting is given as one, such as --nick Amy");
        if (!IrcOptions::requested(parser))
            return Usage::refuse(
                QStringLiteral("give the room with --irc HOST[:PORT] --channel CHANNEL --nick NICK --host HOSTNICK"));
        settings = IrcSettings::fromParser(parser, IrcSettings::Role::Player, &error);
        if (!settings)
            return Usage::refuse(error);
    }

    // Each path that leaves settings empty has returned by now. Locals are destroyed in reverse
    // order, so the window goes before the card and the link it was given.
    IrcPlayerLink link(*settings);
    PlayerCard card(settings->nick, settings->hostNick);
    CardWindow window(link, card);
    window.show();
    link.start();
    const int code = app.exec();
    link.stop();
    return code;
}
