#include "consolewindow.h"

#include "chatlink/chatlink.h"
#include "consolelayout.h"
#include "consoletexts.h"
#include "twipscale.h"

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

ConsoleWindow::ConsoleWindow(ChatLink &chat, ChatLogReader &reader, RandomSource &random, QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::MSWindowsFixedSizeDialogHint)
    , m_chat(chat)
    , m_hold(chat, *this)
    , m_game(chat, reader, random, m_hold)
    , m_rosterTools(m_game)
    , m_doorPrizes(chat, m_game.roster(), random)
    , m_recorder(m_game, m_hold, [this](GameSnapshot &snapshot) { fillView(snapshot); })
{
    setObjectName(QStringLiteral("Pigs"));
    setLinkStatus(QString());
    setFont(ConsoleLayout::dialogFont());
    const TwipScale scale(*this);
    setFixedSize(scale.size(ConsoleLayout::kClientArea.width(), ConsoleLayout::kClientArea.height()));
    // Every panel stands in its slot from the start; a stage only shows and
    // hides them.
    ConsoleLayout::build(*this, scale);
    findControls();

    m_delaySlider->setRange(1, 25);
    m_delaySlider->setSingleStep(1);
    m_delaySlider->setPageStep(1);
    m_delaySlider->setValue(1);
    setDelay(m_delaySlider->value());
    connectActions();
    m_recorder.setProblemHandler([this](const QString &problem) { setStoreStatus(problem); });
    // The journal and the listeners hear of the renames the game follows.
    m_game.setAfterRename([this] { m_recorder.viewChanged(); });
}

ConsoleWindow::~ConsoleWindow() = default;

void ConsoleWindow::setLinkStatus(const QString &status)
{
    m_linkStatus = status;
    updateTitle();
}

void ConsoleWindow::setStoreStatus(const QString &status)
{
    m_storeStatus = status;
    updateTitle();
}

void ConsoleWindow::updateTitle()
{
    QString title = ConsoleTexts::kCaption.toString();
    for (const QString &status : {m_linkStatus, m_storeStatus}) {
        if (!status.isEmpty())
            title += u" - " % status;
    }
    setWindowTitle(title);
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

void ConsoleWindow::onClick(QAbstractButton *control, std::function<void()> action)
{
    connect(control, &QAbstractButton::clicked, this, [this, action = std::move(action)] { runAction(action); });
}

void ConsoleWindow::onRecorded(QAbstractButton *control, GameRecorder::Action kind, std::function<void()> action,
                               std::function<QString()> player)
{
    onClick(control, [this, kind, action = std::move(action), player = std::move(player)] {
        m_recorder.run(kind, action, player ? player() : QString());
    });
}

void ConsoleWindow::onView(QAbstractButton *control, std::function<void()> action)
{
    onClick(control, [this, action = std::move(action)] {
        action();
        m_recorder.viewChanged();
    });
}

void ConsoleWindow::connectActions()
{
    using Action = GameRecorder::Action;
    onView(m_startButton, [this] { startHosting(); });
    onRecorded(m_regsButton, Action::Registration, [this] { m_game.takeRegistrations(); });
    onRecorded(m_continueToOddsButton, Action::CloseRegistration, [this] { continueToOdds(); });
    onView(m_normalOdds, [this] { oddsClicked(); });
    onView(m_easyOdds, [this] { oddsClicked(); });
    onRecorded(m_continueToGameButton, Action::StartGame, [this] { continueToGame(); });
    onRecorded(m_pigsButton, Action::PlayStep, [this] { m_game.playStep(); });

    onView(m_helpButton, [this] { showHelpTabs(); });
    onView(m_hideHelpTextButton, [this] { hideHelpText(); });
    onView(m_hideHelpTabsButton, [this] { hideHelpTabs(); });
    connect(m_helpTabs, &QButtonGroup::idClicked, this, [this](int id) {
        runAction([this, id] {
            chooseHelpTab(id);
            m_recorder.viewChanged();
        });
    });
    onView(m_playersButton, [this] { showPlayers(); });
    onView(m_hidePlayersButton, [this] { hidePlayers(); });
    onView(m_fixButton, [this] { openFixes(); });
    onView(m_hideFixesButton, [this] { closeFixes(); });

    // The listings change nothing: a crash in one leaves nothing to keep.
    onClick(m_listPlayersButton, [this] { m_rosterTools.listPlayers(); });
    onClick(m_listScoresButton, [this] { m_rosterTools.listScores(); });
    onRecorded(m_drawPrizeButton, Action::DoorPrizeDraw, [this] { m_doorPrizes.draw(); });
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
    onRecorded(m_skipButton, Action::Skip, [this] { m_rosterTools.skipTurn(); });
    onRecorded(
        m_removeButton, Action::Removal, [this] { m_rosterTools.removeSelected(); },
        [this] { return m_rosterTools.selectedName(); });
    onRecorded(
        m_reregisterButton, Action::ReRegister, [this] { m_rosterTools.reregisterSelected(); },
        [this] { return m_rosterTools.selectedName(); });
    connect(&m_rosterTools, &RosterTools::fixesChanged, this, &ConsoleWindow::showFixes);

    // Not an action of its own: the label and the delay must follow the
    // slider whatever else is going on. The delay is kept once the host lets
    // go of the slider, not at every step of a drag.
    connect(m_delaySlider, &QScrollBar::valueChanged, this, [this](int value) {
        setDelay(value);
        if (!m_restoring && !m_delaySlider->isSliderDown())
            m_recorder.run(Action::Delay, {});
    });
    connect(m_delaySlider, &QScrollBar::sliderReleased, this, [this] { m_recorder.run(Action::Delay, {}); });
    // The amount as the host typed it is kept when the typing is done; a
    // press that comes first keeps it with its own outcome.
    connect(m_alertAmount, &QLineEdit::editingFinished, this, [this] {
        if (!m_restoring)
            m_recorder.run(Action::AlertAmount, {});
    });
}

void ConsoleWindow::fillView(GameSnapshot &s) const
{
    using Stage = GameSnapshot::Stage;
    using InfoPanel = GameSnapshot::InfoPanel;
    s.stage = !m_gameplayPanel->isHidden() ? Stage::Gameplay
        : !m_oddsPanel->isHidden()         ? Stage::Odds
        : !m_registrationPanel->isHidden() ? Stage::Registration
                                           : Stage::Start;
    s.infoPanel = !m_helpTabsPanel->isHidden() ? InfoPanel::HelpTabs
        : !m_helpText->isHidden()              ? InfoPanel::HelpText
        : !m_playersPanel->isHidden()          ? InfoPanel::Players
                                               : InfoPanel::None;
    s.helpIndex = s.infoPanel == InfoPanel::HelpText ? qint16(m_helpIndex) : 0;
    s.fixesOpen = !m_fixesPanel->isHidden();
    s.fixShown = s.fixesOpen || !m_fixButton->isHidden();
    s.odds = m_easyOdds->isChecked() ? GameSnapshot::Odds::Easy
        : m_normalOdds->isChecked()  ? GameSnapshot::Odds::Normal
                                     : GameSnapshot::Odds::None;
    s.alertAmount = m_alertAmount->text();
    s.delay = m_delaySlider->value();
    s.doorPrizeWinners = m_doorPrizes.winners();
}

void ConsoleWindow::restore(const GameSnapshot &s)
{
    using Stage = GameSnapshot::Stage;
    const QScopedValueRollback restoring(m_restoring, true);
    m_recorder.restoreGame(s);
    m_alertAmount->setText(s.alertAmount);
    m_delaySlider->setValue(s.delay);
    m_doorPrizes.restoreWinners(s.doorPrizeWinners);

    if (s.stage >= Stage::Registration) {
        startHosting();
        // The game began with a press of REGS.
        m_continueToOddsButton->setEnabled(true);
    }
    if (s.stage >= Stage::Odds)
        showOddsStage();
    if (s.odds == GameSnapshot::Odds::Normal)
        m_normalOdds->setChecked(true);
    else if (s.odds == GameSnapshot::Odds::Easy)
        m_easyOdds->setChecked(true);
    m_continueToGameButton->setEnabled(s.odds != GameSnapshot::Odds::None);
    if (s.stage >= Stage::Gameplay)
        showGameplayStage();

    const GameState &g = m_game.state();
    m_game.showRoll();
    showRoster(m_game.roster().plyrlist());
    if (s.fixShown) {
        selectPigs(g.pone, g.ptwo);
        showFixButton();
    }
    switch (s.infoPanel) {
    case GameSnapshot::InfoPanel::HelpTabs:
        showHelpTabs();
        break;
    case GameSnapshot::InfoPanel::HelpText:
        showHelpTabs();
        chooseHelpTab(s.helpIndex);
        break;
    case GameSnapshot::InfoPanel::Players:
        showPlayers();
        break;
    case GameSnapshot::InfoPanel::None:
        break;
    }
    if (s.fixesOpen)
        openFixes();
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
    m_chat.closeLink();
    m_recorder.closeConsole();
    event->accept();
    Q_EMIT closed();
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
    m_fixList->setCurrentRow(int(m_rosterTools.fixSelection()));
    m_removeButton->setEnabled(m_rosterTools.fixActionsEnabled());
    m_reregisterButton->setEnabled(m_rosterTools.fixActionsEnabled());
}

void ConsoleWindow::startHosting()
{
    m_registrationPanel->show();
    m_startButton->hide();
    m_registrationDonePanel->show();
    m_continueToOddsButton->setEnabled(false);
}

void ConsoleWindow::continueToOdds()
{
    showOddsStage();
    m_game.closeRegistration();
}

void ConsoleWindow::showOddsStage()
{
    m_oddsPanel->show();
    m_registrationPanel->hide();
    m_registrationDonePanel->hide();
    m_confirmOddsPanel->show();
    m_continueToGameButton->setEnabled(false);
}

void ConsoleWindow::oddsClicked()
{
    m_continueToGameButton->setEnabled(true);
}

void ConsoleWindow::continueToGame()
{
    showGameplayStage();
    m_game.startGame();
}

void ConsoleWindow::showGameplayStage()
{
    m_gameplayPanel->show();
    m_oddsPanel->hide();
    m_confirmOddsPanel->hide();
    m_currentRollPanel->show();
}

void ConsoleWindow::showHelpTabs()
{
    m_helpTabsPanel->show();
    m_helpButton->hide();
    m_playersButton->hide();
}

void ConsoleWindow::chooseHelpTab(int index)
{
    if (index >= 0 && index < int(ConsoleTexts::kHelp.size())) {
        m_helpIndex = index;
        m_helpText->setText(ConsoleTexts::kHelp[std::size_t(index)].toString());
    }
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
    m_recorder.endGame();
    // An empty roster and no turn, the round numbers going on.
    GameState fresh;
    fresh.roundcounter = m_game.state().roundcounter;
    m_game.restore(fresh, Roster());
    showRoster({});

    for (QGroupBox *panel : {m_registrationPanel, m_registrationDonePanel, m_oddsPanel, m_confirmOddsPanel,
                             m_gameplayPanel, m_currentRollPanel})
        panel->hide();
    m_startButton->show();
    // No option chosen and no pig shown, as when the window first opened.
    for (QButtonGroup *group : {m_pigOnePositions, m_pigTwoPositions, m_normalOdds->group()}) {
        group->setExclusive(false);
        for (QAbstractButton *b : group->buttons())
            b->setChecked(false);
        group->setExclusive(true);
    }
    m_game.showRoll();
    // "Fix" waits for the first press of PIGS again.
    closeFixes();
    m_fixButton->hide();
    m_rosterTools.fillFixList();
    m_recorder.viewChanged();
}

void ConsoleWindow::setDelay(int value)
{
    m_chat.setDelaySetting(value);
    m_delaySeconds->setText(QLocale().toString(value * 0.2, 'g', 15));
}
