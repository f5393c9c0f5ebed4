#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A home of the test's own in a temporary folder. From its making on, this
// process's data, configuration and cache folders and its working directory
// are in it, so nothing a test does reaches the user's files, and the
// programs a test starts get the same folders.
class ScratchHome
{
public:
    ScratchHome();

    // The folder, its data, configuration and cache folders and the working
    // directory are in place.
    bool isValid() const { return m_valid; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // How a program the test starts meets the window system.
    enum class Display {
        // The offscreen platform; everything else as this process has it.
        Offscreen,
        // None at all, as over ssh or in a script: nothing tells Qt where a
        // display is or which platform to use instead.
        None,
        // No display, and the offscreen platform for whatever windows the
        // program opens.
        OffscreenWithoutDisplay,
    };
    // This process's environment with the home's folders, and the home as
    // the runtime folder.
    QProcessEnvironment environment(Display display) const;

    // What a program did that was run to its end, or stopped when it took
    // longer than it was given.
    struct Run
    {
        bool started = false;
        bool finished = false; // by itself, in the time it was given
        QProcess::ExitStatus status = QProcess::CrashExit;
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
        QString error; // that it did not start, and why, when it did not
        QString name;  // the program's file name, as it names itself

        bool ok() const { return finished && status == QProcess::NormalExit && exitCode == 0; }
        // How it ended and what it said, for the message of a failed check.
        QString report() const;
        // What the program refused, when it ended as every usage error of
        // the programs ends: status 2, nothing on standard output, and as
        // the last lines on standard error the refusal after "NAME: " and
        // "Try 'NAME --help' for more information.". Anything else is said
        // in *why, and the refusal is empty.
        QString usageRefusal(QString *why) const;
    };
    // Runs the program in the home, in that environment.
    Run run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env, int timeoutMs) const;

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};
