#pragma once

#include "chatlink/chatlink.h"
#include "chatlink/chatlogreader.h"
#include "console/lagwaiter.h"
#include "game/gamejournal.h"
#include "game/randomsource.h"
#include "gamenight/gamenight.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ConsoleWindow;
class GameHostTable;
class InputBlocker;
class QCommandLineParser;
class StoreOptions;
class QTemporaryDir;
class QWidget;
class Wadapi;

// The console from start to end: the link opens before the window first
// shows, and closing the window closes the link and ends the program, with
// every window opened beside it.
class HostProgram
{
public:
    // With plainWords the game also takes words by private message from
    // players in an ordinary chat client (see Game::setPlainWords).
    // waiter stands in for the lag delay's wait where given (tests that
    // need not wait it out); the program's own shows the busy cursor.
    explicit HostProgram(Wadapi &link, bool plainWords = false, ChatLink::Waiter waiter = {});
    ~HostProgram();

    // The console's own options, taken on every chat link.
    static inline const QString kPlainWordsOption = QStringLiteral("plain-words");
    static void addOptions(QCommandLineParser &parser);
    static bool plainWordsRequested(const QCommandLineParser &parser);
    // Before start(): opens the games file the options name, or a journal
    // in memory when the file cannot be used, and settles a game a previous
    // run left open as the options say or as ask() answers (true: resume).
    // A resumed game comes back before the window shows. Returns what went
    // wrong, one line each; the window's title says it too. Without this
    // nothing is kept.
    QStringList openGames(const StoreOptions &options, const std::function<bool(const JournalGame &)> &ask);
    // As openGames(), as soon as the host can be spared the wait: at once
    // when the file may hold a game left open, so the question still comes
    // before the window; otherwise once the window has first been painted,
    // before any window beside it opens, and no input reaches the program
    // until then. A game found open after all is asked about over the
    // console. problem hears what went wrong, one line each.
    void openGamesSoon(const StoreOptions &options, std::function<bool(const JournalGame &)> ask,
                       std::function<void(const QString &)> problem);
    GameJournal *journal() const { return m_journal.get(); }
    // Hears every later problem of the games file as it happens, and an
    // empty text once writing works again.
    void setStoreProblemHandler(std::function<void(const QString &)> handler) { m_onProblem = std::move(handler); }

    // Opens the link and shows the window. When the link cannot be opened no
    // window shows, and the cause is returned.
    bool start(QString *error);

    ConsoleWindow *window() const { return m_window.get(); }
    // Before start(): what the game night runs of itself. With none of its
    // parts asked for it only waits for the host to turn hands-free play on.
    void setGameNight(const GameNight::Settings &settings) { m_nightSettings = settings; }
    // From start() on.
    GameNight *gameNight() const { return m_night.get(); }
    // Makes a window to stand beside the console once the console is on the
    // screen. It lives as long as the console and closes after it. Each call
    // adds one more window, in the order of the calls.
    void openBeside(std::function<std::unique_ptr<QWidget>(ConsoleWindow &)> make);
    // A window beside the console made later than the console's first paint,
    // when it is first asked for: kept and closed as those opened beside it.
    void keepBeside(std::unique_ptr<QWidget> window);
    // The first window beside the console, once it is open.
    QWidget *companion() const { return m_companions.empty() ? nullptr : m_companions.front().get(); }
    // Every window beside the console that is open, in the order opened.
    const std::vector<std::unique_ptr<QWidget>> &companions() const { return m_companions; }
    ChatLink &chat() { return m_chat; }
    // Where the chat text is written on every press.
    QString scratchPath() const { return m_reader.scratchPath(); }
    RandomSource &random() { return m_random; }

private:
    void attachGames();
    void openWaiting();

    LagWaiter m_waiter;
    ChatLink m_chat;
    // The scratch file's own folder, gone with the console; null where the
    // user has no runtime folder, and the file is in the working folder.
    std::unique_ptr<QTemporaryDir> m_scratchFolder;
    ChatLogReader m_reader;
    TimeSeededRandom m_random;
    bool m_plainWords;
    std::unique_ptr<GameJournal> m_journal;
    QString m_openProblem;
    std::optional<GameState> m_resumeFrom;
    std::function<void(const QString &)> m_onProblem;
    std::unique_ptr<ConsoleWindow> m_window;
    GameNight::Settings m_nightSettings;
    // Go before the console's host, which they drive.
    std::unique_ptr<GameHostTable> m_nightTable;
    std::unique_ptr<GameNight> m_night;
    // Go before the console does: they may show what the console's link
    // carries.
    std::vector<std::unique_ptr<QWidget>> m_companions;
    std::vector<std::function<std::unique_ptr<QWidget>(ConsoleWindow &)>> m_toOpen;
    std::function<void()> m_openGamesLater;
    std::unique_ptr<InputBlocker> m_untilGamesOpen;
    bool m_painted = false;
};
