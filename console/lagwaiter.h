#pragma once

// The lag delay of the program. The window goes on painting while it waits,
// shows a busy cursor and takes no input.
class LagWaiter
{
public:
    void wait(int milliseconds);
};
