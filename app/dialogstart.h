#pragma once

#include <QString>

#include <functional>

// The host's start from the connect dialog (the desktop menu's): a start the
// room refuses (a wrong password, a nick taken, no server there) asks again,
// with the reason in the dialog, instead of ending where nobody reads it;
// until a start holds or the host gives up.
namespace DialogStart {

// Asks for the room, saying why the last try was refused (empty the first
// time); false when the host gave up.
using Ask = std::function<bool(const QString &refusal)>;
// Starts and runs the program with the room asked for: its status, and in
// refusal why the room refused the start, before any window showed.
using Host = std::function<int(QString *refusal)>;

// 0 when the host gives up at once, 1 when after a refusal.
int run(const Ask &ask, const Host &host);

} // namespace DialogStart
