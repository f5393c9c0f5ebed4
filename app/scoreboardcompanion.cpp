#include "scoreboardcompanion.h"

#include "backends.h"
#include "console/consolewindow.h"
#include "host/gamehost.h"
#include "hostprogram.h"
#include "scoreboard/chartmodule.h"
#include "scoreboard/gamerecords.h"
#include "scoreboard/scoreboardmodel.h"
#include "scoreboard/scoreboardwindow.h"
#include "windowplacement.h"

#include <QCommandLineParser>

const QString ScoreboardCompanion::kNoScoreboard = QStringLiteral("no-scoreboard");

void ScoreboardCompanion::addOptions(QCommandLineParser &parser)
{
    parser.addOption(
        {kNoScoreboard, QStringLiteral("Keep the scoreboard closed at start (F2 in the console shows it).")});
}

bool ScoreboardCompanion::shownAtStart(const QCommandLineParser &parser)
{
    return !parser.isSet(kNoScoreboard);
}

ChartKit::Loader ScoreboardCompanion::chartsModule(const QStringList &dirs)
{
    return [dirs](QString *error) -> ChartKit * {
        const auto entry =
            reinterpret_cast<ChartKitEntry>(Backends::resolveModule(kChartsModuleName, kChartKitSymbol, dirs, error));
        if (!entry) {
            *error = u"cannot load the charts: " % *error;
            return nullptr;
        }
        return entry();
    };
}

ScoreboardCompanion::ScoreboardCompanion(HostProgram &program, ScoreboardModel &model, QString gamesFile, bool show)
    : m_program(program)
    , m_model(model)
    , m_gamesFile(std::move(gamesFile))
{
    program.openBeside([this, show](ConsoleWindow &console) -> std::unique_ptr<QWidget> {
        follow(console, m_model, m_gamesFile);
        // On the console's window, not in its layout: a shortcut is no control.
        addToggleKey(console);
        // A scoreboard kept closed is made when F2 first asks for it: the
        // model follows the game meanwhile, and the windows that are shown
        // at start do not wait for one nobody sees.
        if (!show)
            return nullptr;
        std::unique_ptr<ScoreboardWindow> window = makeWindow(console);
        window->show();
        return window;
    });
}

std::unique_ptr<ScoreboardWindow> ScoreboardCompanion::makeWindow(ConsoleWindow &console)
{
    auto window = std::make_unique<ScoreboardWindow>(m_model, m_gamesFile);
    m_window = window.get();
    window->setGameNight(m_program.gameNight());
    window->setJoinHint(m_joinHint);
    addToggleKey(*window);
    answerNewGame(console, *window);
    place(*window);
    return window;
}

void ScoreboardCompanion::addToggleKey(QWidget &target)
{
    WindowPlacement::addToggleKey(Qt::Key_F2, QStringLiteral("scoreboardToggle"), {&target}, this,
                                  [this] { toggle(); });
}

void ScoreboardCompanion::attach(ConsoleWindow &console, ScoreboardModel &model, ScoreboardWindow &window)
{
    follow(console, model, window.gamesFile());
    answerNewGame(console, window);
}

void ScoreboardCompanion::answerNewGame(ConsoleWindow &console, ScoreboardWindow &window)
{
    // The console's side of a new game; what the record keeps of the game
    // that ends follows the game's own reports.
    connect(&window, &ScoreboardWindow::newGameRequested, &console, &ConsoleWindow::startNewGame);
}

void ScoreboardCompanion::follow(ConsoleWindow &console, ScoreboardModel &model, const QString &gamesFile)
{
    // The scoreboard follows the game from the state the console plays
    // with; after a resume it starts from where the game stands.
    console.recorder().addListener(&model);
    // The standings are the console's own roster model, not a copy.
    model.setRoster(&console.host().rosterModel());
    // A player is prompted once the marker is said, at the action's end.
    connect(&console.host(), &GameHost::actionEnded, &model, &ScoreboardModel::actionEnded);
    const GameState now = console.snapshot();
    const GameJournal &journal = console.recorder().journal();
    // A resumed game's turns and throws so far are in the games file: the
    // standings, the chart and the dice show them at once. Without them the
    // scoreboard starts from the totals alone.
    if (journal.isPersistent() && journal.hasGame() && !now.scores.isEmpty()) {
        GameRecords records(gamesFile);
        QString error;
        const std::optional<GameCourse> course = records.course(journal.gameId(), &error);
        const std::optional<GameRecords::Landings> landed = records.gameDice(journal.gameId(), &error);
        if (course && landed) {
            model.resume(now, *course, journal.winner(), *landed);
        } else {
            model.viewChanged(now);
        }
    } else {
        model.viewChanged(now);
    }
    // Opened while an action's lines go out (the first paint of a resumed
    // game comes while its prompt is said again): the prompt stands from the
    // action's end.
    if (console.host().isActionRunning())
        model.followFromActionEnd();
}

void ScoreboardCompanion::place(ScoreboardWindow &window)
{
    // To the right of the console and of the windows already beside it;
    // below, or smaller, when the screen ends first.
    WindowPlacement::besideConsole(window, *m_program.window(), m_program.companions());
}

void ScoreboardCompanion::setJoinHint(const QString &text)
{
    m_joinHint = text;
    if (m_window)
        m_window->setJoinHint(text);
}

void ScoreboardCompanion::toggle()
{
    if (m_window) {
        WindowPlacement::showOrHide(m_window);
        return;
    }
    ConsoleWindow *console = m_program.window();
    // Asked for as the console closes: nothing is to stand beside it.
    if (!console || !console->isVisible())
        return;
    std::unique_ptr<ScoreboardWindow> window = makeWindow(*console);
    WindowPlacement::showOrHide(window.get());
    m_program.keepBeside(std::move(window));
}
