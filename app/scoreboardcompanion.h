#pragma once

#include "scoreboard/chartkit.h"
#include "scoreboard/scoreboardwindow.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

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

    // The scoreboard's ties to the console: the model hears the game as it
    // is kept and starts from where the console stands, and the window's
    // New game is the console's.
    static void attach(ConsoleWindow &console, ScoreboardModel &model, ScoreboardWindow &window);

    // Null until the console has been painted.
    ScoreboardWindow *window() const { return m_window; }
    void toggle();
    // How players join, shown on the scoreboard.
    void setJoinHint(const QString &text);

private:
    void place(ScoreboardWindow &window);

    HostProgram &m_program;
    QPointer<ScoreboardWindow> m_window;
    QString m_joinHint;
};
