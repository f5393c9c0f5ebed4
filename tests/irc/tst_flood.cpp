// A room that floods the host's chat text on a real ngircd: a player's choice
// must outlast any number of lines after it, and the console's memory must
// stay bounded. The game is played with the window's own buttons.
#include "app/hostprogram.h"
#include "support/ircroom.h"
#include "support/ngircdserver.h"
#include "support/rawircclient.h"

#include "chatlink/transcript.h"
#include "console/consolewindow.h"
#include "consoleworld.h"
#include "game/game.h"
#include "game/gametexts.h"
#include "irc/ircbackend.h"
#include "support/scratchhome.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>

namespace {

using IrcRoom::kHostNick;
using IrcRoom::kWaitMs;

constexpr int kFloodLines = 100000;
// The server takes a few lines from each client at a time: the flood comes
// from several at once.
constexpr int kFlooders = 5;
// Lines in flight from the flooders to the host, 128 KiB: less than the
// server's buffer for a client and the sockets' buffers between them take,
// so the server never drops the host however late it reads, and the
// flooders' own buffers stay out of the memory measured.
constexpr int kInFlight = 256;

// The process's peak from now on, where the kernel allows that; otherwise the
// peak of the run so far stands.
void resetPeakRss()
{
    QFile clear(u"/proc/self/clear_refs"_qs);
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Freed memory waits in AddressSanitizer's quarantine, so there the process
// grows whatever the console holds: the figures are printed, not checked.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRssMeaningful = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kRssMeaningful = false;
#else
constexpr bool kRssMeaningful = true;
#endif
#else
constexpr bool kRssMeaningful = true;
#endif

qint64 maxRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

bool transcriptHas(const Transcript &t, const QString &line)
{
    return QTest::qWaitFor([&] { return t.lines().contains(line); }, kWaitMs);
}

// The play state of the card messages the host sent this player, in order.
QByteArrayList cardStates(const RawIrcClient &player, const QByteArray &nick)
{
    const QByteArray label = GameTexts::kCardState.toString().toUtf8();
    QByteArrayList states;
    for (const QByteArray &text : player.privmsgs(kHostNick.toUtf8(), nick)) {
        const qsizetype at = text.indexOf(label);
        if (at >= 0)
            states.append(text.mid(at + label.size(), 1));
    }
    return states;
}

} // namespace

class TestFlood : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void choiceOutlastsAFlood_data();
    void choiceOutlastsAFlood();

private:
    ScratchHome m_home;
    std::unique_ptr<NgircdServer> m_server;
};

void TestFlood::initTestCase()
{
    // The console's scratch file lands in the working directory, the home.
    QVERIFY(m_home.isValid());
}

void TestFlood::init()
{
    m_server = std::make_unique<NgircdServer>();
    QString why;
    QVERIFY2(m_server->start(&why), qPrintable(why));
}

void TestFlood::cleanup()
{
    m_server.reset();
}

void TestFlood::choiceOutlastsAFlood_data()
{
    QTest::addColumn<QByteArray>("target"); // where the flood goes
    QTest::addColumn<QByteArray>("text");   // each flood line's text, padded to a full line
    QTest::newRow("chatter in the room") << QByteArray("#pigs") << QByteArray("chatter");
    // Another sender's choices, one after the other, each replacing the last.
    QTest::newRow("tagged ESPs to the host") << kHostNick.toUtf8() << GameTexts::kRollTag.toString().toUtf8();
}

void TestFlood::choiceOutlastsAFlood()
{
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, text);

    IrcSettings settings = IrcRoom::settingsFor(m_server->port(), kHostNick);
    Transcript transcript;
    IrcBackend backend(settings, transcript);
    HostProgram program(backend);
    QString why;
    QVERIFY2(program.start(&why), qPrintable(why));

    // amy plays without joining the room, so the flood does not pile up in
    // her client; mal1, mal2, ... flood.
    RawIrcClient amy;
    QVERIFY(amy.connectAndJoin(m_server->port(), "amy"));
    std::vector<std::unique_ptr<RawIrcClient>> mals;
    for (int i = 0; i < kFlooders; ++i) {
        mals.push_back(std::make_unique<RawIrcClient>());
        // Outside the room, which the test server lets them speak to: in it,
        // each would hear the others' flood, and the server drops a client
        // that does not take what it is sent fast enough.
        QVERIFY(mals.back()->connectAndJoin(m_server->port(), "mal" + QByteArray::number(i + 1)));
    }

    QVERIFY(clickButton(program.window(), "START"));
    amy.send("PRIVMSG hoster :" + GameTexts::kRegistrationTag.toString().toUtf8());
    QVERIFY(transcriptHas(transcript, u"ESP from amy: " % GameTexts::kRegistrationTag));
    QVERIFY(clickButton(program.window(), "REGSbutton"));
    QVERIFY(clickButton(program.window(), "Command7"));
    QVERIFY(clickButton(program.window(), "easy"));
    QVERIFY(clickButton(program.window(), "Command8"));
    const QString marker = Game::markerLine(1, u"amy"_qs);
    QVERIFY(transcriptHas(transcript, u"hoster: " % marker));
    amy.send("PRIVMSG hoster :" + GameTexts::kRollTag.toString().toUtf8());
    QVERIFY(transcriptHas(transcript, u"ESP from amy: " % GameTexts::kRollTag));
    const QByteArrayList cardsBefore = cardStates(amy, "amy");

    // A full line on the wire: ":mal1!~raw@127.0.0.1 PRIVMSG target :" is
    // added by the server, the 512 bytes include it and CR LF.
    const QByteArray source = ":mal1!~raw@127.0.0.1 ";
    const QByteArray prefix = "PRIVMSG " + target + " :" + text + ' ';
    const qsizetype room = 510 - source.size() - prefix.size() - 7;
    const QByteArray filler(room, 'x');
    resetPeakRss();
    const qint64 rssBefore = maxRssKb();
    const qsizetype sizeBefore = transcript.textSize();
    int sent = 0, arrived = 0;
    const QString malLine = target.startsWith('#') ? u"mal"_qs : u"ESP from mal"_qs;
    auto topUp = [&] {
        while (sent < kFloodLines && sent - arrived < kInFlight) {
            mals[std::size_t(sent % kFlooders)]->send(prefix + QByteArray::number(sent).rightJustified(7, '0')
                                                      + filler);
            ++sent;
        }
    };
    const auto counting = connect(&transcript, &Transcript::lineAdded, this, [&](const QString &line) {
        if (line.startsWith(malLine)) {
            ++arrived;
            topUp();
        }
    });
    // A link that drops loses lines in flight, and the flood would wait for
    // them in vain.
    bool dropped = false;
    const auto watching = connect(&backend, &IrcBackend::linkStateChanged, this, [&](bool up) { dropped |= !up; });
    const auto flooderGone = [&] {
        return std::any_of(mals.begin(), mals.end(),
                           [](const auto &m) { return m->socket().state() != QAbstractSocket::ConnectedState; });
    };
    QElapsedTimer flood;
    flood.start();
    topUp();
    const bool ended = QTest::qWaitFor([&] { return arrived == kFloodLines || dropped || flooderGone(); }, 240000);
    const bool allArrived = ended && arrived == kFloodLines;
    disconnect(watching);
    QVERIFY2(!dropped && !flooderGone(), "the server dropped the host or a flooder");
    const qint64 floodMs = flood.elapsed();
    disconnect(counting);
    QVERIFY2(allArrived, qPrintable(u"%1 of %2 flood lines arrived"_qs.arg(arrived).arg(kFloodLines)));
    QVERIFY(backend.isUp());

    // The press reads amy's ROLL: the card reports a throw (2) or a Pig Out
    // (1), not another prompt (3).
    QElapsedTimer pressTime;
    pressTime.start();
    QVERIFY(clickButton(program.window(), "PIGSbutton"));
    const qint64 pressMs = pressTime.elapsed();
    QVERIFY(QTest::qWaitFor([&] { return cardStates(amy, "amy").size() > cardsBefore.size(); }, kWaitMs));
    const QByteArray state = cardStates(amy, "amy").at(cardsBefore.size());
    QVERIFY2(state == "2" || state == "1", state.constData());

    const qint64 rssAfter = maxRssKb();
    qInfo("flood of %d lines of %lld bytes in %lld ms; transcript %lld -> %lld characters in %lld lines (%lld kept), "
          "bound %lld; peak RSS %lld -> %lld kB (+%lld kB); press %lld ms with its lag waits",
          kFloodLines, qint64(source.size() + prefix.size() + 7 + filler.size() + 2), floodMs, qint64(sizeBefore),
          qint64(transcript.textSize()), qint64(transcript.size()), qint64(transcript.keptCount()),
          qint64(transcript.maxBytes()), rssBefore, rssAfter, rssAfter - rssBefore, pressMs);

    QVERIFY(transcript.textSize() <= transcript.maxBytes());
    QVERIFY(transcript.size() <= settings.scrollback + transcript.keptCount());
    // The transcript holds its characters in UTF-16; a press copies the text
    // a few times over (its bytes, the scratch file read back, the lines).
    // Generous: whatever the room sends, the console grows by a bounded
    // multiple of what the transcript holds.
    const qint64 boundKb = (12 * qint64(transcript.textSize()) + 32 * 1024 * 1024) / 1024;
    QVERIFY2(!kRssMeaningful || rssAfter - rssBefore <= boundKb,
             qPrintable(u"grew by %1 kB, bound %2 kB"_qs.arg(rssAfter - rssBefore).arg(boundKb)));
}

QTEST_MAIN(TestFlood)
#include "tst_flood.moc"
