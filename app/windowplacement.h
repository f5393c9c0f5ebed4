#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QObject;
class QWidget;

// Where the windows beside the console open: inside the screen's available
// area, beside the console and the windows already there where there is
// room, made smaller (never below what they need) where there is not.
namespace WindowPlacement {

// Before the window first shows: places it next to the console and beyond
// others (the windows already beside it), and sizes it to the room it gets.
// Where the screen has no room for it clear of them as they stand, the
// others are made smaller, never below what they need, to make some.
void besideConsole(QWidget &window, const QWidget &console, const std::vector<std::unique_ptr<QWidget>> &others);
// Once the windows beside the console have opened: raises the console over
// any of them that stands over it, where the screen had no room for them
// clear of it.
void keepConsoleAbove(QWidget &console, const std::vector<std::unique_ptr<QWidget>> &others);
// Moves a window that reaches past the available area of its screen back in.
void keepInside(QWidget &window);
// Hides a window beside the console that shows, shows and raises one that
// does not; nothing for none.
void showOrHide(QWidget *window);
// The key that shows and hides a window beside the console, pressed in any
// of targets: a shortcut of the program's, no control of the console's.
void addToggleKey(Qt::Key key, const QString &name, const QList<QWidget *> &targets, QObject *context,
                  const std::function<void()> &toggle);

} // namespace WindowPlacement
