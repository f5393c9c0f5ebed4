#pragma once

#include "game/roomlistener.h"

class GameNight;

// Tells the game night when the players may have missed the prompt that
// stands: once the night is there and the link is up (a resumed game has
// said nothing in this room yet), and each time the link comes back (the
// cards forget the turn when the host leaves). The night does nothing with
// it unless it plays a game in play hands-free.
class NightPrompter : public RoomListener
{
public:
    void setNight(GameNight *night);
    void linkUp(bool up) override;

private:
    GameNight *m_night = nullptr;
    bool m_up = false;
};
