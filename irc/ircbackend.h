#pragma once

#include "chatlink/wadapi.h"
#include "ircconnection.h"
#include "ircplayeraccounts.h"

#include <QObject>

class Transcript;

// The chat link over IRC. The console's calls stay synchronous: a send
// queues its line and reports status "0" (or "6" when the queue is full)
// before it returns; the link writes the queue from the event loop, which
// runs while the console waits its lag delay. The chat text is the shared
// transcript, with the host's own lines entered as they are said.
class IrcBackend : public QObject, public Wadapi
{
    Q_OBJECT
public:
    // The transcript keeps settings.scrollback lines from now on.
    IrcBackend(IrcSettings settings, Transcript &transcript, QObject *parent = nullptr);
    ~IrcBackend() override;

    // Connects and joins before it returns, so that the window opens on a
    // working room; throws InitError with the cause when the first attempt
    // fails (wrong password, the nick refused or taken, no server, untrusted
    // certificate, a port with or without TLS against --tls, a refused
    // account login, ...). A server that throttles new connections is tried
    // again for settings.throttleRetryMs first. Later failures reconnect on
    // their own and show in linkStateChanged.
    void InitDDE(const char *title, StatusCallback onStatus, IgnoredCallback onIgnored, TextCallback onText) override;
    void DapiRegister(const char *title) override;
    void DapiGetAllText(const char *title) override;
    // Mode 0 says the text in the channel, mode 2 sends it to the nick in
    // avatar; other modes and avatars that are no nick send nothing.
    void DapiCommunicate(const char *title, int mode, const char *avatar, const char *text) override;
    void DapiUnregister(const char *title) override;
    // Waits up to settings.drainTimeoutMs for queued lines to go out, then
    // quits.
    void KillDDE() override;

    // The nick the host holds now, as its public lines stand in the chat text.
    QByteArray ownAvatar() const override;
    // Every member of the channel who changes nick, the host included; on a
    // server that tells accounts also a player who comes back under another
    // nick logged in to the same account, and never a nick taken over from
    // a player by someone without that player's account.
    void setRenameCallback(RenameCallback onRename) override { m_onRename = std::move(onRename); }
    bool keepsChatText() const override { return true; }
    qsizetype unwrittenLines() const override { return m_link.unwritten(); }
    void setPrivateMessageCallback(PrivateMessageCallback onMessage) override
    {
        m_onPrivateMessage = std::move(onMessage);
    }

    // Where the backend tells a host at a terminal how the link goes: the
    // first connection as it is made, and after it every change of the
    // link's state, each as one line without its line end.
    using StatusOutput = std::function<void(const QString &line)>;
    void setStatusOutput(StatusOutput output) { m_status = std::move(output); }

    IrcConnection &connection() { return m_link; }
    bool isUp() const { return m_link.isUp(); }

Q_SIGNALS:
    // up: in the channel, and detail what the host should know of it (a
    // server that does not answer keepalives, a fallback nick), empty when
    // all is well; otherwise detail says why not. In words for the window's
    // title.
    void linkStateChanged(bool up, const QString &detail);

private:
    static bool isNick(const QString &name);
    static IrcSettings hostSettings(IrcSettings settings);
    void tell(const QString &line);
    void reportUp();
    void rename(const QString &from, const QString &to);
    // A nick is seen logged in to an account: a player who came back under
    // another nick is renamed to it.
    void accountSeen(const QString &nick, const QString &account);
    void onPrivateMessage(const QString &nick, const QString &text);
    // Says privately, once a nick, why what it sends does not count.
    void explain(const QString &nick, const QString &why);

    IrcConnection m_link;
    Transcript &m_transcript;
    StatusCallback m_onStatus;
    TextCallback m_onText;
    RenameCallback m_onRename;
    PrivateMessageCallback m_onPrivateMessage;
    StatusOutput m_status;
    QString m_told;        // the last line told, so that none is told twice running
    bool m_opened = false; // InitDDE has succeeded
    QString m_ownName;     // the nick the transcript knows the host's lines by; empty before the first
    IrcPlayerAccounts m_accounts;
    QSet<QString> m_explained; // folded nicks told why they do not count
};
