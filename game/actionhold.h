#pragma once

#include "gamedisplay.h"

#include <functional>
#include <vector>

class ChatLink;

// Holds back what an action says in the room and shows on the display while
// the action decides its outcome, and lets it all out, in the order it was
// made, once the outcome is kept. A throw the room has heard of is then
// always one the journal holds.
class ActionHold : public GameDisplay
{
public:
    ActionHold(ChatLink &chat, GameDisplay &display);
    ~ActionHold() override;
    ActionHold(const ActionHold &) = delete;
    ActionHold &operator=(const ActionHold &) = delete;

    void hold();
    // Says and shows everything held, in order; the sends wait their lag
    // delays as ever.
    void release();
    // The lines and window changes held since hold().
    qsizetype heldCount() const { return qsizetype(m_waiting.size()); }

    // Runs the effect now, or once the lines held before it have gone out.
    void later(std::function<void()> effect);

    void selectPigs(int pigOne, int pigTwo) override;
    void fixesInReach() override;
    void registrationsTaken() override;
    void showRoll(const QString &playername, const QString &rollTotal, const QString &saved) override;
    void showRoster(const QStringList &plyrlist) override;

private:
    ChatLink &m_chat;
    GameDisplay &m_window;
    bool m_holding = false;
    std::vector<std::function<void()>> m_waiting;
};
