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
    // A nick another account has claimed stays that account's, whose player
    // it names: the returner is told so when it writes, and keeps the claim
    // on its old nick until it comes back under a nick of nobody's.
    if (const auto holder = m_claims.constFind(m_fold(nick)); holder != m_claims.constEnd() && *holder != account)
        return std::nullopt;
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
    if (const auto previous = m_nickOf.constFind(account); previous != m_nickOf.constEnd())
        dropClaim(m_fold(*previous));
    m_claims.insert(key, account);
    m_nickOf.insert(account, nick);
    m_order.append(key);
    while (m_order.size() > kMaxClaims)
        dropClaim(m_order.first());
}

void IrcPlayerAccounts::dropClaim(const QString &key)
{
    // The three say the same claim each their own way: one left behind
    // would keep a nick claimed, or an account waiting to come back, after
    // the claim has gone.
    const auto claim = m_claims.constFind(key);
    if (claim == m_claims.constEnd())
        return;
    if (m_fold(m_nickOf.value(*claim)) == key)
        m_nickOf.remove(*claim);
    m_claims.erase(claim);
    m_order.removeAll(key);
}

bool IrcPlayerAccounts::renamed(const QString &from, const QString &to, const std::optional<QString> &account)
{
    const QString fromKey = m_fold(from);
    const QString toKey = m_fold(to);
    const auto owner = m_claims.constFind(fromKey);
    if (fromKey == toKey) {
        // A change of case alone: the claim stays, under the new spelling.
        if (owner != m_claims.constEnd())
            m_nickOf.insert(*owner, to);
        return true;
    }
    const auto holder = m_claims.constFind(toKey);
    if (holder != m_claims.constEnd() && (!account || *account != *holder))
        return false;
    if (owner == m_claims.constEnd())
        return true;
    // Whoever holds a claimed nick without its account speaks for nobody
    // under it, and takes nothing of its player's away under another.
    if (account && *account != *owner)
        return false;
    if (account)
        claim(to, *owner);
    return true;
}
