#include "backends.h"
#include "chatcompanion.h"
#include "connect/joinhint.h"
#include "dialogstart.h"
#include "hostprogram.h"
#include "nightprompter.h"
#include "resumequestion.h"
#include "scoreboardcompanion.h"
#include "signalcloser.h"
#include "startup/displaycheck.h"
#include "startup/usage.h"
#include "startup/windowlessanswer.h"

#include "connect/connectdialog.h"
#include "connect/keychainstore.h"
#include "console/consolestyle.h"
#include "console/consolewindow.h"
#include "hogversion.h"
#include "irc/ircoptions.h"
#include "scoreboard/scoreboardmodel.h"
#include "store/filename.h"
#include "store/journalopener.h"
#include "store/storeoptions.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSettings>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

const QString kConnect = QStringLiteral("connect");

void complain(const QString &text)
{
    std::fputs(qPrintable(u"hogtumble: " % text % u'\n'), stderr);
}

void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(u"The host console of Hogtumble, a pig-dice game for a chat room.\n"
                                     % IrcOptions::secretsHelp());
    parser.addHelpOption();
    parser.addVersionOption();
    HostProgram::addOptions(parser);
    GameNight::addOptions(parser);
    Backends::addOptions(parser);
    StoreOptions::add(parser);
    ScoreboardCompanion::addOptions(parser);
    ChatCompanion::addOptions(parser);
    parser.addOption({kConnect,
                      QStringLiteral("Ask for the IRC room to host in a dialog (the desktop menu's start), "
                                     "or practise in a simulated room.")});
}

// The room from the host's dialog, as the options that name it; none when
// the host gave up. The password goes where a password always comes from.
// refusal: why the room refused the last start, said in the dialog.
std::optional<QStringList> askForRoom(bool plainWords, const QString &refusal)
{
    // Under the desktop's config folder: ~/.config/Hogtumble/hogtumble.conf.
    QSettings remembered(QStringLiteral("Hogtumble"), QStringLiteral("hogtumble"));
    KeychainStore keyring;
    ConnectDialog dialog(ConnectDialog::Role::Host, remembered, keyring);
    dialog.setPlainWords(plainWords);
    dialog.setRefusal(refusal);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const ConnectDialog::Choice choice = dialog.choice();
    if (!choice.password.isEmpty())
        qputenv(IrcOptions::kPasswordVariable, choice.password.toUtf8());
    if (!choice.accountPassword.isEmpty())
        qputenv(IrcOptions::kSaslPasswordVariable, choice.accountPassword.toUtf8());
    return choice.arguments(ConnectDialog::Role::Host);
}

bool asksForReport(int argc, char **argv)
{
    return std::any_of(argv + 1, argv + argc, [](const char *arg) {
        return std::strcmp(arg, "--history") == 0 || std::strcmp(arg, "--stats") == 0
            || std::strncmp(arg, "--backup", 8) == 0;
    });
}

// A report or a backup reads the games file and nothing else: any option of the
// console's, or a word, would do nothing with it. Empty when none is given.
QString reportRefusal(const QCommandLineParser &parser)
{
    const QString report = parser.isSet(QStringLiteral("history")) ? QStringLiteral("--history")
        : parser.isSet(QStringLiteral("stats"))                    ? QStringLiteral("--stats")
                                                                   : QStringLiteral("--backup");
    if (const QStringList words = parser.positionalArguments(); !words.isEmpty())
        return u"\"" % words.first() % u"\" is no option, and " % report % u" takes no word";
    const QStringList ofReports{QStringLiteral("history"), QStringLiteral("stats"),    QStringLiteral("csv"),
                                QStringLiteral("data"),    QStringLiteral("practice"), QStringLiteral("backup")};
    for (const QString &name : parser.optionNames()) {
        if (!ofReports.contains(name))
            return u"--" % name % u" does nothing with " % report % u", which only prints from the games file";
    }
    return {};
}

// The games file's options, the files named by the command line's bytes:
// Qt's own reading of it turns a byte that is no text into another
// character, and the name into another file's.
bool readStoreOptions(int argc, char **argv, StoreOptions *options, QString *error)
{
    QCommandLineParser exact;
    describe(exact);
    // The words parsed already, read again as bytes: nothing new to refuse.
    static_cast<void>(exact.parse(FileName::arguments(argc, argv)));
    return StoreOptions::read(exact, options, error);
}

// --history, --stats and --backup work on the games file alone and need no
// window system, so no window system is opened for them.
int runReport(int argc, char **argv)
{
    QCoreApplication core(argc, argv);
    QCommandLineParser parser;
    describe(parser);
    if (!parser.parse(QCoreApplication::arguments()))
        return Usage::refuse(Usage::parseError(parser));
    StoreOptions options;
    QString error;
    if (!readStoreOptions(argc, argv, &options, &error))
        return Usage::refuse(error);
    if (const QString refusal = reportRefusal(parser); !refusal.isEmpty())
        return Usage::refuse(refusal);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return options.runReport(out, err, QStringLiteral("hogtumble: "));
}

// What a signal does: the console closes as its close box closes it. A
// question on the screen is answered first as its own close box answers it,
// and the console closes once it has gone; before the console is up there is
// nothing more to close.
void closeAsTheCloseBoxDoes(HostProgram &program)
{
    if (QWidget *question = QApplication::activeModalWidget()) {
        question->close();
        // A question that cannot be closed so stays over a console that
        // closes beneath it.
        if (!question->isVisible()) {
            QTimer::singleShot(0, qApp, [&program] { closeAsTheCloseBoxDoes(program); });
            return;
        }
    }
    if (ConsoleWindow *console = program.window())
        console->close();
}

// The program with the room the options name, to its end: its status. In
// refused, where given, why the room refused the start before any window
// showed.
int hostTheGame(QCommandLineParser &parser, int argc, char **argv, QString *refused)
{
    // The console's own look, after the dialog, which has the desktop's.
    QApplication::setStyle(new ConsoleStyle);

    StoreOptions store;
    QString wrong;
    if (!readStoreOptions(argc, argv, &store, &wrong))
        return Usage::refuse(wrong);
    const std::optional<GameNight::Settings> night = GameNight::settingsFrom(parser, &wrong);
    if (!night)
        return Usage::refuse(wrong);
    // Outlive the link, which reports to them to the end.
    ScoreboardModel scoreboard;
    ChatCompanion chat(ChatCompanion::shownAtStart(parser));
    NightPrompter prompter;
    RoomListeners listeners{&scoreboard, &chat, &prompter};
    Backends::Choice backend = Backends::makeBackend(parser);
    if (!backend.link)
        return Usage::refuse(backend.error);
    if (!backend.chatLineAdded && parser.isSet(ChatCompanion::kNoChat))
        return Usage::refuse(u"--" % ChatCompanion::kNoChat
                             % u" keeps an IRC room's chat window closed and does nothing here (host on IRC with "
                               u"--irc HOST[:PORT])");
    if (backend.listen)
        backend.listen(listeners);
    store.room = backend.room;
    // Games with simulated players never mix with the real ones, in the
    // history, the statistics or the dice of all games, unless the host
    // names the file.
    if (backend.practice && !parser.isSet(QStringLiteral("data")))
        store.path = JournalOpener::practicePath();

    HostProgram program(*backend.link, HostProgram::plainWordsRequested(parser));
    program.setGameNight(*night);
    const SignalCloser closer([&program](int) { closeAsTheCloseBoxDoes(program); });
    // The games file, or memory when it cannot be used: the game plays on
    // either way, and the host is told why it is not kept.
    program.openGamesSoon(
        store, [&program](const JournalGame &game) { return ResumeQuestion::ask(game, program.window()); }, &complain);
    // Stopped while the question was asked: the game stays as it was.
    if (closer.closeRequested())
        return 0;
    program.setStoreProblemHandler([](const QString &problem) {
        if (!problem.isEmpty())
            complain(problem);
    });
    QString why;
    if (!program.start(&why)) {
        complain(u"cannot open the chat link: " % why);
        if (refused)
            *refused = why;
        return 1;
    }
    if (backend.attach)
        backend.attach(*program.window());
    prompter.setNight(program.gameNight());
    // The host's own window comes first; the room's and the scoreboard follow
    // as soon as the console is on the screen.
    if (backend.companion)
        program.openBeside(backend.companion);
    if (backend.chatLineAdded)
        chat.open(program, backend.chatChannel, backend.chatLines, backend.chatLineAdded);
    ChartKit::setLoader(ScoreboardCompanion::chartsModule(Backends::moduleDirs()));
    ScoreboardCompanion companion(program, scoreboard, store.path, ScoreboardCompanion::shownAtStart(parser));
    companion.setJoinHint(JoinHint::fromOptions(parser, HostProgram::plainWordsRequested(parser)));
    return QApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("hogtumble"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kHogVersion));
    if (const std::optional<int> answered = answerWithoutWindows(argc, argv, describe))
        return *answered;
    if (asksForReport(argc, argv))
        return runReport(argc, argv);
    if (const std::optional<QString> why = missingDisplay(argc, argv)) {
        complain(u"no display: " % *why
                 % u"; start it in a desktop session, or over ssh with ssh -X (--history and --stats need none)");
        return 1;
    }

    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Hogtumble"));

    QCommandLineParser parser;
    describe(parser);
    if (!Usage::read(parser))
        return Usage::kErrorStatus;
    if (!parser.isSet(kConnect))
        return hostTheGame(parser, argc, argv, nullptr);
    if (IrcOptions::requested(parser))
        return Usage::refuse(
            QStringLiteral("--connect asks for the room and --irc names it already: give only one of them"));
    const bool plainWords = HostProgram::plainWordsRequested(parser);
    QStringList given = Usage::withoutWindowSystemOptions(QCoreApplication::arguments());
    given.removeAll(u"--" % kConnect);
    const QString desktopStyle = QApplication::style()->name();
    QStringList room;
    return DialogStart::run(
        [&](const QString &refusal) {
            // The dialog has the desktop's look, after a try too.
            QApplication::setStyle(desktopStyle);
            std::optional<QStringList> asked = askForRoom(plainWords, refusal);
            if (asked)
                room = *std::move(asked);
            return asked.has_value();
        },
        [&](QString *refusal) {
            if (!parser.parse(given + room)) {
                *refusal = Usage::parseError(parser);
                complain(*refusal);
                return Usage::kErrorStatus;
            }
            return hostTheGame(parser, argc, argv, refusal);
        });
}
