// The scoreboard against its target: the update after a bank, with 12
// players and 500 rounds already on the board, at most 2 ms. Measured as the
// model and the window take a bank (standings, status line, the chart's new
// point); then with the paint Qt makes of what changed, as the event loop
// would make it next; then with the whole window painted anew.
//   scoreboardbench [ROUNDS]
#include "scoreboard/builtincharts.h"
#include "scoreboard/scoreboardmodel.h"
#include "scoreboard/scoreboardwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "timingsummary.h"

#include <algorithm>
#include <cstdio>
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
        m_state.currentName = m_state.players[m_state.currentPlayer];
        ++m_state.roundCounter;
        return bank;
    }

    void commit(const JournalEvent &e) { m_model.actionCommitted(m_state, e); }

private:
    ScoreboardModel &m_model;
    GameState m_state;
    QRandomGenerator m_random{18};
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ChartKit::setLoader(builtInChartsLoader());
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 500;
    constexpr int players = 12;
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
    QElapsedTimer t;
    for (int i = 0; i < samples; ++i) {
        const JournalEvent bank = feeder.throwUntilBank();
        QApplication::processEvents();
        t.start();
        feeder.commit(bank);
        update.push_back(double(t.nsecsElapsed()) / 1e6);
        QApplication::processEvents();
        changed.push_back(double(t.nsecsElapsed()) / 1e6);
    }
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
    return 0;
}
