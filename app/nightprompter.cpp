/*
 * Prompts again as soon as night and link are both there, whichever of them came last.
 */
#include "nightprompter.h"

#include "gamenight/gamenight.h"

void NightPrompter::setNight(GameNight *night)
{
    m_night = night;
    if (m_night && m_up)
        m_night->promptAgain();
}

void NightPrompter::linkUp(bool up)
{
    const bool cameUp = up && !m_up;
    m_up = up;
    if (cameUp && m_night)
        m_night->promptAgain();
}
