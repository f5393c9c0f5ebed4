/*
 * Gives a test its own folders and working directory, and runs programs inside them with captured
 * output. The constructor changes the environment of the whole process, so it must come before
 * code that looks those folders up. environment() then builds what a child gets, run() takes that
 * and fills a Run, and the Run explains itself through report() or usageRefusal().
 */
#include "scratchhome.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

constexpr const char *kFolders[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"};

} // namespace

ScratchHome::ScratchHome()
{
    m_valid = m_dir.isValid();
    for (const char *name : kFolders) {
        const QString folder = filePath(QString::fromLatin1(name));
        // mkpath stands first so that the folder is still made after an earlier failure, while
        // m_valid stays false.
        m_valid = QDir().mkpath(folder) && m_valid;
        qputenv(name, QFile::encodeName(folder));
    }
    m_valid = QDir::setCurrent(path()) && m_valid;
}

QProcessEnvironment ScratchHome::environment(Display display) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Offscreen keeps the display variables and just overrides the platform. The other two drop
    // all three, and OffscreenWithoutDisplay gets its platform back below.
    if (display != Display::Offscreen) {
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
    }
    if (display != Display::None)
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    for (const char *name : kFolders)
        env.insert(QString::fromLatin1(name), filePath(QString::fromLatin1(name)));
    env.insert(u"XDG_RUNTIME_DIR"_s, path());
    return env;
}

ScratchHome::Run ScratchHome::run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
                                  int timeoutMs) const
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(path());
    process.start(program, arguments);
    // The defaults describe a crash with exit code -1, which is what a caller sees if the program
    // never starts.
    Run run;
    run.name = QFileInfo(program).fileName();
    run.started = process.waitForStarted(timeoutMs);
    if (!run.started) {
        run.error = program % u" did not start: " % process.errorString();
        return run;
    }
    // The time limit applies anew to starting, to running and to the wait after a kill, so a call
    // can last longer than timeoutMs.
    run.finished = process.waitForFinished(timeoutMs);
    if (!run.finished) {
        process.kill();
        // The process has to be gone before its status and remaining output are read.
        process.waitForFinished(timeoutMs);
    }
    run.status = process.exitStatus();
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QString ScratchHome::Run::report() const
{
    if (!started)
        return error;
    // A crash is shown as exit -1, since the exit code means nothing then.
    return u"exit " % QString::number(status == QProcess::NormalExit ? exitCode : -1)
        % (finished ? u"" : u" (did not finish)") % u"\n" % QString::fromUtf8(out) % QString::fromUtf8(err);
}

QString ScratchHome::Run::usageRefusal(QString *why) const
{
    const auto wrong = [&](const QString &what) {
        *why = what % u"\n" % report();
        return QString();
    };
    if (!finished || status != QProcess::NormalExit || exitCode != 2)
        return wrong(u"not ended as a usage error ends, with status 2"_s);
    if (!out.isEmpty())
        return wrong(u"a usage error printed on standard output"_s);
    // Qt may have a word of its own on the way, before the refusal.
    QStringList lines = QString::fromLocal8Bit(err).split(u'\n');
    // Text ending in a newline splits into a last empty piece, so the refusal and the hint make
    // three: "prog: bad", the hint and "".
    if (lines.size() < 3 || !lines.takeLast().isEmpty())
        return wrong(u"standard error does not end in two lines"_s);
    const QString hint = lines.takeLast();
    if (hint != u"Try '" % name % u" --help' for more information.")
        return wrong(u"no hint to --help at the end"_s);
    const QString prefix = name % u": ";
    // With the hint taken off, the last line left is the refusal; earlier lines are ignored.
    if (!lines.last().startsWith(prefix))
        return wrong(u"the refusal does not start with \""_s % prefix % u'"');
    // "prog: bad option" gives "bad option".
    return lines.last().mid(prefix.size());
}
