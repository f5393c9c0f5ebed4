#include "consolewindow.h"

#include "chatlink/pigshost.h"
#include "consolelayout.h"
#include "consoletexts.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollBar>

ConsoleWindow::ConsoleWindow(PigsHost &host, ChatLogReader &reader, RandomSource &random, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , m_host(host)
    , m_game(host, reader, random, *this)
    , m_rosterTools(m_game)
    , m_doorPrizes(host, m_game.roster(), random)
    , m_scale(*this)
{
    setObjectName(QStringLiteral("Pigs"));
    setLinkStatus(QString());
    setFont(ConsoleLayout::dialogFont());
    setFixedSize(m_scale.size(ConsoleLayout::kClientArea.width(), ConsoleLayout::kClientArea.height()));
    ConsoleLayout::build(*this, m_scale);
    findControls();

    m_delaySlider->setRange(1, 25);
    m_delaySlider->setSingleStep(1);
    m_delaySlider->setPageStep(1);
    m_delaySlider->setValue(1);
    setDelay(m_delaySlider->value());
    connectActions();
}

ConsoleWindow::~ConsoleWindow() = default;

void ConsoleWindow::setLinkStatus(const QString &status)
{
    if (status.isEmpty())
        setWindowTitle(ConsoleTexts::kCaption.toString());
    else
        setWindowTitle(ConsoleTexts::kCaption % u" - " % status);
}

template<typename T>
T *ConsoleWindow::control(const char *name) const
{
    T *found = findChild<T *>(QLatin1StringView(name));
    if (!found)
        qFatal("the console's layout has no %s", name);
    return found;
}

void ConsoleWindow::findControls()
{
    m_startButton = control<QPushButton>("START");
    m_pigOnePositions = control<QButtonGroup>("Option1");
    m_pigTwoPositions = control<QButtonGroup>("Option2");

    m_fixButton = control<QPushButton>("showfix");
    m_playersButton = control<QPushButton>("showextra");
    m_helpButton = control<QPushButton>("showhelp");
    m_hideHelpTextButton = control<QPushButton>("hidehelp");
    m_hidePlayersButton = control<QPushButton>("hideextra");
    m_hideFixesButton = control<QPushButton>("hidefix");

    m_registrationPanel = control<QGroupBox>("regfrm");
    m_regsButton = control<QPushButton>("REGSbutton");
    m_registrationDonePanel = control<QGroupBox>("regfrm2");
    m_continueToOddsButton = control<QPushButton>("Command7");
    m_oddsPanel = control<QGroupBox>("OddsSet");
    m_normalOdds = control<QRadioButton>("normal");
    m_easyOdds = control<QRadioButton>("easy");
    m_confirmOddsPanel = control<QGroupBox>("OddsSet2");
    m_continueToGameButton = control<QPushButton>("Command8");
    m_gameplayPanel = control<QGroupBox>("hgtmainfrm");
    m_pigsButton = control<QPushButton>("PIGSbutton");
    m_currentRollPanel = control<QGroupBox>("RollStats");
    m_playerName = control<QLabel>("playername");
    m_rollScore = control<QLabel>("RollTotal");
    m_playerTotal = control<QLabel>("Saved");

    m_helpText = control<QLabel>("HelpCaption");
    m_helpTabsPanel = control<QGroupBox>("HelpFrm");
    m_helpTabs = control<QButtonGroup>("helptab");
    m_hideHelpTabsButton = control<QPushButton>("hideshortcut");
    m_playersPanel = control<QWidget>("extras");
    m_rosterList = control<QListWidget>("plyrlist");
    m_alertAmount = control<QLineEdit>("ALERTset");
    m_listPlayersButton = control<QPushButton>("Command3");
    m_listScoresButton = control<QPushButton>("scores");
    m_drawPrizeButton = control<QPushButton>("DPdraw");
    m_prizeWinnersButton = control<QPushButton>("DPlist");
    m_fixesPanel = control<QGroupBox>("fixfrm");
    m_fixList = control<QListWidget>("fixlist");
    m_skipButton = control<QPushButton>("Skip");
    m_removeButton = control<QPushButton>("Remove");
    m_reregisterButton = control<QPushButton>("Resend");

    m_delaySeconds = control<QLabel>("Label6");
    m_delaySlider = control<QScrollBar>("HScroll1");
}

void ConsoleWindow::moveTo(QWidget *panel, QPoint twips)
{
    panel->move(m_scale.point(twips.x(), twips.y()));
}

void ConsoleWindow::onClick(QAbstractButton *control, std::function<void()> action)
{
    connect(control, &QAbstractButton::clicked, this, [this, action = std::move(action)] { runAction(action); });
}

void ConsoleWindow::connectActions()
{
    onClick(m_startButton, [this] { startHosting(); });
    onClick(m_regsButton, [this] { m_game.REGSbutton(); });
    onClick(m_continueToOddsButton, [this] { continueToOdds(); });
    onClick(m_normalOdds, [this] { oddsClicked(); });
    onClick(m_easyOdds, [this] { oddsClicked(); });
    onClick(m_continueToGameButton, [this] { continueToGame(); });
    onClick(m_pigsButton, [this] { m_game.PIGSbutton(); });

    onClick(m_helpButton, [this] { showHelpTabs(); });
    onClick(m_hideHelpTextButton, [this] { hideHelpText(); });
    onClick(m_hideHelpTabsButton, [this] { hideHelpTabs(); });
    connect(m_helpTabs, &QButtonGroup::idClicked, this,
            [this](int id) { runAction([this, id] { chooseHelpTab(id); }); });
    onClick(m_playersButton, [this] { showPlayers(); });
    onClick(m_hidePlayersButton, [this] { hidePlayers(); });
    onClick(m_fixButton, [this] { openFixes(); });
    onClick(m_hideFixesButton, [this] { closeFixes(); });

    onClick(m_listPlayersButton, [this] { m_rosterTools.listPlayers(); });
    onClick(m_listScoresButton, [this] { m_rosterTools.listScores(); });
    onClick(m_drawPrizeButton, [this] { m_doorPrizes.draw(); });
    onClick(m_prizeWinnersButton, [this] { m_doorPrizes.listWinners(); });

    // The fixes act on the entry the list shows as selected, however the host
    // selected it: a click, the arrow keys or a drag.
    connect(m_fixList, &QListWidget::itemSelectionChanged, this, &ConsoleWindow::followFixSelection);
    // A click counts even on the entry already selected: the host clicks it
    // again to re-register the same player twice. A click that took the
    // entry's selection away (with Ctrl) leaves nothing to act on.
    connect(m_fixList, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (!item->isSelected())
            return;
        const int row = m_fixList->row(item);
        runAction([this, row] { m_rosterTools.selectFix(row); });
    });
    onClick(m_skipButton, [this] { m_rosterTools.skipTurn(); });
    onClick(m_removeButton, [this] { m_rosterTools.removeSelected(); });
    onClick(m_reregisterButton, [this] { m_rosterTools.reregisterSelected(); });
    connect(&m_rosterTools, &RosterTools::fixesChanged, this, &ConsoleWindow::showFixes);

    // Not an action of its own: the label and the delay must follow the
    // slider whatever else is going on.
    connect(m_delaySlider, &QScrollBar::valueChanged, this, &ConsoleWindow::setDelay);
}

void ConsoleWindow::runAction(const std::function<void()> &action)
{
    if (!m_guard.run(action))
        return;
    if (m_newGamePending) {
        m_newGamePending = false;
        returnToStart();
    }
    if (m_closePending) {
        m_closePending = false;
        close();
    }
}

void ConsoleWindow::closeEvent(QCloseEvent *event)
{
    // The action in progress has sends and turn steps still to make; the
    // window closes the moment it ends.
    if (m_guard.isRunning()) {
        m_closePending = true;
        event->ignore();
        return;
    }
    hide();
    m_host.closeLink();
    event->accept();
}

bool ConsoleWindow::normalSelected() const
{
    return m_normalOdds->isChecked();
}

bool ConsoleWindow::easySelected() const
{
    return m_easyOdds->isChecked();
}

QString ConsoleWindow::alertAmount() const
{
    return m_alertAmount->text();
}

void ConsoleWindow::selectPigs(int pigOne, int pigTwo)
{
    if (QAbstractButton *b = m_pigOnePositions->button(pigOne))
        b->setChecked(true);
    if (QAbstractButton *b = m_pigTwoPositions->button(pigTwo))
        b->setChecked(true);
}

void ConsoleWindow::showFixButton()
{
    m_fixButton->show();
}

void ConsoleWindow::enableContinueToOdds()
{
    m_continueToOddsButton->setEnabled(true);
}

void ConsoleWindow::showRoll(const QString &playername, const QString &rollTotal, const QString &saved)
{
    m_playerName->setText(playername);
    m_rollScore->setText(rollTotal);
    m_playerTotal->setText(saved);
}

void ConsoleWindow::showRoster(const QStringList &plyrlist)
{
    m_rosterList->clear();
    m_rosterList->addItems(plyrlist);
}

void ConsoleWindow::followFixSelection()
{
    // The window itself is bringing the list in line with the tools.
    if (m_showingFixes)
        return;
    const QList<QListWidgetItem *> selected = m_fixList->selectedItems();
    if (selected.isEmpty())
        m_rosterTools.clearFixSelection();
    else
        m_rosterTools.selectFix(m_fixList->row(selected.first()));
}

void ConsoleWindow::showFixes()
{
    const QScopedValueRollback showing(m_showingFixes, true);
    const QStringList &names = m_rosterTools.fixList();
    QStringList shown;
    for (int i = 0; i < m_fixList->count(); ++i)
        shown.append(m_fixList->item(i)->text());
    if (shown != names) {
        m_fixList->clear();
        m_fixList->addItems(names);
    }
    const qsizetype selected = m_rosterTools.fixSelection();
    if (selected < 0)
        m_fixList->setCurrentRow(-1);
    else
        m_fixList->setCurrentRow(int(selected));
    m_removeButton->setEnabled(m_rosterTools.fixActionsEnabled());
    m_reregisterButton->setEnabled(m_rosterTools.fixActionsEnabled());
}

void ConsoleWindow::startHosting()
{
    moveTo(m_registrationPanel, ConsoleLayout::kLeftSlot);
    m_registrationPanel->show();
    m_startButton->hide();
    moveTo(m_registrationDonePanel, ConsoleLayout::kRightSlot);
    m_registrationDonePanel->show();
    m_continueToOddsButton->setEnabled(false);
}

void ConsoleWindow::continueToOdds()
{
    m_oddsPanel->move(m_registrationPanel->pos());
    m_oddsPanel->show();
    m_registrationPanel->hide();
    moveTo(m_confirmOddsPanel, ConsoleLayout::kRightSlot);
    m_registrationDonePanel->hide();
    m_confirmOddsPanel->show();
    m_continueToGameButton->setEnabled(false);
    m_game.closeRegistration();
}

void ConsoleWindow::oddsClicked()
{
    m_continueToGameButton->setEnabled(true);
}

void ConsoleWindow::continueToGame()
{
    m_gameplayPanel->move(m_oddsPanel->pos());
    m_gameplayPanel->show();
    m_oddsPanel->hide();
    moveTo(m_currentRollPanel, ConsoleLayout::kRightSlot);
    m_confirmOddsPanel->hide();
    m_currentRollPanel->show();
    m_game.startGame();
}

void ConsoleWindow::showHelpTabs()
{
    moveTo(m_helpTabsPanel, ConsoleLayout::kInformationArea);
    m_helpTabsPanel->show();
    m_helpButton->hide();
    m_playersButton->hide();
}

void ConsoleWindow::chooseHelpTab(int index)
{
    if (index >= 0 && index < int(ConsoleTexts::kHelp.size()))
        m_helpText->setText(ConsoleTexts::kHelp[std::size_t(index)].toString());
    m_helpText->show();
    m_hideHelpTextButton->show();
    m_helpTabsPanel->hide();
}

void ConsoleWindow::hideHelpText()
{
    m_helpText->hide();
    m_hideHelpTextButton->hide();
    m_helpButton->show();
    m_playersButton->show();
}

void ConsoleWindow::hideHelpTabs()
{
    m_helpTabsPanel->hide();
    m_helpButton->show();
    m_playersButton->show();
}

void ConsoleWindow::showPlayers()
{
    m_playersPanel->show();
    moveTo(m_playersPanel, ConsoleLayout::kInformationArea);
    m_helpButton->hide();
    m_playersButton->hide();
    m_hidePlayersButton->show();
}

void ConsoleWindow::hidePlayers()
{
    m_hidePlayersButton->hide();
    m_playersPanel->hide();
    m_playersButton->show();
    m_helpButton->show();
}

void ConsoleWindow::openFixes()
{
    m_rosterTools.fillFixList();
    m_fixesPanel->show();
    m_fixButton->hide();
    m_hideFixesButton->show();
}

void ConsoleWindow::closeFixes()
{
    m_fixesPanel->hide();
    m_hideFixesButton->hide();
    m_fixButton->show();
}

void ConsoleWindow::startNewGame()
{
    if (m_guard.isRunning()) {
        m_newGamePending = true;
        return;
    }
    returnToStart();
}

void ConsoleWindow::returnToStart()
{
    // The roster goes before the turn: with no turn under way, taking a
    // player out hands no turn on and says nothing.
    const QString rounds = m_game.state().roundcounter;
    m_game.state() = GameState();
    while (m_game.roster().size() > 0)
        m_game.removePlayer(m_game.roster().size() - 1);
    m_game.state() = GameState();
    m_game.state().roundcounter = rounds;

    for (QWidget *panel : {static_cast<QWidget *>(m_registrationPanel), static_cast<QWidget *>(m_registrationDonePanel),
                           static_cast<QWidget *>(m_oddsPanel), static_cast<QWidget *>(m_confirmOddsPanel),
                           static_cast<QWidget *>(m_gameplayPanel), static_cast<QWidget *>(m_currentRollPanel)})
        panel->hide();
    m_startButton->show();
    // No option chosen and no pig shown, as when the window first opened.
    for (QButtonGroup *group : {m_pigOnePositions, m_pigTwoPositions}) {
        group->setExclusive(false);
        for (QAbstractButton *b : group->buttons())
            b->setChecked(false);
        group->setExclusive(true);
    }
    for (QRadioButton *odds : {m_normalOdds, m_easyOdds}) {
        QButtonGroup *group = odds->group();
        const bool exclusive = group ? group->exclusive() : odds->autoExclusive();
        group ? group->setExclusive(false) : odds->setAutoExclusive(false);
        odds->setChecked(false);
        group ? group->setExclusive(exclusive) : odds->setAutoExclusive(exclusive);
    }
    showRoll(m_game.state().playername, m_game.state().RollTotal, m_game.state().Saved);
    // "Fix" waits for the first press of PIGS again.
    closeFixes();
    m_fixButton->hide();
    m_rosterTools.fillFixList();
}

void ConsoleWindow::setDelay(int value)
{
    m_host.setDelaySetting(value);
    m_delaySeconds->setText(QLocale().toString(value * 0.2, 'g', 15));
}
