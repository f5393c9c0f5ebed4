// The chat texts of the benchmarks as files, for the scripts beside this one:
//   chattool write LINES FILE [end|middle|start]
//                                    the text, and FILE.turn (player, marker);
//                                    where the last marker stands (end)
//   chattool press FILE REPS         the fastest PIGS press over FILE, in s
//   chattool press-cold FILE REPS    the same with the caches emptied first
//   chattool press-apart REPS FILE...
//                                    the same with the text and the scratch
//                                    file read from memory, as a text larger
//                                    than the caches is: the presses go round
//                                    worlds of their own copies of each FILE,
//                                    the files in turn; a line for each FILE
//   chattool floor FILE REPS         what any press over FILE must do at the
//                                    least, nothing of the press around it:
//                                    the scratch file read back and compared
//                                    with the text, and one memchr over the
//                                    text; each the fastest of the runs, in s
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
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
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

// More memory than the caches hold, many times over.
constexpr qsizetype kBeyondCaches = qsizetype(256) << 20;

// Walks through more memory than the caches hold, so that what a press reads
// next comes from memory, as it does for a text larger than the caches.
void evictCaches()
{
    static std::vector<char> sweep(size_t(kBeyondCaches), 1);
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

// The time of one press that must find the ROLL, in ns; -1 when it does not.
qint64 timedPress(Game &game)
{
    game.state().choice = Choice::None;
    QElapsedTimer t;
    t.start();
    game.readPlayerChoice();
    const qint64 ns = t.nsecsElapsed();
    if (game.state().choice != Choice::Roll) {
        std::fprintf(stderr, "chattool: the press found no ROLL\n");
        return -1;
    }
    return ns;
}

// The fastest and the median of the times, in s.
void printTimes(std::vector<qint64> ns)
{
    std::sort(ns.begin(), ns.end());
    std::printf("%.9f %.9f\n", double(ns.front()) / 1e9, double(ns[ns.size() / 2]) / 1e9);
}

// A short text stays in the caches from one press to the next, and a text
// larger than them cannot: timed so, the two compare the speed of the caches
// with that of memory, not what the press does per line. Here every press
// finds its text and its scratch file in memory, whatever their size: the
// presses go round enough worlds, each with its own copy of the text and its
// own file, that between two presses of one world the others have read more
// than the caches hold. The press's code and the little it keeps besides the
// text stay in the caches, as they do through a long text. The files take
// turns, so that what else the machine does meanwhile weighs on each alike.
int pressApart(const QStringList &paths, int reps)
{
    struct Worlds
    {
        std::vector<std::unique_ptr<BenchWorld>> each;
        std::vector<qint64> ns;
    };
    std::vector<Worlds> files(size_t(paths.size()));
    for (qsizetype f = 0; f < paths.size(); ++f) {
        const ChatGenerator::Chat chat = load(paths[f]);
        const qsizetype perWorld = 2 * std::max<qsizetype>(chat.bytes.size(), 1); // the text and the file's pages
        const qsizetype count = std::clamp<qsizetype>(kBeyondCaches / perWorld + 1, 2, 1000);
        for (qsizetype i = 0; i < count; ++i) {
            ChatGenerator::Chat own = chat;
            own.bytes = QByteArray(chat.bytes.constData(), chat.bytes.size());
            files[size_t(f)].each.push_back(std::make_unique<BenchWorld>(own));
        }
        // Each world's first press makes its scratch file.
        for (const auto &world : files[size_t(f)].each) {
            if (timedPress(world->game) < 0)
                return 1;
        }
    }
    // A few presses of one file in a row: a long text's press sweeps the
    // press's code out of the caches too, and the next press of a short one
    // would pay for that, which a press through a long text pays once.
    constexpr int kRun = 4;
    for (int i = 0; i < reps; i += kRun) {
        for (Worlds &worlds : files) {
            for (int j = i; j < std::min(i + kRun, reps); ++j) {
                const qint64 t = timedPress(worlds.each[size_t(j) % worlds.each.size()]->game);
                if (t < 0)
                    return 1;
                worlds.ns.push_back(t);
            }
        }
    }
    for (Worlds &worlds : files)
        printTimes(std::move(worlds.ns));
    return 0;
}

int floorOf(const QString &path, int reps)
{
    const ChatGenerator::Chat chat = load(path);
    const QByteArray &text = chat.bytes;
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("floor.tmp")));
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered) || file.write(text) != text.size()) {
        std::fprintf(stderr, "chattool: cannot write the floor's file\n");
        return 2;
    }
    constexpr qsizetype P = ChatLogReader::kScratchPiece;
    const std::unique_ptr<char[]> piece(new char[P]);
    const auto fastest = [&](auto pass) {
        qint64 best = -1;
        for (int r = 0; r < reps; ++r) {
            QElapsedTimer t;
            t.start();
            const bool done = pass();
            const qint64 ns = t.nsecsElapsed();
            if (!done) {
                std::fprintf(stderr, "chattool: the floor's pass went wrong\n");
                std::exit(1);
            }
            best = best < 0 ? ns : std::min(best, ns);
        }
        return double(best) / 1e9;
    };
    // From the last piece to the first, as the press goes.
    const double readBack = fastest([&] {
        bool same = true;
        for (qsizetype at = (text.size() - 1) / P * P; same && at >= 0; at -= P) {
            const qsizetype n = std::min(P, text.size() - at);
            same = file.seek(at) && file.read(piece.get(), n) == n
                && std::memcmp(piece.get(), text.constData() + at, size_t(n)) == 0;
        }
        return same;
    });
    // A chat text holds no NUL: the scan goes to its end.
    const double scan = fastest([&] { return std::memchr(text.constData(), 0, size_t(text.size())) == nullptr; });
    std::printf("%.9f %.9f\n", readBack, scan);
    return 0;
}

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
        if (room)
            roomLink->chatter();
        if (cold)
            evictCaches();
        const qint64 t = timedPress(game);
        if (t < 0)
            return 1;
        ns.push_back(t);
    }
    printTimes(std::move(ns));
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
    if (a.size() >= 4 && a[1] == u"press-apart")
        return pressApart(a.mid(3), std::max(1, a[2].toInt()));
    if (a.size() == 4 && a[1] == u"floor")
        return floorOf(a[2], std::max(1, a[3].toInt()));
    if (a.size() == 3 && a[1] == u"peak")
        return peak(a[2]);
    if (a.size() == 4 && a[1] == u"scrollback")
        return scrollback(a[2], std::max(1, a[3].toInt()));
    std::fprintf(stderr,
                 "usage: chattool write LINES FILE [end|middle|start] | press[-cold|-apart|-room|-moving] FILE REPS "
                 "| floor FILE REPS | peak FILE | scrollback FILE REPS\n");
    return 2;
}
