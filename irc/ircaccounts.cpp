#include "ircaccounts.h"

IrcAccounts::IrcAccounts(QObject *parent)
    : QObject(parent)
{}

std::optional<QString> IrcAccounts::account(const QString &nick) const
{
    const auto it = m_accounts.constFind(IrcText::fold(nick, m_mapping));
    if (it == m_accounts.constEnd())
        return std::nullopt;
    return *it;
}

void IrcAccounts::learn(const QString &nick, const QByteArray &account)
{
    // "*" is the protocol's word for no account.
    const QString name = account == "*" ? QString() : IrcText::decode(account);
    const QString key = IrcText::fold(nick, m_mapping);
    const auto it = m_accounts.constFind(key);
    if (it != m_accounts.constEnd() && *it == name)
        return;
    m_accounts.insert(key, name);
    Q_EMIT accountChanged(nick, name);
}

void IrcAccounts::handle(const IrcMessage &m, const QString &sourceNick)
{
    // RPL_WHOSPCRPL: me, the token, the nick, the account ("0" for none).
    if (m.command == "354" && m.params.size() >= 4 && m.param(1) == kWhoxToken) {
        learn(IrcText::decode(m.param(2)), m.param(3) == "0" ? QByteArray("*") : m.param(3));
        return;
    }
    if (sourceNick.isEmpty() || !m.prefix.contains('!'))
        return;
    const QByteArray command = m.command.toUpper();
    if (command == "QUIT") {
        forget(sourceNick);
        return;
    }
    if (command == "NICK") {
        const auto known = account(sourceNick);
        forget(sourceNick);
        if (known)
            m_accounts.insert(IrcText::fold(IrcText::decode(m.param(0)), m_mapping), *known);
        // The tag, when there is one, is the newest word.
    }
    if (command == "PART") {
        forget(sourceNick);
        return;
    }
    if (command == "KICK") {
        forget(IrcText::decode(m.param(1)));
        return;
    }
    if (const auto tagged = m.tag("account")) {
        learn(command == "NICK" ? IrcText::decode(m.param(0)) : sourceNick, *tagged);
        return;
    }
    if (command == "ACCOUNT")
        learn(sourceNick, m.param(0));
    else if (command == "JOIN" && m.params.size() >= 3)
        learn(sourceNick, m.param(1));
    else if (command == "PRIVMSG" || command == "NOTICE" || command == "JOIN") {
        // Once the server tags lines with accounts, a line without the tag
        // comes from a member logged in to none.
        if (m_tagged)
            learn(sourceNick, "*");
    }
}
