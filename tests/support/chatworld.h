#pragma once

#include "chatlink/chatlink.h"
#include "chatlink/chatlogreader.h"
#include "support/recordingwadapi.h"
#include "support/scriptedrandom.h"

#include <QList>
#include <QTemporaryDir>

// The console's side of the chat link for a test: the recording backend, a
// waiter that only notes what it was asked (unless the test brings its own),
// scripted draws and the scratch file in a directory of its own. The link is
// open.
struct ChatWorld
{
    explicit ChatWorld(ChatLink::Waiter waiter = {});

    // An ESP to the host as the client shows it.
    static QString esp(const QString &sender, const QString &message);
    // The room shows the host's public lines as the host's client would,
    // under the name Hoster. What the host sent so far is returned and
    // forgotten, for the next step's check.
    QStringList echoSaid();

    QTemporaryDir dir;
    RecordingWadapi link;
    QList<int> waits;
    ChatLink chat;
    ChatLogReader reader;
    ScriptedRandom random;
};
