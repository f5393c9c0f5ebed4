#pragma once

#include "actionguard.h"
#include "consoleview.h"
#include "host/gamehost.h"

#include <QWidget>

#include <functional>

class ChatLogReader;
class ChatLink;
class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QRadioButton;
class QScrollBar;

// The host's one window. The top goes through four stages, only forward:
// start, registration, odds, gameplay. Below them the pigs of the last throw,
// a row of buttons that open the help, the players and door prize tools and
// the fixes, and the lag delay. Each control keeps the name of the design as
// its objectName. The window is a view of its GameHost: it hands the host's
// clicks and keys to it and shows what the host tells it.
class ConsoleWindow : public QWidget
{
    Q_OBJECT
public:
    ConsoleWindow(ChatLink &chat, ChatLogReader &reader, RandomSource &random, QWidget *parent = nullptr);
    ~ConsoleWindow() override;

    GameHost &host() { return m_host; }
    Game &game() { return m_host.game(); }
    // Keeps every action in the journal it is given and tells the listeners.
    GameRecorder &recorder() { return m_host.recorder(); }
    bool isActionRunning() const { return m_guard.isRunning() || m_host.isActionRunning(); }

    // Shown after the caption; empty shows the caption alone.
    void setLinkStatus(const QString &status);
    // Why the games are not being kept, shown after the caption and the
    // link's state; empty when they are.
    void setStoreStatus(const QString &status);

    // The game as it stands, the window's panels included.
    GameState snapshot() const { return m_host.state(); }
    // A fresh window comes back to a kept state: the same stage, panels,
    // roster, scores, turn, settings and door prize winners. Nothing is said
    // in the room.
    void restore(const GameState &snapshot);

    // Back to the start stage, ready for START, with an empty roster and the
    // game's fields as at the start; the door-prize winners, the alert
    // amount and the delay stay for the run, and the round numbers go on, so
    // no marker of the new game repeats one the room has seen. Says nothing.
    // Waits for an action in progress to end.
    void startNewGame();

Q_SIGNALS:
    // The window has closed, and its link with it; a close put off while an
    // action ends comes when it does.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    template<typename T>
    T *control(const char *name) const;
    void findControls();
    void connectActions();
    void connectHost();
    void onClick(QAbstractButton *control, std::function<void()> action);
    // A change of the window's own panels.
    void onView(QAbstractButton *control, std::function<void()> action);
    void updateTitle();
    void runAction(const std::function<void()> &action);
    // Tells the host what the window shows of its own.
    void keepView();
    void applyView(const ConsoleView &view);
    void followFixSelection();
    void showFixes();
    void showStage();
    void returnedToStart();

    void showHelpTabs();
    void chooseHelpTab(int index);
    void hideHelpText();
    void hideHelpTabs();
    void showPlayers();
    void hidePlayers();
    void openFixes();
    void closeFixes();
    void showDelay(int value);

    GameHost m_host;
    ActionGuard m_guard;
    bool m_closePending = false;
    bool m_showingFixes = false;
    bool m_restoring = false;
    int m_helpIndex = 0;
    QString m_linkStatus;
    QString m_storeStatus;

    QPushButton *m_startButton = nullptr;
    QButtonGroup *m_pigOnePositions = nullptr;
    QButtonGroup *m_pigTwoPositions = nullptr;

    QPushButton *m_fixButton = nullptr;
    QPushButton *m_playersButton = nullptr;
    QPushButton *m_helpButton = nullptr;
    QPushButton *m_hideHelpTextButton = nullptr;
    QPushButton *m_hidePlayersButton = nullptr;
    QPushButton *m_hideFixesButton = nullptr;

    QGroupBox *m_registrationPanel = nullptr;
    QPushButton *m_regsButton = nullptr;
    QGroupBox *m_registrationDonePanel = nullptr;
    QPushButton *m_continueToOddsButton = nullptr;
    QGroupBox *m_oddsPanel = nullptr;
    QRadioButton *m_normalOdds = nullptr;
    QRadioButton *m_easyOdds = nullptr;
    QGroupBox *m_confirmOddsPanel = nullptr;
    QPushButton *m_continueToGameButton = nullptr;
    QGroupBox *m_gameplayPanel = nullptr;
    QPushButton *m_pigsButton = nullptr;
    QGroupBox *m_currentRollPanel = nullptr;
    QLabel *m_playerName = nullptr;
    QLabel *m_rollScore = nullptr;
    QLabel *m_playerTotal = nullptr;

    QLabel *m_helpText = nullptr;
    QGroupBox *m_helpTabsPanel = nullptr;
    QButtonGroup *m_helpTabs = nullptr;
    QPushButton *m_hideHelpTabsButton = nullptr;
    QWidget *m_playersPanel = nullptr;
    QListView *m_rosterList = nullptr;
    QLineEdit *m_alertAmount = nullptr;
    QPushButton *m_listPlayersButton = nullptr;
    QPushButton *m_listScoresButton = nullptr;
    QPushButton *m_drawPrizeButton = nullptr;
    QPushButton *m_prizeWinnersButton = nullptr;
    QGroupBox *m_fixesPanel = nullptr;
    QListView *m_fixList = nullptr;
    QPushButton *m_skipButton = nullptr;
    QPushButton *m_removeButton = nullptr;
    QPushButton *m_reregisterButton = nullptr;

    QLabel *m_delaySeconds = nullptr;
    QScrollBar *m_delaySlider = nullptr;
};
