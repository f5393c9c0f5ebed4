// Loaded into a Qt Widgets program with LD_PRELOAD, so the program measured
// is the one that ships, unchanged. With HOG_FIRST_PAINT_REPORT set it
// writes, once the first window has been painted, the wall clock in
// microseconds and the peak resident memory in KiB to that file, and ends
// the program on the spot. With HOG_FIRST_PAINT_WINDOWS=N it waits for N
// windows to be painted instead.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include <cstdlib>
#include <ctime>

namespace {

qint64 peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_seen)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget)
            m_painted.insert(widget->window());
        if (m_painted.size() >= m_windows) {
            m_seen = true;
            // Queued behind the paint, so the frame has gone to the screen.
            QTimer::singleShot(0, [] { report(); });
        }
        return false;
    }

private:
    static void report()
    {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        const qint64 us = qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
        QFile out(qEnvironmentVariable("HOG_FIRST_PAINT_REPORT"));
        if (out.open(QIODevice::WriteOnly))
            out.write(QByteArray::number(us) + ' ' + QByteArray::number(peakKb()) + '\n');
        out.close();
        std::_Exit(0);
    }

    bool m_seen = false;
    const qsizetype m_windows = std::max(1, qEnvironmentVariableIntValue("HOG_FIRST_PAINT_WINDOWS"));
    QSet<QWidget *> m_painted;
};

void install()
{
    if (qEnvironmentVariableIsSet("HOG_FIRST_PAINT_REPORT"))
        QCoreApplication::instance()->installEventFilter(new FirstPaint);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
