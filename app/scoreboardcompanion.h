#pragma once

#include "scoreboard/chartkit.h"
#include "scoreboard/scoreboardwindow.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class ConsoleWindow;
class HostProgram;
class QCommandLineParser;
class ScoreboardModel;

// The scoreboard as the program opens it: beside the console once the
// console is on the screen, shown unless --no-scoreboard. F2, in the console
// or in the scoreboard, hides and shows it; its close box hides it. The
// console's own window stays as it is: F2 is a shortcut the program adds.
class ScoreboardCompanion : public QObject
{
    Q_OBJECT
public:
    static const QString kNoScoreboard;

    static void addOptions(QCommandLineParser &parser);
    static bool shownAtStart(const QCommandLineParser &parser);
    // The charts as the program draws them: from the charts module, found
    // in the first of dirs that has it, loaded with the first chart.
    static ChartKit::Loader chartsModule(const QStringList &dirs);

    ScoreboardCompanion(HostProgram &program, ScoreboardModel &model, QString gamesFile, bool show);

    // The model's ties to the console: it hears the game as it is kept and
    // starts from where the console stands, a resumed game's course read
    // from gamesFile.
    static void follow(ConsoleWindow &console, ScoreboardModel &model, const QString &gamesFile);
    // Both, for a window made with the model.
    static void attach(ConsoleWindow &console, ScoreboardModel &model, ScoreboardWindow &window);

    // Null until the console has been painted, and while kept closed from
    // the start until F2 first shows it.
    ScoreboardWindow *window() const { return m_window; }
    void toggle();
    // How players join, shown on the scoreboard.
    void setJoinHint(const QString &text);

private:
    // The window's New game is the console's.
    static void answerNewGame(ConsoleWindow &console, ScoreboardWindow &window);
    std::unique_ptr<ScoreboardWindow> makeWindow(ConsoleWindow &console);
    void addToggleKey(QWidget &target);
    void place(ScoreboardWindow &window);

    HostProgram &m_program;
    ScoreboardModel &m_model;
    const QString m_gamesFile;
    QPointer<ScoreboardWindow> m_window;
    QString m_joinHint;
};
