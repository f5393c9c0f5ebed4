#pragma once

#include "chatlink/wadapi.h"

#include <QList>
#include <QString>
#include <QStringList>

// A backend for tests: it records every call in order, with its arguments
// decoded from Windows-1252, and hands back the statuses and chat texts the
// test scripted.
class RecordingWadapi : public Wadapi
{
public:
    struct Call
    {
        QString name; // "InitDDE", "DapiCommunicate", ...
        QString title;
        int mode = -1;  // DapiCommunicate only
        QString avatar; // DapiCommunicate only
        QString text;   // DapiCommunicate only
        QByteArray avatarBytes;
        QByteArray textBytes;
        bool avatarWasNull = false;
    };

    void InitDDE(const char *title, StatusCallback onStatus, IgnoredCallback onIgnored, TextCallback onText) override;
    void DapiRegister(const char *title) override;
    void DapiGetAllText(const char *title) override;
    void DapiCommunicate(const char *title, int mode, const char *avatar, const char *text) override;
    void DapiUnregister(const char *title) override;
    void KillDDE() override;

    // Statuses handed back to the sends that follow, one per DapiCommunicate;
    // when the script is empty the send brings no status at all.
    void queueStatuses(const QList<QByteArray> &statuses) { m_statuses.append(statuses); }
    // The chat text DapiGetAllText delivers from now on, as bytes.
    void setChatText(const QByteArray &bytes)
    {
        m_chat = bytes;
        m_deliver = true;
    }
    void setChatText(const QString &text);
    // Append one line ending in CR LF to the chat text.
    void appendChatLine(const QString &line);
    // While silent, every DapiGetAllText delivers nothing.
    void setSilent(bool silent) { m_deliver = !silent; }
    // Make InitDDE fail as a missing library would.
    void failInit(const QString &why) { m_initFailure = why; }

    // The host's own name as the chat text shows it; empty as for a client
    // that cannot tell.
    QByteArray ownAvatar() const override { return m_ownAvatar; }
    void setOwnAvatar(const QByteArray &name) { m_ownAvatar = name; }

    const QList<Call> &calls() const { return m_calls; }
    QStringList callNames() const;
    // The sends only, as "SAY text" or "ESP avatar: text".
    QStringList sends() const;
    void clearCalls() { m_calls.clear(); }

    void fireIgnored()
    {
        if (m_onIgnored)
            m_onIgnored(QByteArray("a"), 1, QByteArray("b"));
    }

    void setRenameCallback(RenameCallback onRename) override { m_onRename = std::move(onRename); }
    // A member of the room renames, as the client would report it; nothing
    // happens while nobody listens.
    void fireRename(const QByteArray &oldName, const QByteArray &newName)
    {
        if (m_onRename)
            m_onRename(oldName, newName);
    }

    void setPrivateMessageCallback(PrivateMessageCallback onMessage) override
    {
        m_onPrivateMessage = std::move(onMessage);
    }
    qsizetype unwrittenLines() const override { return m_unwritten; }
    // Lines the backend has yet to write out, as a paced link has.
    void setUnwrittenLines(qsizetype lines) { m_unwritten = lines; }
    // A private message to the host arrives: it stands in the chat text from
    // now on, and the client reports it.
    void receivePrivateMessage(const QString &sender, const QString &text);

private:
    QList<Call> m_calls;
    QList<QByteArray> m_statuses;
    QByteArray m_chat;
    bool m_deliver = true;
    QString m_initFailure;
    QByteArray m_ownAvatar;
    StatusCallback m_onStatus;
    IgnoredCallback m_onIgnored;
    TextCallback m_onText;
    RenameCallback m_onRename;
    PrivateMessageCallback m_onPrivateMessage;
    qsizetype m_unwritten = 0;
};
