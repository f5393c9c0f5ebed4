// The scoreboard against its target: the update after a bank, with 12
// players and 500 rounds already on the board, at most 2 ms. Measured as the
// model and the window take a bank (standings, status line, the chart's new
// point); then with the paint Qt makes of what changed, as the event loop
// would make it next; then with the whole window painted anew.
//   scoreboardbench [ROUNDS [PLAYERS]]
#include "scoreboard/builtincharts.h"
#include "scoreboard/scoreboardmodel.h"
#include "scoreboard/scoreboardwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "timingsummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// Hands the scoreboard a game as the console reports it: a throw or two,
// then a bank or a Pig Out, player after player.
class Feeder
{
public:
    explicit Feeder(ScoreboardModel &model, int players)
        : m_model(model)
    {
        for (int i = 0; i < players; ++i)
            m_state.players.append(QStringLiteral("Player%1").arg(i, 2, 10, QLatin1Char('0')));
        m_state.alertAmount = QStringLiteral("100000");
        m_state.stage = GameState::Stage::Registration;
        m_model.gameBegun(m_state);
        JournalEvent e;
        e.kind = JournalEvent::Kind::Registration;
        m_state.totalPlayers = players;
        m_model.actionCommitted(m_state, e);
        m_state.stage = GameState::Stage::Odds;
        m_state.scores = QList<qint64>(players, 0);
        e.kind = JournalEvent::Kind::RegistrationClosed;
        m_model.actionCommitted(m_state, e);
        m_state.stage = GameState::Stage::Gameplay;
        m_state.odds = GameState::Odds::Normal;
        m_state.currentPlayer = 0;
        m_state.currentName = m_state.players.first();
        ++m_state.roundCounter;
        e.kind = JournalEvent::Kind::OddsChosen;
        m_model.actionCommitted(m_state, e);
    }

    // One turn up to its bank, which is left to the caller.
    JournalEvent throwUntilBank()
    {
        JournalEvent e;
        e.kind = JournalEvent::Kind::Throw;
        e.player = m_state.currentName;
        e.pigOne = int(m_random.bounded(5)) + 1;
        e.pigTwo = int(m_random.bounded(5)) + 1;
        e.points = 5 + m_random.bounded(20);
        m_state.rollTotal += e.points;
        ++m_state.roundCounter;
        m_model.actionCommitted(m_state, e);
        JournalEvent bank;
        bank.kind = JournalEvent::Kind::Pass;
        bank.player = m_state.currentName;
        bank.points = m_state.rollTotal;
        const qsizetype cur = m_state.currentPlayer;
        m_state.scores[cur] += m_state.rollTotal;
        bank.total = m_state.scores[cur];
        m_state.rollTotal = 0;
        m_state.currentPlayer = (cur + 1) % m_state.players.size();
        // Read with at(): the model shares the list, and a write access would copy it.
        m_state.currentName = m_state.players.at(m_state.currentPlayer);
        ++m_state.roundCounter;
        return bank;
    }

    void commit(const JournalEvent &e) { m_model.actionCommitted(m_state, e); }

private:
    ScoreboardModel &m_model;
    GameState m_state;
    QRandomGenerator m_random{18};
};

// A bank timed apart from the throw before it: ms to the model's and the
// window's update, and to that with the paint Qt makes of what changed.
struct BankTimes
{
    double update;
    double changed;
};

BankTimes timeBank(Feeder &feeder)
{
    const JournalEvent bank = feeder.throwUntilBank();
    QApplication::processEvents();
    QElapsedTimer t;
    t.start();
    feeder.commit(bank);
    const double update = double(t.nsecsElapsed()) / 1e6;
    QApplication::processEvents();
    return {update, double(t.nsecsElapsed()) / 1e6};
}

// The update after a bank with the paint of what changed, median of samples,
// on a board of players and rounds filled before the window opens (the
// window shows what the model holds when it opens). Nothing when filling
// the board takes longer than limitMs.
std::optional<double> medianUpdate(const QString &gamesFile, int players, int rounds, int samples, qint64 limitMs)
{
    ScoreboardModel model;
    Feeder feeder(model, players);
    QElapsedTimer fill;
    fill.start();
    for (qint64 i = 0; i < qint64(rounds) * players; ++i) {
        feeder.commit(feeder.throwUntilBank());
        if (fill.elapsed() > limitMs)
            return std::nullopt;
    }
    ScoreboardWindow window(model, gamesFile);
    window.resize(900, 720);
    window.show();
    QApplication::processEvents();
    std::vector<double> ms;
    for (int i = 0; i < samples; ++i)
        ms.push_back(timeBank(feeder).changed);
    return summarize(ms).median;
}

// How the update grows with the players and with the rounds on the board:
// a table, the exponent k of time ~ n^k for each, and a line for anything
// growing faster than linearly. Flat in the rounds is the aim: a bank
// touches one player's row and one point of the chart.
void growth(const QString &gamesFile)
{
    const std::vector<int> players = {12, 100, 1000};
    const std::vector<int> rounds = {50, 500};
    constexpr int samples = 30;
    constexpr qint64 limitMs = 60000;
    std::printf("growth of the update after a bank (with the paint of what changed), median of %d banks, ms:\n",
                samples);
    std::printf("  %8s", "players");
    for (int r : rounds)
        std::printf("  %6d rounds", r);
    std::printf("\n");
    std::vector<std::vector<std::optional<double>>> t(players.size());
    for (size_t p = 0; p < players.size(); ++p) {
        std::printf("  %8d", players[p]);
        for (int r : rounds) {
            t[p].push_back(medianUpdate(gamesFile, players[p], r, samples, limitMs));
            if (t[p].back())
                std::printf("  %13.3f", *t[p].back());
            else
                std::printf("  %13s", "(too slow)");
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    auto exponent = [](double a, double b, double n1, double n2) { return std::log(b / a) / std::log(n2 / n1); };
    for (size_t r = 0; r < rounds.size(); ++r) {
        if (t.front()[r] && t.back()[r]) {
            const double k = exponent(*t.front()[r], *t.back()[r], players.front(), players.back());
            std::printf("  with the players at %d rounds: k = %.2f (%s)\n", rounds[r], k,
                        k > 1.1 ? "SUPER-LINEAR, MISSES" : "linear");
        }
    }
    for (size_t p = 0; p < players.size(); ++p) {
        if (t[p].front() && t[p].back()) {
            const double k = exponent(*t[p].front(), *t[p].back(), rounds.front(), rounds.back());
            std::printf("  with the rounds at %d players: k = %.2f (%s)\n", players[p], k,
                        k > 1.1       ? "SUPER-LINEAR, MISSES"
                            : k > 0.2 ? "grows, not flat"
                                      : "flat");
        }
    }
    if (t.back().back())
        std::printf("  %d players, %d rounds: %.3f ms (%s <= 2)\n", players.back(), rounds.back(), *t.back().back(),
                    verdict(*t.back().back(), 2.0));
    else
        std::printf("  %d players, %d rounds: the board took over %lld s to fill (MISSES <= 2 ms)\n", players.back(),
                    rounds.back(), limitMs / 1000);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ChartKit::setLoader(builtInChartsLoader());
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 500;
    const int players = argc > 2 ? std::max(1, atoi(argv[2])) : 12;
    constexpr int samples = 300;
    QTemporaryDir dir;
    ScoreboardModel model;
    ScoreboardWindow window(model, dir.filePath(QStringLiteral("games.sqlite")));
    window.resize(900, 720);
    window.show();
    QApplication::processEvents();

    Feeder feeder(model, players);
    for (int i = 0; i < rounds * players; ++i)
        feeder.commit(feeder.throwUntilBank());
    QApplication::processEvents();

    std::vector<double> update, changed, whole;
    for (int i = 0; i < samples; ++i) {
        const BankTimes b = timeBank(feeder);
        update.push_back(b.update);
        changed.push_back(b.changed);
    }
    QElapsedTimer t;
    for (int i = 0; i < samples; ++i) {
        const JournalEvent bank = feeder.throwUntilBank();
        QApplication::processEvents();
        t.start();
        feeder.commit(bank);
        window.repaint();
        whole.push_back(double(t.nsecsElapsed()) / 1e6);
        QApplication::processEvents();
    }
    const TimingSummary u = summarize(update);
    const TimingSummary c = summarize(changed);
    const TimingSummary p = summarize(whole);
    std::printf("scoreboard update after a bank, %d players, %d rounds on the board, %d banks, platform %s:\n", players,
                rounds, samples, qPrintable(QGuiApplication::platformName()));
    std::printf("  model, standings, status, chart  median %.3f ms (%s <= 2), p99 %.3f ms, max %.3f ms\n", u.median,
                verdict(u.median, 2.0), u.p99, u.max);
    std::printf("  and the paint of what changed    median %.3f ms (%s <= 2), p99 %.3f ms, max %.3f ms\n", c.median,
                verdict(c.median, 2.0), c.p99, c.max);
    std::printf("  and the whole window painted     median %.3f ms, p99 %.3f ms, max %.3f ms\n", p.median, p.p99,
                p.max);
    // A board of its own size is looked at alone.
    if (argc <= 2)
        growth(dir.filePath(QStringLiteral("growth.sqlite")));
    return 0;
}
