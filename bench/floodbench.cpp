// The console under a flood of the room: a server of its own, in this process,
// sends the host's IRC link a player's ROLL after the host's marker and then
// FLOOD_LINES lines of 510 bytes (512 with CR LF, the most a server may send)
// as fast as the link takes them. The console keeps its default scrollback.
// Every tenth of the flood a press reads the chat text: the fetch, the
// scratch file, the line list and the turn driver's scan for the choice, and
// must still find the ROLL. Prints the transcript's size, the process's peak
// memory and the presses' times.
//   floodbench [FLOOD_LINES [LINE_BYTES]]   (default 1,000,000 lines of 510)
// Longer lines than a server may send show what the console makes of a
// server that breaks the rule.
#include "quietwindow.h"

#include "chatlink/chatlink.h"
#include "chatlink/chatlogreader.h"
#include "chatlink/transcript.h"
#include "game/game.h"
#include "game/gametexts.h"
#include "game/randomsource.h"
#include "irc/ircbackend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// What the server lets wait in its socket: the flood's memory is the
// console's, not the server's.
constexpr qint64 kServerBuffer = 256 * 1024;
constexpr int kPresses = 10;

qint64 maxRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Enough of an IRC server for one client: it logs the client in, lets it join,
// answers its PINGs and then floods it.
class FloodServer : public QObject
{
public:
    FloodServer(qint64 floodLines, qsizetype lineBytes)
        : m_floodLines(floodLines)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            m_client = m_server.nextPendingConnection();
            connect(m_client, &QTcpSocket::readyRead, this, &FloodServer::onReadyRead);
            connect(m_client, &QTcpSocket::bytesWritten, this, &FloodServer::pump);
        });
        // ":mal!m@127.0.0.1 PRIVMSG #pigs :" and the text, lineBytes in all.
        const QByteArray prefix = ":mal!m@127.0.0.1 PRIVMSG #pigs :";
        m_line = prefix + QByteArray(std::max<qsizetype>(lineBytes - prefix.size(), 8), 'x') + "\r\n";
    }

    quint16 port() const { return m_server.serverPort(); }

    void say(const QByteArray &line)
    {
        if (m_client)
            m_client->write(line + "\r\n");
    }
    void startFlood()
    {
        m_flooding = true;
        pump();
    }
    qint64 sent() const { return m_sent; }

private:
    void onReadyRead()
    {
        m_in += m_client->readAll();
        for (qsizetype lf = m_in.indexOf('\n'); lf >= 0; lf = m_in.indexOf('\n')) {
            const QByteArray line = m_in.left(lf).trimmed();
            m_in.remove(0, lf + 1);
            const QList<QByteArray> words = line.split(' ');
            if (words[0] == "NICK") {
                m_nick = words.value(1);
            } else if (words[0] == "USER") {
                say(":flood.test 001 " + m_nick + " :Welcome");
            } else if (words[0] == "JOIN") {
                say(':' + m_nick + "!h@127.0.0.1 JOIN :" + words.value(1));
            } else if (words[0] == "PING") {
                say(":flood.test PONG flood.test " + words.value(1));
            }
        }
    }
    void pump()
    {
        if (!m_flooding || !m_client)
            return;
        // The numbers change the lines, so nothing along the way can fold
        // them into one.
        while (m_sent < m_floodLines && m_client->bytesToWrite() < kServerBuffer) {
            QByteArray line = m_line;
            const QByteArray n = QByteArray::number(m_sent);
            line.replace(line.size() - 2 - n.size(), n.size(), n);
            m_client->write(line);
            ++m_sent;
        }
    }

    QTcpServer m_server;
    QTcpSocket *m_client = nullptr;
    QByteArray m_in;
    QByteArray m_nick;
    QByteArray m_line;
    qint64 m_floodLines;
    qint64 m_sent = 0;
    bool m_flooding = false;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 floodLines = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    const qsizetype lineBytes = argc > 2 ? QByteArray(argv[2]).toLongLong() : 510;
    QTemporaryDir dir;

    FloodServer server(floodLines, lineBytes);
    IrcSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = server.port();
    settings.nick = QStringLiteral("hoster");
    settings.channel = QStringLiteral("#pigs");
    Transcript transcript(settings.scrollback);
    IrcBackend backend(settings, transcript);
    ChatLink chat(backend, [](int) {});
    ChatLogReader reader(chat, dir.filePath(QStringLiteral("temp.tmp")));
    TimeSeededRandom random([] { return 0.0; });
    QuietWindow window;
    Game game(chat, reader, random, window);
    try {
        chat.openLink();
    } catch (const Wadapi::InitError &e) {
        std::fprintf(stderr, "floodbench: the link did not open: %s\n", e.what());
        return 2;
    }

    // The host asks amy; amy rolls; then the flood.
    const QString marker = Game::markerLine(1, QStringLiteral("amy"));
    game.state().odds = GameState::Odds::Easy;
    game.state().currentName = QStringLiteral("amy");
    game.state().marker = marker;
    chat.sayPublic(marker);
    server.say(":amy!a@127.0.0.1 PRIVMSG hoster :" + GameTexts::kRollTag.toString().toUtf8());
    qint64 received = 0;
    bool rolled = false;
    QObject::connect(&transcript, &Transcript::lineAdded, &app, [&](const QString &line) {
        if (line.startsWith(u"ESP from amy: ")) {
            rolled = true;
            server.startFlood();
        } else if (line.startsWith(u"mal: ")) {
            ++received;
        }
    });

    const qint64 rssStart = maxRssKb();
    qsizetype peakText = 0, peakLines = 0, peakKept = 0;
    std::vector<double> pressMs, fetchMs;
    int failures = 0;
    auto pressNow = [&] {
        peakText = std::max(peakText, transcript.textSize());
        peakLines = std::max(peakLines, transcript.size());
        peakKept = std::max(peakKept, transcript.keptCount());
        QElapsedTimer t;
        // What the link hands over, on its own, before the press that
        // includes it.
        t.start();
        const QByteArray text = transcript.bytes();
        fetchMs.push_back(double(t.nsecsElapsed()) / 1e6);
        if (text.isEmpty())
            ++failures;
        game.state().choice = Choice::None;
        t.start();
        game.readPlayerChoice();
        pressMs.push_back(double(t.nsecsElapsed()) / 1e6);
        if (game.state().choice != Choice::Roll)
            ++failures;
    };

    QElapsedTimer flood;
    flood.start();
    const qint64 step = std::max<qint64>(1, floodLines / kPresses);
    qint64 nextPress = step;
    QTimer guard;
    guard.setSingleShot(true);
    guard.start(600000);
    while (received < floodLines && guard.isActive() && backend.isUp()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (rolled && received >= nextPress) {
            pressNow();
            nextPress += step;
        }
    }
    const qint64 floodMs = flood.elapsed();
    if (received < floodLines) {
        std::fprintf(stderr, "floodbench: %lld of %lld lines arrived (%s)\n", received, floodLines,
                     backend.isUp() ? "too slow" : "the link dropped");
        return 1;
    }
    const qint64 rssEnd = maxRssKb();

    std::sort(pressMs.begin(), pressMs.end());
    std::sort(fetchMs.begin(), fetchMs.end());
    std::printf(
        "flood: %lld lines of %lld bytes in %.1f s (%.0f lines/s); scrollback %lld lines, bound %lld characters\n",
        floodLines, qint64(lineBytes), floodMs / 1e3, double(floodLines) / (floodMs / 1e3), qint64(settings.scrollback),
        qint64(transcript.maxBytes()));
    std::printf("transcript at its largest: %lld characters (%.2f MiB) in %lld lines, %lld of them kept lines\n",
                qint64(peakText), double(peakText) / (1024.0 * 1024.0), qint64(peakLines), qint64(peakKept));
    std::printf("peak RSS: %lld kB before the flood, %lld kB at its end (+%lld kB)\n", rssStart, rssEnd,
                rssEnd - rssStart);
    // Everything the flood added, at its peak, against the text it left.
    const double perText = double(rssEnd - rssStart) * 1024.0 / double(std::max<qsizetype>(peakText, 1));
    std::printf("peak RSS above the start: %.2f x the text held (%s <= 2)\n", perText,
                perText <= 2 ? "meets" : "MISSES");
    if (!pressMs.empty())
        std::printf("press during the flood (fetch, scratch file, lines, choice), %zu presses: min %.2f ms, median "
                    "%.2f ms, max %.2f ms; the ROLL was %s\n",
                    pressMs.size(), pressMs.front(), pressMs[pressMs.size() / 2], pressMs.back(),
                    failures == 0 ? "found every time" : "LOST");
    if (!fetchMs.empty())
        std::printf("of which the chat text the link hands over: median %.2f ms\n", fetchMs[fetchMs.size() / 2]);
    return failures == 0 && !pressMs.empty() ? 0 : 1;
}
