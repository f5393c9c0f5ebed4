#pragma once

#include <QStringList>

class PigsHost;
class RandomSource;
class Roster;

// Door prizes drawn among the registered players; each wins at most once in
// a run.
class DoorPrizes
{
public:
    DoorPrizes(PigsHost &host, const Roster &roster, RandomSource &random);

    // "Draw DP" and "Winners".
    void DPdraw();
    void DPlist();

    // In the order drawn; a winner stays here when removed from the roster.
    const QStringList &winnerlist() const { return m_winnerlist; }

private:
    PigsHost &m_host;
    const Roster &m_roster;
    RandomSource &m_random;
    QStringList m_winnerlist;
};
