#pragma once

#include "chatlink/chatlogreader.h"
#include "chatlink/pigshost.h"
#include "chatlink/recordingwadapi.h"
#include "console/pigs.h"
#include "game/randomsource.h"

#include <QList>
#include <QStringList>
#include <QTemporaryDir>

// The console's window, shown, on the recording backend: the waiter only
// notes what it was asked, the draws are scripted and the scratch file lies
// in a directory of its own. The helpers act as the host does, with clicks.
struct ConsoleWorld
{
    // A waiter of the test's own instead of the recording one.
    explicit ConsoleWorld(PigsHost::Waiter waiter = {});

    QTemporaryDir dir;
    RecordingWadapi link;
    QList<int> waits;
    PigsHost host;
    ChatLogReader reader;
    ScriptedRandom random;
    Pigs pigs;

    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        return pigs.findChild<T *>(name);
    }

    // Clicks the named control as the host would: false when it is not there
    // or not on show. A disabled control takes the click and does nothing.
    bool click(const QString &name);
    bool clickEntry(const QString &list, int row);
    // Clicks the arrow at the right end of the delay slider.
    bool stepSliderRight();

    // Their registration ESPs stand in the chat text from now on.
    void registerPlayers(const QStringList &players);
    // An ESP to the host as the client shows it.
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
