/*
 * Stands in for the chat client: calls from the code under test are recorded, and scripted answers
 * go back through the callbacks given to InitDDE. Chat text and statuses are delivered inside the
 * call that asks for them, so a test needs no event loop for these.
 */
#include "recordingwadapi.h"

#include "chatlink/cp1252.h"

namespace {

QString decoded(const char *s)
{
    // Null becomes a null string, so the call can be recorded either way.
    return s ? Cp1252::decode(QByteArrayView(s)) : QString();
}

RecordingWadapi::Call named(const QString &name, const QString &title)
{
    RecordingWadapi::Call c;
    c.name = name;
    c.title = title;
    return c;
}

} // namespace

void RecordingWadapi::InitDDE(const char *title, StatusCallback onStatus, IgnoredCallback onIgnored,
                              TextCallback onText)
{
    m_calls.append(named(QStringLiteral("InitDDE"), decoded(title)));
    // The call is already recorded, but the callbacks are not stored when this throws.
    if (!m_initFailure.isEmpty())
        throw InitError(m_initFailure.toStdString());
    m_onStatus = std::move(onStatus);
    m_onIgnored = std::move(onIgnored);
    m_onText = std::move(onText);
}

void RecordingWadapi::DapiRegister(const char *title)
{
    m_calls.append(named(QStringLiteral("DapiRegister"), decoded(title)));
}

void RecordingWadapi::DapiGetAllText(const char *title)
{
    m_calls.append(named(QStringLiteral("DapiGetAllText"), decoded(title)));
    if (m_deliver && m_onText)
        m_onText(m_chat);
}

void RecordingWadapi::DapiCommunicate(const char *title, int mode, const char *avatar, const char *text)
{
    // The bytes are kept beside the decoded text, and the flag tells a null avatar from an empty
    // one, which look alike in both.
    Call c{QStringLiteral("DapiCommunicate"),
           decoded(title),
           mode,
           decoded(avatar),
           decoded(text),
           QByteArray(avatar ? avatar : ""),
           QByteArray(text ? text : ""),
           avatar == nullptr};
    m_calls.append(c);
    // Without a status callback the script is left untouched; otherwise one send uses up one
    // status.
    if (!m_statuses.isEmpty() && m_onStatus)
        m_onStatus(m_statuses.takeFirst());
}

void RecordingWadapi::DapiUnregister(const char *title)
{
    m_calls.append(named(QStringLiteral("DapiUnregister"), decoded(title)));
}

void RecordingWadapi::KillDDE()
{
    m_calls.append(named(QStringLiteral("KillDDE"), QString()));
}

void RecordingWadapi::setChatText(const QString &text)
{
    setChatText(Cp1252::encode(text));
}

void RecordingWadapi::appendChatLine(const QString &line)
{
    m_chat.append(Cp1252::encode(line));
    m_chat.append("\r\n");
    // Adding a line also ends a silence set with setSilent(true).
    m_deliver = true;
}

void RecordingWadapi::receivePrivateMessage(const QString &sender, const QString &text)
{
    // The line goes into the chat text first, so a callback that fetches the text already finds
    // the message there.
    appendChatLine(u"ESP from " % sender % u": " % text);
    if (m_onPrivateMessage)
        m_onPrivateMessage(Cp1252::encode(sender), Cp1252::encode(text));
}

QStringList RecordingWadapi::callNames() const
{
    QStringList out;
    for (const Call &c : m_calls)
        out.append(c.name);
    return out;
}

QStringList RecordingWadapi::sends() const
{
    QStringList out;
    for (const Call &c : m_calls) {
        if (c.name != u"DapiCommunicate")
            continue;
        // Mode 0 is listed as speech to all; any other mode counts as a private message.
        if (c.mode == 0)
            out.append(u"SAY " % c.text);
        else
            out.append(u"ESP " % c.avatar % u": " % c.text);
    }
    return out;
}
