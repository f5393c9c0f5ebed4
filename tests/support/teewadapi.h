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

    // The ESPs sent to this nick, in order.
    QStringList espsTo(const QString &nick) const;

    int calls = 0;
    QStringList publics;
    QList<std::pair<QString, QString>> esps;

private:
    Wadapi *m_inner;
};
