/*
 * Declares the window that owns a game with its roster tools and door prizes and is itself the
 * GameWindow that the game reads from and writes to. The build methods run once, from the
 * constructor; after that clicks reach the handlers through runAction. The controls are raw
 * pointers owned by Qt's parent tree, so nothing here deletes them.
 */
#pragma once

#include "actionguard.h"
#include "doorprizes.h"
#include "game/game.h"
#include "game/gamewindow.h"
#include "rostertools.h"
#include "twipscale.h"

#include <QWidget>

#include <functional>

class ChatLogReader;
class PigsHost;
class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;

// The host's one window. The top goes through four stages, only forward:
// start, registration, odds, gameplay. Below them the pigs of the last throw,
// a row of buttons that open the help, the players and door prize tools and
// the fixes, and the lag delay.
class Pigs : public QWidget, public GameWindow
{
    Q_OBJECT
public:
    // The host is kept by reference and must outlive the window; closing the window closes the
    // host's link.
    Pigs(PigsHost &host, ChatLogReader &reader, RandomSource &random, QWidget *parent = nullptr);
    ~Pigs() override;

    Game &game() { return m_game; }
    RosterTools &rosterTools() { return m_rosterTools; }
    DoorPrizes &doorPrizes() { return m_doorPrizes; }
    // True while runAction is carrying out an action; a close asked for in that time is put off.
    bool isActionRunning() const { return m_guard.isRunning(); }

    // Shown after the caption; empty shows the caption alone.
    void setLinkStatus(const QString &status);

    bool normalSelected() const override;
    bool easySelected() const override;
    QString alertAmount() const override;
    // Takes position codes, which are the ids of the buttons and not their rows.
    void selectPigs(int pigOne, int pigTwo) override;
    void showFixButton() override;
    void enableContinueToOdds() override;
    void showRoll(const QString &playername, const QString &rollTotal, const QString &saved) override;
    void showRoster(const QStringList &plyrlist) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    template<typename W>
    W *make(QWidget *parent, QAnyStringView name, int left, int top, int width, int height);
    QPushButton *button(QWidget *parent, QAnyStringView name, QStringView text, int left, int top, int width,
                        int height);
    QLabel *label(QWidget *parent, QAnyStringView name, QStringView text, int left, int top, int width, int height,
                  Qt::Alignment alignment = Qt::AlignLeft);
    QGroupBox *panel(QAnyStringView name, QStringView caption, int width, int height);
    void moveTo(QWidget *panel, QPoint twips);

    void buildTop();
    void buildInformationRow();
    void buildStagePanels();
    void buildInformationArea();
    void buildDelayFrame();
    void connectActions();
    void onClick(QAbstractButton *control, std::function<void()> action);
    // The common path for clicks; a handler called around it would not hold back a close.
    void runAction(const std::function<void()> &action);
    void showFixes();

    // The actions of this window, each named after its control.
    void START();
    void Command7();
    void oddsClicked();
    void Command8();
    void showhelp();
    void helptab(qint16 index);
    // Reads m_stepnumber, so helptab() has to set it first.
    void Command2();
    void hidehelp();
    void hideshortcut();
    void showextra();
    void hideextra();
    void showfix();
    void hidefix();
    // Takes slider steps, 1 to 25, and not seconds.
    void HScroll1(int value);

    PigsHost &m_host;
    // Declared before m_rosterTools and m_doorPrizes, which are constructed from it and must be
    // destroyed before it.
    Game m_game;
    RosterTools m_rosterTools;
    DoorPrizes m_doorPrizes;
    ActionGuard m_guard;
    TwipScale m_scale;
    // Set by closeEvent when it refuses a close during an action; runAction then closes the window
    // when the action ends.
    bool m_closePending = false;
    // The index of the chosen help topic, kept as text between helptab() and Command2().
    QString m_stepnumber = QStringLiteral("0");

    // Fixed places of the window, in twips.
    const QPoint m_leftSlot{120, 120};
    // A left panel is 1815 wide and ends at 1935, short of this slot; a right one is 2295 wide and
    // ends at 4335, inside the window's 4425.
    const QPoint m_rightSlot{2040, 120};
    // Shared by the help, the players and the fixes. The tallest, the fixes with 1335, ends at
    // 4935, above the delay frame at 5040.
    const QPoint m_informationArea{120, 3600};

    QPushButton *m_START = nullptr;
    QLabel *m_frame2anchor = nullptr;
    QGroupBox *m_PigOne = nullptr;
    QGroupBox *m_PigTwo = nullptr;
    QButtonGroup *m_Option1 = nullptr;
    QButtonGroup *m_Option2 = nullptr;

    QLabel *m_infotag = nullptr;
    QPushButton *m_showfix = nullptr;
    QPushButton *m_showextra = nullptr;
    QPushButton *m_showhelp = nullptr;
    QPushButton *m_hidehelp = nullptr;
    QPushButton *m_hideextra = nullptr;
    QPushButton *m_hidefix = nullptr;

    QGroupBox *m_regfrm = nullptr;
    QPushButton *m_REGSbutton = nullptr;
    QGroupBox *m_regfrm2 = nullptr;
    QPushButton *m_Command7 = nullptr;
    QGroupBox *m_OddsSet = nullptr;
    QRadioButton *m_normal = nullptr;
    QRadioButton *m_easy = nullptr;
    QGroupBox *m_OddsSet2 = nullptr;
    QPushButton *m_Command8 = nullptr;
    QGroupBox *m_hgtmainfrm = nullptr;
    QPushButton *m_PIGSbutton = nullptr;
    QGroupBox *m_RollStats = nullptr;
    QLabel *m_playername = nullptr;
    QLabel *m_RollTotal = nullptr;
    QLabel *m_Saved = nullptr;

    QLabel *m_HelpCaption = nullptr;
    QGroupBox *m_HelpFrm = nullptr;
    QButtonGroup *m_helptab = nullptr;
    QPushButton *m_hideshortcut = nullptr;
    QWidget *m_extras = nullptr;
    QListWidget *m_plyrlist = nullptr;
    QLineEdit *m_ALERTset = nullptr;
    QPushButton *m_Command3 = nullptr;
    QPushButton *m_scores = nullptr;
    QPushButton *m_DPdraw = nullptr;
    QPushButton *m_DPlist = nullptr;
    QGroupBox *m_fixfrm = nullptr;
    QListWidget *m_fixlist = nullptr;
    QPushButton *m_Skip = nullptr;
    QPushButton *m_Remove = nullptr;
    QPushButton *m_Resend = nullptr;

    QLabel *m_Label6 = nullptr;
    QScrollBar *m_HScroll1 = nullptr;
};
