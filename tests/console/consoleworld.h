#pragma once

#include "console/consolewindow.h"
#include "support/chatworld.h"

#include <QStringList>

// The console's window, shown, on the chat world of a test. The helpers act
// as the host does, with clicks.
struct ConsoleWorld : ChatWorld
{
    // A waiter of the test's own instead of the recording one.
    explicit ConsoleWorld(ChatLink::Waiter waiter = {});

    ConsoleWindow window;

    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        return window.findChild<T *>(name);
    }

    // Clicks the named control as the host would: false when it is not there
    // or not on show. A disabled control takes the click and does nothing.
    bool click(const QString &name);
    // Clicks each in turn; false, with a warning that names it, at the first
    // that cannot be clicked.
    bool clickAll(const QStringList &names);
    bool clickEntry(const QString &list, int row);
    // Clicks the arrow at the right end of the delay slider.
    bool stepSliderRight();

    // Their registration ESPs stand in the chat text from now on.
    void registerPlayers(const QStringList &players);
    // An ESP to the host in the chat text from now on.
    void espToHost(const QString &sender, QStringView message);

    // Walk the stages forward with the clicks the host makes.
    bool toRegistration();
    bool toOdds();
    bool toGameplay(bool easy = true);

    // Those of the named controls that are on show, in the order given.
    QStringList shown(const QStringList &names) const;

    // What went to the room and to the players, as "SAY text" and
    // "ESP avatar: text"; forgetSends() starts the record afresh.
    QStringList sends() const { return link.sends(); }
    void forgetSends();
};

class QListView;

// The entries of a list as it shows them, and where entry row stands on it.
QStringList entriesOf(const QListView *list);
QPoint entryCentre(const QListView *list, int row);

// Clicks the named button of the window as a user can: false when it is not
// there, not on show or disabled.
bool clickButton(const QWidget *window, const QString &name);

// How the event loop ended: its exit status, and whether that was within
// ten seconds (99 when it was not).
struct LoopEnd
{
    int status = -1;
    bool inTime = false;
};
// Closes the window from the event loop, as its close box does, and runs the
// loop until the program ends, ten seconds at the most.
LoopEnd closeAndRunLoop(QWidget *window);
