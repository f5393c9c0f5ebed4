#pragma once

#include <QString>

class QTextStream;

// hogtumble --backup FILE: a consistent copy of the games file, made while a
// console may be playing on it, with no window. The games file is only read,
// as the reports read it; the copy is a new file, never one that exists.
class BackupCommand
{
public:
    // The exit code for the program: 0 when the copy was written, 1 with one
    // line on err, beginning with prefix, when it was not.
    static int run(const QString &source, const QString &target, QTextStream &err, const QString &prefix = QString());
};
