#pragma once

#include "secretstore.h"

#include <QObject>

// The desktop's keyring through QtKeychain, under the service "Hogtumble". A
// keyring that does not answer within a few seconds counts as none.
class KeychainStore : public QObject, public SecretStore
{
public:
    explicit KeychainStore(QObject *parent = nullptr);

    bool available() const override { return m_available; }
    void read(const QString &key, std::function<void(std::optional<QString>)> done) override;
    void write(const QString &key, const QString &secret, std::function<void(bool)> done) override;
    void remove(const QString &key) override;

private:
    bool m_available = true;
};
