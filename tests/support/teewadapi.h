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

    // Every send, both kinds in the order made, with the lines the backend
    // had not written yet when it was handed over: those that go out before
    // it. A send the link repeats is a send again.
    struct Send
    {
        QString to; // the nick of an ESP; empty for a public line
        QString text;
        bool esp = false;
        qsizetype ahead = 0;
        // In the recording backend's form: "SAY text", "ESP nick: text".
        QString line() const;
    };
    const QList<Send> &sends() const { return m_sends; }
    // The texts said in public, in order.
    QStringList publics() const;
    // The ESPs sent to this nick, in order.
    QStringList espsTo(const QString &nick) const;
    // The lines of the sends since the last call, which passes over them
    // from then on.
    QStringList takeSaid();
    // How many sends the next takeSaid() returns.
    qsizetype untaken() const { return m_sends.size() - m_taken; }

private:
    Wadapi *m_inner;
    QList<Send> m_sends;
    qsizetype m_taken = 0;
};
