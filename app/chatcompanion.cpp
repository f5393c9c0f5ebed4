/*
 * Builds the room's chat window late and keeps it fed. open() only hands the program a maker,
 * which runs once the console has been painted; the program then owns the window, and m_window
 * merely watches it. Link states that come earlier wait in m_linkState, where the maker finds the
 * latest.
 */
#include "chatcompanion.h"

#include "chatwindow/chatwindow.h"
#include "console/consolewindow.h"
#include "hostprogram.h"
#include "windowplacement.h"

#include <QCommandLineParser>

const QString ChatCompanion::kNoChat = QStringLiteral("no-chat");

void ChatCompanion::addOptions(QCommandLineParser &parser)
{
    parser.addOption({kNoChat,
                      QStringLiteral("On IRC, keep the room's chat window closed at start (F3 in the "
                                     "console shows it).")});
}

bool ChatCompanion::shownAtStart(const QCommandLineParser &parser)
{
    return !parser.isSet(kNoChat);
}

ChatCompanion::ChatCompanion(bool show)
    : m_show(show)
{}

ChatWindow *ChatCompanion::window() const
{
    // The cast holds because only the maker in open() sets m_window, to a ChatWindow.
    return static_cast<ChatWindow *>(m_window.data());
}

void ChatCompanion::open(HostProgram &program, const QString &channel, std::function<QStringList()> lines,
                         const std::shared_ptr<std::function<void(const QString &)>> &lineAdded)
{
    // lines() is called when the maker runs, not when open() is, so the window starts with the
    // chat text up to that moment.
    program.openBeside([this, &program, channel, lines = std::move(lines), lineAdded](ConsoleWindow &console) {
        // The host's line goes out as every line of the console does: paced
        // by the lag delay, in turn with the game's own.
        auto window = std::make_unique<ChatWindow>(lines ? lines() : QStringList(), channel,
                                                   [&program](const QString &text) { program.chat().sayPublic(text); });
        m_window = window.get();
        // lineAdded is shared and may outlive the window: the guarded pointer then turns null and
        // later lines are dropped.
        if (lineAdded) {
            *lineAdded = [target = QPointer<ChatWindow>(window.get())](const QString &line) {
                if (target)
                    target->addLine(line);
            };
        }
        // Such as "connecting", reported before the window existed.
        if (!m_linkState.isEmpty())
            window->linkStateChanged(m_linkState);
        WindowPlacement::addToggleKey(Qt::Key_F3, QStringLiteral("chatToggle"), {&console, window.get()}, this,
                                      [this] { toggle(); });
        WindowPlacement::besideConsole(*window, console, program.companions());
        if (m_show)
            window->show();
        return std::unique_ptr<QWidget>(std::move(window));
    });
}

void ChatCompanion::toggle()
{
    WindowPlacement::showOrHide(m_window);
}

void ChatCompanion::linkStateChanged(const QString &text)
{
    m_linkState = text;
    if (ChatWindow *w = window())
        w->linkStateChanged(text);
}
