#pragma once

#include "gamewindow.h"

#include <functional>
#include <vector>

class ChatLink;

// Holds back what an action says in the room and shows on the window while
// the action decides its outcome, and lets it all out, in the order it was
// made, once the outcome is kept. A throw the room has heard of is then
// always one the journal holds. Questions to the window are answered at once.
class ActionHold : public GameWindow
{
public:
    ActionHold(ChatLink &chat, GameWindow &window);
    ~ActionHold() override;
    ActionHold(const ActionHold &) = delete;
    ActionHold &operator=(const ActionHold &) = delete;

    void hold();
    // Says and shows everything held, in order; the sends wait their lag
    // delays as ever.
    void release();
    // The lines and window changes held since hold().
    qsizetype heldCount() const { return qsizetype(m_waiting.size()); }

    bool normalSelected() const override;
    bool easySelected() const override;
    QString alertAmount() const override;
    void selectPigs(int pigOne, int pigTwo) override;
    void showFixButton() override;
    void enableContinueToOdds() override;
    void showRoll(const QString &playername, const QString &rollTotal, const QString &saved) override;
    void showRoster(const QStringList &plyrlist) override;

private:
    void effect(std::function<void()> effect);

    ChatLink &m_chat;
    GameWindow &m_window;
    bool m_holding = false;
    std::vector<std::function<void()>> m_waiting;
};
