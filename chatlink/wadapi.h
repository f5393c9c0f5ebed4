#pragma once

#include <QByteArray>

#include <functional>
#include <stdexcept>
#include <string>

// The chat world's client library, as the console sees it: six calls and
// three callbacks. Every argument is a NUL-terminated Windows-1252 string;
// every callback text is a counted Windows-1252 byte string. Backends (the
// simulated room, IRC, the recording backend of the tests) implement it.
class Wadapi
{
public:
    using StatusCallback = std::function<void(const QByteArray &status)>;
    using IgnoredCallback = std::function<void(const QByteArray &, int, const QByteArray &)>;
    using TextCallback = std::function<void(const QByteArray &chatText)>;
    // A member of the room now goes by another name; both as the chat text
    // shows them.
    using RenameCallback = std::function<void(const QByteArray &oldName, const QByteArray &newName)>;
    // A private message to the host has arrived and stands in the chat text:
    // its sender and its text as the chat text shows them.
    using PrivateMessageCallback = std::function<void(const QByteArray &sender, const QByteArray &text)>;

    // Raised by InitDDE when the link cannot be opened at all; what() names
    // the cause in words a host can act on.
    class InitError : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    virtual ~Wadapi() = default;

    virtual void InitDDE(const char *title, StatusCallback onStatus, IgnoredCallback onIgnored,
                         TextCallback onText) = 0;
    virtual void DapiRegister(const char *title) = 0;
    virtual void DapiGetAllText(const char *title) = 0;
    virtual void DapiCommunicate(const char *title, int mode, const char *avatar, const char *text) = 0;
    virtual void DapiUnregister(const char *title) = 0;
    virtual void KillDDE() = 0;

    // Beyond the client's six calls, for backends that know more.
    //
    // The name under which the host's own public lines stand in the chat
    // text ("Name: text"); empty when the backend cannot tell.
    virtual QByteArray ownAvatar() const { return {}; }
    // Renames are reported through this from the next one on; a backend
    // whose members never rename ignores it.
    virtual void setRenameCallback(RenameCallback onRename) { (void)onRename; }
    // Whether the backend holds the chat text itself and hands all of it
    // over on every DapiGetAllText: then nobody needs to keep the last text
    // once it has been read, and a long one is not held twice while the
    // backend's own text moves on.
    virtual bool keepsChatText() const { return false; }
    // Private messages to the host are reported through this as they arrive,
    // so the console hears them between the host's presses; a backend that
    // cannot tell ignores it, and its messages are read at the next press.
    virtual void setPrivateMessageCallback(PrivateMessageCallback onMessage) { (void)onMessage; }
    // Lines handed over that the backend has not written out yet; a backend
    // that writes each line as it is handed over has none.
    virtual qsizetype unwrittenLines() const { return 0; }
};
