#pragma once

#include "console/consolewindow.h"
#include "support/chatworld.h"

#include <QStringList>

// The console's window, shown, on the chat world of a test. The helpers act
// as the host does, with clicks.
struct ConsoleWorld : ChatWorld
{
    // A waiter of the test's own instead of the recording one.
    explicit ConsoleWorld(PigsHost::Waiter waiter = {});

    ConsoleWindow window;

    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        return window.findChild<T *>(name);
    }

    // Clicks the named control as the host would: false when it is not there
    // or not on show. A disabled control takes the click and does nothing.
    bool click(const QString &name);
    bool clickEntry(const QString &list, int row);
    // Clicks the arrow at the right end of the delay slider.
    bool stepSliderRight();

    // Their registration ESPs stand in the chat text from now on.
    void registerPlayers(const QStringList &players);
    // An ESP to the host in the chat text from now on.
    void chat(const QString &sender, QStringView message);

    // Walk the stages forward with the clicks the host makes.
    bool toRegistration();
    bool toOdds();
    bool toGameplay(bool easy = true);

    // What went to the room and to the players, as "SAY text" and
    // "ESP avatar: text"; forgetSends() starts the record afresh.
    QStringList sends() const { return link.sends(); }
    void forgetSends();
};
