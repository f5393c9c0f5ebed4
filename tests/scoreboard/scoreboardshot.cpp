// Not a test: plays a whole game onto the scoreboard, with the game's own
// throws, and saves a picture of its Game tab, or of the tab given by its
// number. scripts/screenshot runs it under Xvfb.
//   scoreboardshot OUTPUT.png [TAB [TURNS]]
// With TURNS the game stops after that many turns, to see the board early.
#include "console/consolestyle.h"
#include "game/game.h"
#include "game/randomsource.h"
#include "gamescript.h"
#include "scoreboard/builtincharts.h"
#include "scoreboard/scoreboardwindow.h"

#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cstdio>

namespace {

// The points of a throw as the console scores it; -1 for a Pig Out.
int pointsOf(int one, int two)
{
    static constexpr int kPoints[] = {0, 5, 5, 10, 15, 0};
    if ((one == 0 && two == 5) || (one == 5 && two == 0))
        return -1;
    int bonus = 0;
    if (one == two)
        bonus = one == 0 || one == 5 ? 1 : (one == 3 ? 20 : (one == 4 ? 30 : 10));
    return bonus + kPoints[one] + kPoints[two];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(new ConsoleStyle);
    ChartKit::setLoader(builtInChartsLoader());
    if (argc < 2 || argc > 4) {
        std::fputs("usage: scoreboardshot OUTPUT.png [TAB [TURNS]]\n", stderr);
        return 2;
    }
    QTemporaryDir dir;
    QDateTime now(QDate(2026, 12, 24), QTime(20, 0), QTimeZone::utc());
    ScoreboardModel model([&now] { return now; });
    ScoreboardWindow window(model, dir.filePath(QStringLiteral("games.sqlite")));
    window.resize(900, 720);
    window.show();
    model.linkStateChanged(QStringLiteral("up: the simulated room"));

    GameScript game(model);
    bool ok = game.run(QStringLiteral("alert 100; regs Truffle Hamlet Wilbur Bacon; close; odds normal"));
    // Each player banks once the roll reaches a mark of their own.
    const QHash<QString, int> marks{{QStringLiteral("Bacon"), 8},
                                    {QStringLiteral("Hamlet"), 12},
                                    {QStringLiteral("Truffle"), 10},
                                    {QStringLiteral("Wilbur"), 15}};
    double clock = 0.0;
    TimeSeededRandom random([&clock] { return clock += 1.37; });
    const qint64 turns = argc == 4 ? QString::fromLocal8Bit(argv[3]).toLongLong() : -1;
    for (int steps = 0; ok && model.winner().isEmpty() && steps < 2000; ++steps) {
        if (turns >= 0 && model.course().turnsPlayed() >= turns)
            break;
        now = now.addSecs(9);
        const auto [one, two] = Game::drawNormalOdds(random);
        const int points = pointsOf(one, two);
        if (points < 0) {
            ok = game.step(QStringLiteral("pigout %1 %2").arg(one).arg(two));
            continue;
        }
        ok = game.step(QStringLiteral("roll %1 %2 %3").arg(points).arg(one).arg(two));
        if (ok && game.snapshot().rollTotal >= marks.value(game.snapshot().currentName, 20))
            ok = game.step(QStringLiteral("pass"));
    }
    if (!ok || (turns < 0 && model.winner().isEmpty())) {
        std::fputs("scoreboardshot: the game did not come to an end\n", stderr);
        return 1;
    }
    if (turns < 0)
        model.gameEnded(model.winner());
    now = now.addSecs(14);
    if (argc >= 3)
        window.tabs()->setCurrentIndex(QString::fromLocal8Bit(argv[2]).toInt());
    QApplication::processEvents();
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "scoreboardshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
