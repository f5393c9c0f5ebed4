#pragma once

#include <QString>

#include <functional>
#include <optional>

// Where the dialogs keep passwords: never in the settings file. The desktop's
// keyring answers later, so each call answers through its callback; a store
// that cannot keep anything says so, and the dialog asks each time.
class SecretStore
{
public:
    virtual ~SecretStore() = default;

    // Whether a store answered the last call at all (false: no keyring).
    virtual bool available() const = 0;
    // The secret kept under key, or none (none kept, or no store).
    virtual void read(const QString &key, std::function<void(std::optional<QString>)> done) = 0;
    // Keeps secret under key; done(false) when it could not be kept.
    virtual void write(const QString &key, const QString &secret, std::function<void(bool)> done) = 0;
    virtual void remove(const QString &key) = 0;
};
