// Hands-free play against its target: from a choice's arrival to the first
// line of the step it plays, less the lag delay, at most 5 ms median. Whole
// games in the simulated room on the event loop, the night on real timers;
// the lag waits take no time, so what is measured is the time until the
// step's first line would begin its lag wait.
//   handsfreebench [GAMES]
#include "chatlink/chatlink.h"
#include "chatlink/chatlogreader.h"
#include "game/randomsource.h"
#include "gamenight/gamehosttable.h"
#include "gamenight/gamenight.h"
#include "host/gamehost.h"
#include "room/simulatedroom.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include "timingsummary.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr double kTargetMs = 5.0;

// One whole game; the latency of every step a choice played, in ms.
std::vector<double> playGame(quint64 seed)
{
    std::vector<double> latencies;
    QTemporaryDir dir;
    RoomOptions options;
    options.seed = seed;
    SimulatedRoom room(options);
    QElapsedTimer clock;
    clock.start();
    std::optional<qint64> arrivedAt;
    ChatLink chat(room, [&](int) {
        // The step's first line begins its lag wait.
        if (arrivedAt)
            latencies.push_back(double(clock.nsecsElapsed() - *std::exchange(arrivedAt, std::nullopt)) / 1e6);
    });
    ChatLogReader reader(chat, dir.filePath(QStringLiteral("temp.tmp")));
    TimeSeededRandom random([t = double(seed)]() mutable { return t += 1.25; });
    chat.openLink();
    GameHost host(chat, reader, random);
    GameHostTable table(host);
    GameNight::Settings settings;
    settings.handsFree = true;
    // A player of the room lets a prompt pass now and then: the clock moves
    // the game on, unmeasured, as no choice came.
    settings.skipAfterMs = 20;
    GameNight night(table, NightTime::real(), settings);
    // Heard before the night hears it: the arrival.
    QObject::connect(&host, &GameHost::privateMessage, &host, [&](const QString &sender, const QString &) {
        if (host.state().stage == GameState::Stage::Gameplay && sender == host.state().currentName)
            arrivedAt = clock.nsecsElapsed();
    });
    table.follow(night);
    host.startHosting();
    host.takeRegistrations();
    host.closeRegistration();
    host.chooseOdds(GameState::Odds::Normal);
    host.startGame();
    // A choice that came while the odds were chosen is not hands-free play.
    arrivedAt.reset();
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (host.game().winner() || clock.elapsed() > 60000)
            loop.quit();
    });
    check.start(1);
    loop.exec();
    return latencies;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int games = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    std::vector<double> all;
    for (int g = 0; g < games; ++g) {
        const std::vector<double> one = playGame(quint64(g + 1));
        all.insert(all.end(), one.begin(), one.end());
    }
    const TimingSummary s = summarize(all);
    std::printf("hands-free: %zu steps in %d games, choice's arrival to the step's first line less the lag delay:\n",
                all.size(), games);
    std::printf("  median %.3f ms, p99 %.3f ms, max %.3f ms (target median <= %.0f ms: %s)\n", s.median, s.p99, s.max,
                kTargetMs, verdict(s.median, kTargetMs));
    return 0;
}
