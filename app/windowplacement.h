#pragma once

#include <QList>

class QWidget;

// Where the windows beside the console open: inside the screen's available
// area, beside the console and the windows already there where there is
// room, made smaller (never below what they need) where there is not.
namespace WindowPlacement {

// Before the window first shows: places it next to the console and beyond
// others (the windows already beside it), and sizes it to the room it gets.
void besideConsole(QWidget &window, const QWidget &console, const QList<const QWidget *> &others);
// Moves a window that reaches past the available area of its screen back in.
void keepInside(QWidget &window);

} // namespace WindowPlacement
