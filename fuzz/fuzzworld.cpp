/*
 * Sets up one game on a recording link and writes the host's recorded sends back into the chat
 * text, where the reader can find them.
 */
#include "fuzzworld.h"

#include "chatlink/cp1252.h"

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

FuzzWorld::FuzzWorld()
    : chat(link, {})
    , reader(chat, scratchPath())
    , random([this] { return clock += 1.25; })
    , game(chat, reader, random, window)
{
    chat.openLink();
}

QString FuzzWorld::scratchPath()
{
    // Built at the first call and shared by every world, so the path stays the same for the whole
    // run.
    static QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "fuzz: no temporary directory for the scratch file\n");
        std::abort();
    }
    return dir.filePath(QStringLiteral("temp.tmp"));
}

void FuzzWorld::echoSends(const QString &hostName)
{
    echoHostSends(link, echoed, hostName);
}

void echoHostSends(RecordingWadapi &link, qsizetype &echoed, const QString &hostName)
{
    const auto &calls = link.calls();
    for (; echoed < calls.size(); ++echoed) {
        const RecordingWadapi::Call &c = calls[echoed];
        // Other calls are passed over but still move echoed on, so no send is written twice.
        if (c.name != u"DapiCommunicate")
            continue;
        if (c.mode == 0)
            link.appendChatLine(hostName % u": " % c.text);
        else
            link.appendChatLine(u"ESP to " % c.avatar % u": " % c.text);
    }
}
