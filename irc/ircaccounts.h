#pragma once

#include "ircmessage.h"
#include "irctext.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

// Which services account each member of the channel is logged in to, as the
// server tells it with extended-join (the account in the JOIN),
// account-notify (ACCOUNT when a member logs in or out) and account-tag
// (the account on every line a member sends). Lines come in, decoded;
// what is learned of a member goes out.
class IrcAccounts : public QObject
{
    Q_OBJECT
public:
    explicit IrcAccounts(QObject *parent = nullptr);

    void setCaseMapping(IrcText::CaseMapping mapping) { m_mapping = mapping; }
    // The server puts the sender's account on every line (account-tag).
    void setTagged(bool tagged) { m_tagged = tagged; }
    // A new connection: nothing is known of anyone.
    void clear()
    {
        m_accounts.clear();
        m_tagged = false;
    }

    // The WHO that asks the server for the nick and account of every member
    // of a channel (WHOX), marked so that its answers are known as such.
    static constexpr QByteArrayView kWhoxToken = "152";
    static inline const QByteArray kWhoxQuery = QByteArrayLiteral("%tna,152");

    // Every line from the server, before what it says is acted on.
    void handle(const IrcMessage &m, const QString &sourceNick);

    // The account the member is logged in to: empty when logged in to none,
    // nullopt when the server has not said.
    std::optional<QString> account(const QString &nick) const;

Q_SIGNALS:
    // The member is now known to be logged in to this account, or (empty)
    // to none.
    void accountChanged(const QString &nick, const QString &account);

private:
    void learn(const QString &nick, const QByteArray &account);
    void forget(const QString &nick) { m_accounts.remove(IrcText::fold(nick, m_mapping)); }

    IrcText::CaseMapping m_mapping = IrcText::CaseMapping::Rfc1459;
    bool m_tagged = false;
    QHash<QString, QString> m_accounts; // folded nick, account
};
