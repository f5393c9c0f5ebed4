#include "displaycheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstring>

namespace {

QString variable(const char *name)
{
    return qEnvironmentVariable(name);
}

// The platform Qt will load: -platform on the command line wins over
// QT_QPA_PLATFORM. Empty when neither names one.
QString requestedPlatform(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        for (const char *option : {"-platform", "--platform"}) {
            if (std::strcmp(argv[i], option) == 0 && i + 1 < argc)
                return QString::fromLocal8Bit(argv[i + 1]);
            const std::size_t length = std::strlen(option);
            if (std::strncmp(argv[i], option, length) == 0 && argv[i][length] == '=')
                return QString::fromLocal8Bit(argv[i] + length + 1);
        }
    }
    return variable("QT_QPA_PLATFORM");
}

// Whether a local X server listens on display number n: its socket in the
// file system, or Linux's abstract socket of the same name.
bool localXServerListens(const QString &number)
{
    const QString socket = u"/tmp/.X11-unix/X" % number;
    if (QFileInfo::exists(socket))
        return true;
    QFile sockets(QStringLiteral("/proc/net/unix"));
    if (!sockets.open(QIODevice::ReadOnly))
        return true; // cannot tell: let Qt try
    const QByteArray abstract = '@' + socket.toLocal8Bit();
    for (QByteArray line = sockets.readLine(); !line.isEmpty(); line = sockets.readLine()) {
        if (line.trimmed().endsWith(abstract))
            return true;
    }
    return false;
}

bool allDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// ":0", ":0.1", "unix:0": the display's number on this machine, where the
// socket tells. Empty for a display elsewhere (ssh's "localhost:10"), which
// is for Qt to try. Parsed by hand: a regular expression here would load
// and compile one at every start for this alone.
QString localDisplayNumber(QStringView display)
{
    if (display.startsWith(u"unix"))
        display = display.sliced(4);
    if (!display.startsWith(u':'))
        return {};
    display = display.sliced(1);
    const qsizetype dot = display.indexOf(u'.');
    const QStringView number = dot < 0 ? display : display.first(dot);
    if (!allDigits(number) || (dot >= 0 && !allDigits(display.sliced(dot + 1))))
        return {};
    return number.toString();
}

// Why the X display cannot be reached, or empty.
QString xProblem()
{
    const QString display = variable("DISPLAY");
    if (display.isEmpty())
        return QStringLiteral("DISPLAY is not set");
    const QString number = localDisplayNumber(display);
    if (!number.isEmpty() && !localXServerListens(number))
        return u"no X server answers on the display " % display % u" that DISPLAY names";
    return {};
}

// Why the Wayland display cannot be reached, or empty.
QString waylandProblem()
{
    const QString name = variable("WAYLAND_DISPLAY");
    if (name.isEmpty())
        return QStringLiteral("WAYLAND_DISPLAY is not set");
    const QString runtime = variable("XDG_RUNTIME_DIR");
    const QString socket = QDir::isAbsolutePath(name) || runtime.isEmpty() ? name : runtime % u'/' % name;
    if (QDir::isAbsolutePath(socket) && !QFileInfo::exists(socket))
        return u"no Wayland compositor listens at " % socket % u" that WAYLAND_DISPLAY names";
    return {};
}

} // namespace

std::optional<QString> missingDisplay(int argc, char **argv)
{
    // Qt takes a list of platforms separated by ";" and loads the first that
    // starts; each may carry options after a ":".
    QStringList platforms;
    for (const QString &entry : requestedPlatform(argc, argv).split(u';', Qt::SkipEmptyParts))
        platforms.append(entry.section(u':', 0, 0).trimmed());
    if (platforms.isEmpty()) {
        // Qt's own choice: Wayland or X, whichever the session has.
        const QString x = xProblem();
        const QString wayland = waylandProblem();
        if (x.isEmpty() || wayland.isEmpty())
            return std::nullopt;
        if (variable("DISPLAY").isEmpty() && variable("WAYLAND_DISPLAY").isEmpty())
            return QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set");
        return variable("DISPLAY").isEmpty() ? wayland : x;
    }
    QStringList problems;
    for (const QString &platform : platforms) {
        QString problem;
        if (platform == u"xcb")
            problem = xProblem();
        else if (platform.startsWith(u"wayland"))
            problem = waylandProblem();
        // Any other platform (offscreen, vnc, eglfs, …) is for Qt to load.
        if (problem.isEmpty())
            return std::nullopt;
        problems.append(u"the platform " % platform % u" cannot start: " % problem);
    }
    return problems.join(QStringLiteral("; "));
}
