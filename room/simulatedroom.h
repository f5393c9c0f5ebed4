#pragma once

#include "chatlink/transcript.h"
#include "chatlink/wadapi.h"
#include "roomoptions.h"

#include <functional>
#include <memory>
#include <vector>

class PlayerCard;
class SimPlayer;

// A chat room inside the process, behind the console's link: the host's
// avatar, the simulated players and, if asked, the person at the keyboard.
// It answers every call at once on the caller's thread: a send reports its
// status before it returns, a fetch delivers the whole chat text before it
// returns, and the players react to what they hear before the send returns.
class SimulatedRoom : public Wadapi
{
public:
    // Check options.problem() first: the room cleans names as the chat text
    // would, but two players of one name would answer for each other.
    explicit SimulatedRoom(RoomOptions options = {});
    ~SimulatedRoom() override;

    void InitDDE(const char *title, StatusCallback onStatus, IgnoredCallback onIgnored, TextCallback onText) override;
    void DapiRegister(const char *title) override;
    void DapiGetAllText(const char *title) override;
    void DapiCommunicate(const char *title, int mode, const char *avatar, const char *text) override;
    void DapiUnregister(const char *title) override;
    void KillDDE() override;
    // The host's name as its public lines show it.
    QByteArray ownAvatar() const override;
    bool keepsChatText() const override { return true; }
    void setPrivateMessageCallback(PrivateMessageCallback onMessage) override
    {
        m_onPrivateMessage = std::move(onMessage);
    }

    const RoomOptions &options() const { return m_options; }
    Transcript &transcript() { return m_transcript; }
    const Transcript &transcript() const { return m_transcript; }

    const std::vector<std::unique_ptr<SimPlayer>> &players() const { return m_players; }
    // Where the players' late answers wait their time.
    void setLater(const std::function<void(int milliseconds, std::function<void()> then)> &later);
    SimPlayer *player(const QString &name) const;
    // Null when the person at the keyboard only watches.
    PlayerCard *personCard() const { return m_personCard.get(); }

    // Someone in the room says a line or sends the host an ESP; the text goes
    // in as typed, control characters and all.
    void say(const QString &name, const QString &text);
    void sendEspToHost(const QString &from, const QString &text);

    // The next sends are turned away with status "6" and say nothing.
    void reportBusy(int sends) { m_busySends = sends; }
    int busySendsLeft() const { return m_busySends; }
    int communicateCalls() const { return m_communicateCalls; }
    bool isLinked() const { return m_linked; }

private:
    void join(const QString &name);
    void hostSendsEsp(const QString &avatar, const QString &text);

    RoomOptions m_options;
    Transcript m_transcript;
    PrivateMessageCallback m_onPrivateMessage;
    std::vector<std::unique_ptr<SimPlayer>> m_players;
    std::unique_ptr<PlayerCard> m_personCard;
    StatusCallback m_onStatus;
    TextCallback m_onText;
    bool m_linked = false;
    int m_busySends = 0;
    int m_communicateCalls = 0;
};
