#pragma once

#include "fairdicepanel.h"
#include "gamerecords.h"
#include "scoreboardmodel.h"
#include "store/gamehistory.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class CourseView;
class GameNight;
class QCheckBox;
class QLabel;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTimer;

// The host's scoreboard, a window of its own beside the console: the game at
// a glance (standings, who is to play, the course as a chart, the winner),
// the kept games and their players, and how fair the pigs are. Only the Game
// tab is made at start; the others, and the chart, when first shown.
class ScoreboardWindow : public QWidget
{
    Q_OBJECT
public:
    // Asks where to save; empty when the host gave up.
    using FileChooser = std::function<QString(const QString &title, const QString &suggested, const QString &filter)>;
    // Asks the host to confirm; true to go ahead.
    using Confirmer = std::function<bool(const QString &question)>;

    static constexpr int kGameTab = 0, kHistoryTab = 1, kStatisticsTab = 2, kFairDiceTab = 3;

    ScoreboardWindow(ScoreboardModel &model, QString gamesFile, QWidget *parent = nullptr);
    ~ScoreboardWindow() override;

    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    void setConfirmer(Confirmer confirm) { m_confirm = std::move(confirm); }
    QString gamesFile() const { return m_gamesFile; }
    // How players join this room, shown under the status line; none when
    // empty.
    void setJoinHint(const QString &text);

    // What the export buttons write, once they know where.
    bool exportPng(const QString &path);
    bool exportCsv(const QString &path);

    QTabWidget *tabs() const { return m_tabs; }
    // Made when first needed; null before.
    CourseView *courseChart() const { return m_chart; }
    CourseView *historyChart() const { return m_historyChart; }
    FairDicePanel *fairDice() const { return m_fairDice; }
    bool isTabLoaded(int index) const;

    // The game night the host runs: the "Hands-free" box and "Go on" after
    // an alert drive it, and the standings show the time its turn clock
    // leaves and who it skipped twice in a row. Without one, neither control
    // shows.
    void setGameNight(GameNight *night);

Q_SIGNALS:
    // The host pressed "New game" and, with a game under way, confirmed it.
    void newGameRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *makeGameTab();
    void loadTab(int index);
    void loadHistory();
    void loadStatistics();
    void loadFairDice();
    void showPastGame(int row);
    void fitHistory();
    void refreshGame();
    void refreshChart();
    void widenStandings(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void fitStandingsColumns();
    void fitStandingsHeight();
    void makeChart();
    void replaceTab(int index, QWidget *tab);
    void refreshDice();
    void tick();
    void askForNewGame();
    void saveWith(const QString &title, const QString &suggested, const QString &filter,
                  bool (ScoreboardWindow::*write)(const QString &));
    GameRecords &records();

    ScoreboardModel &m_model;
    QString m_gamesFile;
    std::unique_ptr<GameRecords> m_records;
    FileChooser m_chooseFile;
    Confirmer m_confirm;
    QTimer *m_clock = nullptr;

    QTabWidget *m_tabs = nullptr;
    QLabel *m_banner = nullptr;
    QTableView *m_standings = nullptr;
    QWidget *m_statusBox = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_joinHint = nullptr;
    QStackedWidget *m_chartPlace = nullptr;
    CourseView *m_chart = nullptr;
    QPushButton *m_exportPng = nullptr;
    QPushButton *m_exportCsv = nullptr;
    GameNight *m_night = nullptr;
    QCheckBox *m_handsFree = nullptr;
    QPushButton *m_goOn = nullptr;

    QTableWidget *m_games = nullptr;
    QList<GameHistory::GameRow> m_gameRows; // by row of m_games
    QLabel *m_historyMessage = nullptr;
    QTableWidget *m_pastStandings = nullptr;
    CourseView *m_historyChart = nullptr;
    // The History tab's splits while the host has moved none.
    QList<QSplitter *> m_historySplits;
    QTableWidget *m_statistics = nullptr;
    QLabel *m_statisticsMessage = nullptr;
    FairDicePanel *m_fairDice = nullptr;
    std::optional<GameRecords::DiceTally> m_keptDice; // of the ended games, once read
    bool m_chartStale = true;
    bool m_diceStale = true;
};
