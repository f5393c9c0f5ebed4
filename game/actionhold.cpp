#include "actionhold.h"

#include "chatlink/chatlink.h"

ActionHold::ActionHold(ChatLink &chat, GameDisplay &display)
    : m_chat(chat)
    , m_window(display)
{}

ActionHold::~ActionHold()
{
    if (m_holding)
        m_chat.setSendHold({});
}

void ActionHold::hold()
{
    if (m_holding)
        return;
    m_holding = true;
    m_chat.setSendHold([this](std::function<void()> send) { m_waiting.push_back(std::move(send)); });
}

void ActionHold::release()
{
    if (!m_holding)
        return;
    m_holding = false;
    m_chat.setSendHold({});
    // Taken out first: a send waits its lag delay in an event loop, and
    // whatever happens meanwhile (a rename, say) acts at once.
    std::vector<std::function<void()>> waiting;
    waiting.swap(m_waiting);
    for (const std::function<void()> &step : waiting)
        step();
}

void ActionHold::later(std::function<void()> effect)
{
    if (m_holding)
        m_waiting.push_back(std::move(effect));
    else
        effect();
}

void ActionHold::selectPigs(int pigOne, int pigTwo)
{
    later([this, pigOne, pigTwo] { m_window.selectPigs(pigOne, pigTwo); });
}

void ActionHold::fixesInReach()
{
    // At once: a press shows it before anything else, and the state the
    // press keeps includes it.
    m_window.fixesInReach();
}

void ActionHold::registrationsTaken()
{
    later([this] { m_window.registrationsTaken(); });
}

void ActionHold::showRoll(const QString &playername, const QString &rollTotal, const QString &saved)
{
    later([this, playername, rollTotal, saved] { m_window.showRoll(playername, rollTotal, saved); });
}

void ActionHold::showRoster(const QStringList &plyrlist)
{
    later([this, plyrlist] { m_window.showRoster(plyrlist); });
}
