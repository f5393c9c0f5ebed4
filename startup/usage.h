#pragma once

#include <QString>
#include <QStringList>

class QCommandLineParser;

// Every command line a program cannot use ends the same way, whatever the
// mistake: one line that says what is wrong after the program's name, one
// line that points to --help, and the same exit status. A script can tell a
// mistake of its own from a program that failed.
namespace Usage {

inline constexpr int kErrorStatus = 2;

// Says what is wrong on standard error, with the hint; returns kErrorStatus.
int refuse(const QString &what);

// What a failed parse of the command line says, in the words of the
// programs' other refusals ("--bogus is no option").
QString parseError(const QCommandLineParser &parser);

// The command line as the full start reads it once the window system has
// taken its own options out (-platform NAME, -display NAME, -reverse, …).
QStringList withoutWindowSystemOptions(const QStringList &arguments);

// The full start's reading of its command line, after the window system has
// taken its own options: false, once refused, when it is no usable one;
// --help-all answered, which lists the window system's options too.
bool read(QCommandLineParser &parser);

} // namespace Usage
