#pragma once

#include <QVariantMap>

// What only the console's window keeps of its own: which panel the
// information area shows, the help text shown, and whether the fixes panel
// is open. The game's state carries it for the window as a map, so a resumed
// console opens the same panels.
struct ConsoleView
{
    // The information area shows one of these at a time; the fixes panel is
    // open or closed beside it.
    enum class InfoPanel : quint8 { None = 0, HelpTabs = 1, HelpText = 2, Players = 3 };

    InfoPanel infoPanel = InfoPanel::None;
    int helpIndex = 0; // the help text shown while infoPanel is HelpText
    bool fixesOpen = false;

    QVariantMap toMap() const;
    // What the map does not hold, or holds out of range, reads as closed.
    static ConsoleView fromMap(const QVariantMap &map);

    bool operator==(const ConsoleView &) const = default;
};
