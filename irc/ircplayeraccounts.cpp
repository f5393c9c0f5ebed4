#include "ircplayeraccounts.h"

IrcPlayerAccounts::IrcPlayerAccounts(Fold fold)
    : m_fold(std::move(fold))
{}

std::optional<IrcPlayerAccounts::Rename> IrcPlayerAccounts::accountSeen(
    const QString &nick, const QString &account, const std::function<bool(const QString &)> &stillThere)
{
    if (account.isEmpty())
        return std::nullopt;
    const auto it = m_nickOf.constFind(account);
    if (it == m_nickOf.constEnd())
        return std::nullopt;
    const QString old = *it;
    if (m_fold(old) == m_fold(nick) || stillThere(old))
        return std::nullopt;
    // The new nick may have been claimed by another account before; the
    // account's owner takes it over.
    m_claims.remove(m_fold(old));
    m_order.removeAll(m_fold(old));
    claim(nick, account);
    return Rename{old, nick};
}

bool IrcPlayerAccounts::mayUse(const QString &nick, const std::optional<QString> &account) const
{
    const auto it = m_claims.constFind(m_fold(nick));
    // An account the server has not told is given the benefit of the doubt:
    // on a server that tags every line it is always told.
    return it == m_claims.constEnd() || !account || *account == *it;
}

void IrcPlayerAccounts::claim(const QString &nick, const QString &account)
{
    if (account.isEmpty())
        return;
    const QString key = m_fold(nick);
    if (const auto owner = m_claims.constFind(key); owner != m_claims.constEnd() && *owner != account)
        return;
    // An account claims one nick: the one it wrote from last.
    if (const auto previous = m_nickOf.constFind(account); previous != m_nickOf.constEnd()) {
        m_claims.remove(m_fold(*previous));
        m_order.removeAll(m_fold(*previous));
    }
    m_claims.insert(key, account);
    m_nickOf.insert(account, nick);
    m_order.removeAll(key);
    m_order.append(key);
    while (m_order.size() > kMaxClaims) {
        const QString oldest = m_order.takeFirst();
        m_nickOf.remove(m_claims.take(oldest));
    }
}

bool IrcPlayerAccounts::renamed(const QString &from, const QString &to, const std::optional<QString> &account)
{
    const QString toKey = m_fold(to);
    const auto holder = m_claims.constFind(toKey);
    if (holder != m_claims.constEnd() && (!account || *account != *holder) && m_fold(from) != toKey)
        return false;
    const auto owner = m_claims.constFind(m_fold(from));
    if (owner != m_claims.constEnd() && account && *account == *owner) {
        const QString claimed = *owner;
        m_claims.remove(m_fold(from));
        m_order.removeAll(m_fold(from));
        m_nickOf.remove(claimed);
        claim(to, claimed);
    } else if (owner != m_claims.constEnd() && m_fold(from) == toKey) {
        // A change of case alone: the claim stays, under the new spelling.
        m_nickOf.insert(*owner, to);
    }
    return true;
}
