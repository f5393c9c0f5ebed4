/*
 * Records each roll as the latest and in a running history.
 */
#include "fakegamedisplay.h"

void FakeGameDisplay::showRoll(const QString &name, const QString &total, const QString &saved)
{
    rollName = name;
    rollTotal = total;
    rollSaved = saved;
    rollsShown.append({name, total, saved, sendsSoFar ? sendsSoFar() : -1});
}
