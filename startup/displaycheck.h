#pragma once

#include <QString>

#include <optional>

// Whether a window system can be reached, asked before one is opened: Qt
// ends the program with an abort when it cannot load its platform, which
// tells a user nothing. Only what is cheap and certain is checked: the
// variables that name a display and, for a display on this machine, that
// its socket is there. Returns why no window can be opened, or nothing when
// one may.
std::optional<QString> missingDisplay(int argc, char **argv);
