// The chat texts of the benchmarks as files, for the scripts beside this one:
//   chattool write LINES FILE [end|middle|start]
//                                    the text, and FILE.turn (player, marker);
//                                    where the last marker stands (end)
//   chattool press FILE REPS         the fastest PIGS press over FILE, in s
//   chattool press-cold FILE REPS    the same with the caches emptied first
//   chattool press-room FILE REPS    the same with the text held by the
//                                    link's transcript, which hands it over
//                                    as the IRC link and the simulated room do
//   chattool press-moving FILE REPS  the same with the transcript full, so
//                                    that the line that comes before each
//                                    press pushes the oldest out: the whole
//                                    text has moved since the last press, as
//                                    during a flood
//   chattool peak FILE               peak memory of a press and a REGS scan
//   chattool scrollback FILE REPS    what a line costs the transcript once it
//                                    is full with FILE's lines: alone, and
//                                    with a hand-over after it (let go, as
//                                    the press lets go); ns per line, the
//                                    fastest of the runs
#include "benchworld.h"
#include "chatgenerator.h"

#include "chatlink/cp1252.h"
#include "chatlink/transcript.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <memory>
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

int write(qsizetype lines, const QString &path, ChatGenerator::MarkerAt at)
{
    const ChatGenerator::Chat chat = ChatGenerator::make(lines, at);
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

// The room's side of the link as the IRC link and the simulated room keep it:
// a transcript of the lines that came, handed over on every fetch.
class TranscriptLink : public RecordingWadapi
{
public:
    explicit TranscriptLink(const QByteArray &text)
    {
        m_transcript.setMaxBytes(0);
        for (qsizetype at = 0, end; at < text.size(); at = end + 2) {
            end = text.indexOf("\r\n", at);
            if (end < 0)
                end = text.size();
            addLine(Cp1252::decode(QByteArrayView(text).sliced(at, end - at)));
        }
    }
    void InitDDE(const char *title, StatusCallback onStatus, IgnoredCallback onIgnored, TextCallback onText) override
    {
        m_onText = onText;
        RecordingWadapi::InitDDE(title, std::move(onStatus), std::move(onIgnored), std::move(onText));
    }
    void DapiGetAllText(const char *) override { m_onText(m_transcript.bytes()); }
    // From now on a line that comes pushes the oldest out.
    void fill() { m_transcript.setMaxLines(m_transcript.size()); }
    bool keepsChatText() const override { return true; }
    // A line comes in between two presses, as in a room.
    void chatter() { m_transcript.addPublic(QStringLiteral("Grunt"), QStringLiteral("lol")); }
    Transcript &transcript() { return m_transcript; }

private:
    void addLine(const QString &line)
    {
        static const QString from = QStringLiteral("ESP from "), to = QStringLiteral("ESP to ");
        const auto split = [&](qsizetype skip) {
            const qsizetype colon = line.indexOf(u": ", skip);
            return std::pair{line.mid(skip, colon - skip), line.mid(colon + 2)};
        };
        if (line.startsWith(u"* ")) {
            m_transcript.addEvent(line.mid(2));
        } else if (line.startsWith(from)) {
            const auto [who, what] = split(from.size());
            m_transcript.addEspReceived(who, what);
        } else if (line.startsWith(to)) {
            const auto [who, what] = split(to.size());
            m_transcript.addEspSent(who, what);
        } else {
            const auto [who, what] = split(0);
            m_transcript.addPublic(who, what);
        }
    }

    Transcript m_transcript;
    TextCallback m_onText;
};

enum class Feed { Recording, Room, MovingRoom };

int press(const QString &path, int reps, bool cold, Feed feed)
{
    const ChatGenerator::Chat chat = load(path);
    BenchWorld world(chat);
    std::unique_ptr<TranscriptLink> roomLink;
    std::unique_ptr<ChatLink> roomChat;
    std::unique_ptr<ChatLogReader> roomReader;
    std::unique_ptr<Game> roomGame;
    const bool room = feed != Feed::Recording;
    if (room) {
        roomLink = std::make_unique<TranscriptLink>(chat.bytes);
        if (feed == Feed::MovingRoom)
            roomLink->fill();
        roomChat = std::make_unique<ChatLink>(*roomLink, ChatLink::Waiter());
        roomReader = std::make_unique<ChatLogReader>(*roomChat, world.dir.filePath(QStringLiteral("room.tmp")));
        roomGame = std::make_unique<Game>(*roomChat, *roomReader, world.random, world.window);
        roomChat->openLink();
        roomGame->state().odds = GameState::Odds::Easy;
        roomGame->state().currentName = chat.currentName;
        roomGame->state().marker = chat.marker;
    }
    Game &game = room ? *roomGame : world.game;
    std::vector<qint64> ns;
    for (int i = 0; i < reps; ++i) {
        game.state().choice = Choice::None;
        if (room)
            roomLink->chatter();
        if (cold)
            evictCaches();
        QElapsedTimer t;
        t.start();
        game.readPlayerChoice();
        ns.push_back(t.nsecsElapsed());
        if (game.state().choice != Choice::Roll) {
            std::fprintf(stderr, "chattool: the press found no ROLL\n");
            return 1;
        }
    }
    std::sort(ns.begin(), ns.end());
    std::printf("%.9f %.9f\n", ns.front() / 1e9, ns[ns.size() / 2] / 1e9);
    return 0;
}

// Enough lines that the buffer is given back and grown many times over, so
// that what is paid now and then shows in the mean.
qsizetype linesToTime(qsizetype scrollback)
{
    return std::max<qsizetype>(4 * scrollback, 200000);
}

int scrollback(const QString &path, int reps)
{
    const ChatGenerator::Chat chat = load(path);
    TranscriptLink link(chat.bytes);
    link.fill();
    const qsizetype lines = linesToTime(link.transcript().size());
    const auto fastest = [&](bool handOver) {
        qint64 best = -1;
        qsizetype handed = 0;
        for (int r = 0; r < reps; ++r) {
            QElapsedTimer t;
            t.start();
            for (qsizetype i = 0; i < lines; ++i) {
                link.chatter();
                if (handOver)
                    handed += link.transcript().bytes().size();
            }
            const qint64 ns = t.nsecsElapsed();
            best = best < 0 ? ns : std::min(best, ns);
        }
        // What was handed over is used, so that no hand-over is left out.
        if (handOver && handed < lines)
            std::fprintf(stderr, "chattool: the hand-over was empty\n");
        return double(best) / double(lines);
    };
    const double alone = fastest(false);
    const double handed = fastest(true);
    std::printf("%.1f %.1f\n", alone, handed);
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
    if ((a.size() == 4 || a.size() == 5) && a[1] == u"write") {
        const QString at = a.value(4, QStringLiteral("end"));
        return write(a[2].toLongLong(), a[3],
                     at == u"start"        ? ChatGenerator::MarkerAt::Start
                         : at == u"middle" ? ChatGenerator::MarkerAt::Middle
                                           : ChatGenerator::MarkerAt::End);
    }
    if (a.size() == 4
        && (a[1] == u"press" || a[1] == u"press-cold" || a[1] == u"press-room" || a[1] == u"press-moving"))
        return press(a[2], std::max(1, a[3].toInt()), a[1] == u"press-cold",
                     a[1] == u"press-room"         ? Feed::Room
                         : a[1] == u"press-moving" ? Feed::MovingRoom
                                                   : Feed::Recording);
    if (a.size() == 3 && a[1] == u"peak")
        return peak(a[2]);
    if (a.size() == 4 && a[1] == u"scrollback")
        return scrollback(a[2], std::max(1, a[3].toInt()));
    std::fprintf(
        stderr,
        "usage: chattool write LINES FILE [end|middle|start] | press[-cold|-room|-moving] FILE REPS | peak FILE "
        "| scrollback FILE REPS\n");
    return 2;
}
