// The chat texts of the benchmarks as files, for the scripts beside this one:
//   chattool write LINES FILE        the text, and FILE.turn (player, marker)
//   chattool press FILE REPS         the fastest PIGS press over FILE, in s
//   chattool press-cold FILE REPS    the same with the caches emptied first
//   chattool peak FILE               peak memory of a press and a REGS scan
#include "benchworld.h"
#include "chatgenerator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "chattool: cannot read %s\n", qUtf8Printable(path));
        std::exit(2);
    }
    return f.readAll();
}

// The chat text of FILE and the turn it ends in.
ChatGenerator::Chat load(const QString &path)
{
    ChatGenerator::Chat chat;
    chat.bytes = readFile(path);
    const QList<QByteArray> turn = readFile(path + u".turn").split('\n');
    if (turn.size() < 2) {
        std::fprintf(stderr, "chattool: %s.turn names no turn\n", qUtf8Printable(path));
        std::exit(2);
    }
    chat.currentName = QString::fromUtf8(turn[0]);
    chat.marker = QString::fromUtf8(turn[1]);
    chat.lines = chat.bytes.count('\n');
    return chat;
}

// Kilobytes of the process's current and peak resident memory.
qint64 statusKb(const char *field)
{
    const QByteArray status = readFile(QStringLiteral("/proc/self/status"));
    for (const QByteArray &line : status.split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

int write(qsizetype lines, const QString &path)
{
    const ChatGenerator::Chat chat = ChatGenerator::make(lines);
    QFile f(path), turn(path + u".turn");
    if (!f.open(QIODevice::WriteOnly) || f.write(chat.bytes) != chat.bytes.size() || !turn.open(QIODevice::WriteOnly)
        || turn.write(chat.currentName.toUtf8() + '\n' + chat.marker.toUtf8() + '\n') < 0) {
        std::fprintf(stderr, "chattool: cannot write %s\n", qUtf8Printable(path));
        return 2;
    }
    return 0;
}

// Walks through more memory than the caches hold, so that what a press reads
// next comes from memory, as it does for a text larger than the caches.
void evictCaches()
{
    static std::vector<char> sweep(size_t(256) << 20, 1);
    for (size_t i = 0; i < sweep.size(); i += 64)
        ++sweep[i];
}

int press(const QString &path, int reps, bool cold)
{
    const ChatGenerator::Chat chat = load(path);
    BenchWorld world(chat);
    std::vector<qint64> ns;
    for (int i = 0; i < reps; ++i) {
        world.resetChoice();
        if (cold)
            evictCaches();
        QElapsedTimer t;
        t.start();
        world.game.readPlayerChoice();
        ns.push_back(t.nsecsElapsed());
        if (world.game.state().choice != Choice::Roll) {
            std::fprintf(stderr, "chattool: the press found no ROLL\n");
            return 1;
        }
    }
    std::sort(ns.begin(), ns.end());
    std::printf("%.9f %.9f\n", ns.front() / 1e9, ns[ns.size() / 2] / 1e9);
    return 0;
}

int peak(const QString &path)
{
    const qint64 base = statusKb("VmRSS:");
    ChatGenerator::Chat chat = load(path);
    const qint64 withText = statusKb("VmRSS:");
    // From here the peak counts only what the presses add.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    const bool reset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
    clear.close();
    {
        BenchWorld world(chat);
        for (int i = 0; i < 3; ++i)
            world.game.readPlayerChoice();
        world.game.collectRegistrations();
    }
    const qint64 hwm = statusKb("VmHWM:");
    const double mb = chat.bytes.size() / 1048576.0;
    std::printf("text %.1f MiB, %lld lines; base %lld KiB, with the text %lld KiB, peak %lld KiB%s\n", mb,
                qlonglong(chat.lines), qlonglong(base), qlonglong(withText), qlonglong(hwm),
                reset ? "" : " (peak not reset: counts the loading too)");
    std::printf("peak above base: %.2f x the text; above base and text: %.2f x\n", (hwm - base) / 1024.0 / mb,
                (hwm - withText) / 1024.0 / mb);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() == 4 && a[1] == u"write")
        return write(a[2].toLongLong(), a[3]);
    if (a.size() == 4 && (a[1] == u"press" || a[1] == u"press-cold"))
        return press(a[2], std::max(1, a[3].toInt()), a[1] == u"press-cold");
    if (a.size() == 3 && a[1] == u"peak")
        return peak(a[2]);
    std::fprintf(stderr, "usage: chattool write LINES FILE | press[-cold] FILE REPS | peak FILE\n");
    return 2;
}
