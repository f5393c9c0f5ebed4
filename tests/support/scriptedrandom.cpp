#include "scriptedrandom.h"

double ScriptedRandom::next()
{
    // A test that runs out of draws has scripted too few; say so loudly
    // rather than invent numbers.
    Q_ASSERT_X(m_next < m_draws.size(), "ScriptedRandom", "out of scripted draws");
    return m_next < m_draws.size() ? m_draws[m_next++] : 0.0;
}

void ScriptedRandom::appendEasyThrow(int pigOne, int pigTwo)
{
    m_draws.append({(pigOne + 0.5) / 6.0, (pigTwo + 0.5) / 6.0});
}
