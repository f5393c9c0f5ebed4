#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

// Members known by their services account as well as their nick, on a
// server that tells accounts. A nick that wrote to the host while logged in
// belongs to that account from then on: the account's owner who comes back
// under another nick is the same member again (a rename of the old nick to
// the new), and whoever else takes the old nick does not speak for it.
// Without accounts nothing is ever claimed and every nick counts as itself.
class IrcPlayerAccounts
{
public:
    // How the server compares names.
    using Fold = std::function<QString(const QString &nick)>;
    explicit IrcPlayerAccounts(Fold fold);

    struct Rename
    {
        QString from;
        QString to;
    };
    // The member is logged in to the account. When another nick holds the
    // account's claim and is not still held by the same account
    // (stillThere), the claim moves to this nick and the rename is returned.
    std::optional<Rename> accountSeen(const QString &nick, const QString &account,
                                      const std::function<bool(const QString &oldNick)> &stillThere);
    // Whether what the nick says counts as the nick's: not when another
    // account has claimed it. account: nullopt when the server has not said.
    bool mayUse(const QString &nick, const std::optional<QString> &account) const;
    // The nick wrote to the host, logged in to the account.
    void claim(const QString &nick, const QString &account);
    // The member renamed; account is the renamer's. False when the new nick
    // belongs to another account: the rename must not hand it anything.
    bool renamed(const QString &from, const QString &to, const std::optional<QString> &account);
    // The account that has claimed the nick; empty for none.
    QString claimOf(const QString &nick) const { return m_claims.value(m_fold(nick)); }

    // Claims kept at most; the oldest go first.
    static constexpr qsizetype kMaxClaims = 4096;

private:
    // Forgets the claim on the folded nick.
    void dropClaim(const QString &key);

    Fold m_fold;
    QHash<QString, QString> m_claims; // folded nick, account
    QHash<QString, QString> m_nickOf; // account, the nick it claimed as given
    QList<QString> m_order;           // folded nicks, oldest claim first
};
