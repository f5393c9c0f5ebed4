#pragma once

#include "chatlink/wadapi.h"

#include <QList>
#include <QStringList>

#include <utility>

// Passes every call on to another backend and keeps the sends, as the
// console made them: what a test compares with what the room heard.
class TeeWadapi : public Wadapi
{
public:
    explicit TeeWadapi(Wadapi *inner)
        : m_inner(inner)
    {}
    void setInner(Wadapi *inner) { m_inner = inner; }

    void InitDDE(const char *t, StatusCallback s, IgnoredCallback i, TextCallback x) override;
    void DapiRegister(const char *t) override { m_inner->DapiRegister(t); }
    void DapiGetAllText(const char *t) override { m_inner->DapiGetAllText(t); }
    void DapiCommunicate(const char *t, int mode, const char *avatar, const char *text) override;
    void DapiUnregister(const char *t) override { m_inner->DapiUnregister(t); }
    void KillDDE() override { m_inner->KillDDE(); }
    // The chat link takes the renames and the host's name through here.
    QByteArray ownAvatar() const override { return m_inner->ownAvatar(); }
    void setRenameCallback(RenameCallback onRename) override { m_inner->setRenameCallback(std::move(onRename)); }
    // A game night hears its players' choices through here.
    void setPrivateMessageCallback(PrivateMessageCallback onMessage) override
    {
        m_inner->setPrivateMessageCallback(std::move(onMessage));
    }
    // The answers' lane waits for what the backend has not written out, and
    // the chat link lets go of a text the backend keeps, as without a tee.
    qsizetype unwrittenLines() const override { return m_inner->unwrittenLines(); }
    bool keepsChatText() const override { return m_inner->keepsChatText(); }

    // The ESPs sent to this nick, in order.
    QStringList espsTo(const QString &nick) const;

    int calls = 0;
    QStringList publics;
    QList<std::pair<QString, QString>> esps;

    // Every send, both kinds in the order made, in the recording backend's
    // form ("SAY text", "ESP nick: text"), with the lines the backend had
    // not written yet when it was handed over: those that go out before it.
    struct Send
    {
        QString line;
        qsizetype ahead = 0;
    };
    QList<Send> sends;
    // The lines of the sends since the last call, which forgets them.
    QStringList takeSaid();

private:
    Wadapi *m_inner;
};
