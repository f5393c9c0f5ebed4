/*
 * Connects the controls built by ConsoleLayout to a GameHost and shows the host's state in them.
 * Button presses go through runAction, whose guard lets a close wait for the action to end; the
 * host answers with signals that refresh the stage, roll, fixes and settings. Which panels are
 * open is decided here and handed to the host as a map by keepView. While m_restoring is set,
 * changes the window makes to its own controls are not written back to the host. The constructor
 * builds the layout, looks the controls up, fills them and only then connects them.
 */
#include "consolewindow.h"

#include "chatlink/chatlink.h"
#include "consolelayout.h"
#include "host/consoletexts.h"
#include "twipscale.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollBar>

ConsoleWindow::ConsoleWindow(ChatLink &chat, ChatLogReader &reader, RandomSource &random, QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::MSWindowsFixedSizeDialogHint)
    , m_host(chat, reader, random)
{
    setObjectName(QStringLiteral("Pigs"));
    // An empty status, set for the sake of updateTitle: the window has its caption before any
    // status arrives.
    setLinkStatus(QString());
    setFont(ConsoleLayout::dialogFont());
    const TwipScale scale(*this);
    setFixedSize(scale.size(ConsoleLayout::kClientArea.width(), ConsoleLayout::kClientArea.height()));
    // Every panel stands in its slot from the start; a stage only shows and
    // hides them.
    ConsoleLayout::build(*this, scale);
    findControls();

    // Filled before connectActions, so these changes are not taken for the user's and sent back to
    // the host. For the same reason the label does not follow yet and showDelay is called by hand.
    m_delaySlider->setRange(1, 25);
    m_delaySlider->setSingleStep(1);
    m_delaySlider->setPageStep(1);
    m_delaySlider->setValue(m_host.state().delay);
    showDelay(m_delaySlider->value());
    m_alertAmount->setText(m_host.state().alertAmount);
    // Both lists show the one roster: they cannot disagree.
    for (QListView *list : {m_rosterList, m_fixList}) {
        // setModel gives the list a new selection model, so it has to come before connectActions,
        // which connects to the one m_fixList has then.
        list->setModel(&m_host.rosterModel());
        list->setModelColumn(RosterModel::Name);
    }
    connectActions();
    connectHost();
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
    // Built anew from the caption each time, so a status that has become empty leaves no trace.
    // With link status A and store status B the title ends in " - A - B"; with only B it ends in "
    // - B".
    QString title = ConsoleTexts::kCaption.toString();
    for (const QString &status : {m_linkStatus, m_storeStatus}) {
        if (!status.isEmpty())
            title += u" - " % status;
    }
    setWindowTitle(title);
}

// Finds a control by object name and type together, at any depth below the window. A name the
// layout lacks, or holds with another type, stops the program through qFatal, so the pointers
// findControls stores can be used without a null check.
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
    // Asked for as a plain QWidget, so it matches whichever widget class the layout gives this
    // panel.
    m_playersPanel = control<QWidget>("extras");
    m_rosterList = control<QListView>("plyrlist");
    m_alertAmount = control<QLineEdit>("ALERTset");
    m_listPlayersButton = control<QPushButton>("Command3");
    m_listScoresButton = control<QPushButton>("scores");
    m_drawPrizeButton = control<QPushButton>("DPdraw");
    m_prizeWinnersButton = control<QPushButton>("DPlist");
    m_fixesPanel = control<QGroupBox>("fixfrm");
    m_fixList = control<QListView>("fixlist");
    m_skipButton = control<QPushButton>("Skip");
    m_removeButton = control<QPushButton>("Remove");
    m_reregisterButton = control<QPushButton>("Resend");

    m_delaySeconds = control<QLabel>("Label6");
    m_delaySlider = control<QScrollBar>("HScroll1");
}

// Listens to clicked, which a setChecked from code does not emit. That is why showStage can check
// an odds option without choosing the odds again. The action is stored in the connection and goes
// with it when the window or the control is destroyed.
void ConsoleWindow::onClick(QAbstractButton *control, std::function<void()> action)
{
    connect(control, &QAbstractButton::clicked, this, [this, action = std::move(action)] { runAction(action); });
}

// For buttons that open or close panels. keepView reads the panels' state from the widgets, so it
// must follow the action, and it runs inside the same guarded action.
void ConsoleWindow::onView(QAbstractButton *control, std::function<void()> action)
{
    onClick(control, [this, action = std::move(action)] {
        action();
        keepView();
    });
}

void ConsoleWindow::connectActions()
{
    // The lambdas outlive this function. Capturing the reference h by reference binds them to
    // m_host itself, not to the local name, so they stay valid as long as the window.
    GameHost &h = m_host;
    onClick(m_startButton, [&h] { h.startHosting(); });
    onClick(m_regsButton, [&h] { h.takeRegistrations(); });
    onClick(m_continueToOddsButton, [&h] { h.closeRegistration(); });
    onClick(m_normalOdds, [&h] { h.chooseOdds(GameState::Odds::Normal); });
    onClick(m_easyOdds, [&h] { h.chooseOdds(GameState::Odds::Easy); });
    onClick(m_continueToGameButton, [&h] { h.startGame(); });
    onClick(m_pigsButton, [&h] { h.playStep(); });

    onView(m_helpButton, [this] { showHelpTabs(); });
    onView(m_hideHelpTextButton, [this] { hideHelpText(); });
    onView(m_hideHelpTabsButton, [this] { hideHelpTabs(); });
    // Written out because onView passes no id. The id a tab has in the layout is used directly as
    // the index into ConsoleTexts::kHelp, so the two orders must agree.
    connect(m_helpTabs, &QButtonGroup::idClicked, this, [this](int id) {
        runAction([this, id] {
            chooseHelpTab(id);
            keepView();
        });
    });
    onView(m_playersButton, [this] { showPlayers(); });
    onView(m_hidePlayersButton, [this] { hidePlayers(); });
    onView(m_fixButton, [this] { openFixes(); });
    onView(m_hideFixesButton, [this] { closeFixes(); });

    onClick(m_listPlayersButton, [&h] { h.listPlayers(); });
    onClick(m_listScoresButton, [&h] { h.listScores(); });
    onClick(m_drawPrizeButton, [&h] { h.drawDoorPrize(); });
    onClick(m_prizeWinnersButton, [&h] { h.listDoorPrizeWinners(); });

    // The fixes act on the entry the list shows as selected, however the host
    // selected it: a click, the arrow keys or a drag.
    connect(m_fixList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ConsoleWindow::followFixSelection);
    // A click counts even on the entry already selected: the host clicks it
    // again to re-register the same player twice. A click that took the
    // entry's selection away (with Ctrl) leaves nothing to act on.
    connect(m_fixList, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // A click on a new entry can reach selectFix twice, first through followFixSelection and
        // then from here; a click on the entry already selected comes only this way.
        if (!m_fixList->selectionModel()->isSelected(index))
            return;
        const int row = index.row();
        runAction([this, row] { m_host.selectFix(row); });
    });
    onClick(m_skipButton, [&h] { h.skipTurn(); });
    onClick(m_removeButton, [&h] { h.removeSelected(); });
    onClick(m_reregisterButton, [&h] { h.reregisterSelected(); });

    // Not an action of its own: the label and the delay must follow the
    // slider whatever else is going on. The delay is kept once the host lets
    // go of the slider, not at every step of a drag.
    connect(m_delaySlider, &QScrollBar::valueChanged, this, [this](int value) {
        // The label follows even while restoring; only the host is left out. Dragging from 5 to 7
        // calls setDelay with false at each change, and the release below then calls it with true.
        // A step by keyboard passes true at once, as the slider is not held down.
        showDelay(value);
        if (!m_restoring)
            m_host.setDelay(value, !m_delaySlider->isSliderDown());
    });
    connect(m_delaySlider, &QScrollBar::sliderReleased, this,
            [this] { m_host.setDelay(m_delaySlider->value(), true); });
    // The amount as the host typed it counts at once; it is kept when the
    // typing is done, or by a press that comes first with its own outcome.
    connect(m_alertAmount, &QLineEdit::textChanged, this, [this](const QString &text) {
        // textChanged also fires for setText, so without this check the refill after
        // settingsChanged would come back to the host as an edit.
        if (!m_restoring)
            m_host.setAlertAmount(text);
    });
    connect(m_alertAmount, &QLineEdit::editingFinished, this, [this] {
        if (!m_restoring)
            m_host.keepAlertAmount();
    });
}

void ConsoleWindow::connectHost()
{
    connect(&m_host, &GameHost::stageChanged, this, &ConsoleWindow::showStage);
    connect(&m_host, &GameHost::pigsShown, this, [this](int pigOne, int pigTwo) {
        // An id the group does not hold gives null, and the position checked before stays as it
        // was.
        if (QAbstractButton *b = m_pigOnePositions->button(pigOne))
            b->setChecked(true);
        if (QAbstractButton *b = m_pigTwoPositions->button(pigTwo))
            b->setChecked(true);
    });
    connect(&m_host, &GameHost::rollShown, this,
            [this](const QString &playername, const QString &rollTotal, const QString &saved) {
                m_playerName->setText(playername);
                m_rollScore->setText(rollTotal);
                m_playerTotal->setText(saved);
            });
    connect(&m_host, &GameHost::fixesReached, m_fixButton, &QWidget::show);
    connect(&m_host, &GameHost::fixesChanged, this, &ConsoleWindow::showFixes);
    connect(&m_host, &GameHost::settingsChanged, this, [this] {
        // setText and setValue emit the same signals as the user's edits; the flag keeps them from
        // the host. The rollback puts back the former value rather than false, so a signal
        // arriving during restore does not end that restore's protection early.
        const QScopedValueRollback restoring(m_restoring, true);
        m_alertAmount->setText(m_host.state().alertAmount);
        m_delaySlider->setValue(m_host.state().delay);
    });
    connect(&m_host, &GameHost::returnedToStart, this, &ConsoleWindow::returnedToStart);
    connect(&m_host, &GameHost::storeProblem, this, &ConsoleWindow::setStoreStatus);
    // A close put off while another caller's action ran comes when it ends.
    connect(&m_host, &GameHost::actionEnded, this, [this] {
        // If m_guard is still running, the close is left to runAction, which makes it once its
        // action has returned. The flag is cleared before close because closeEvent may have to set
        // it again.
        if (m_closePending && !m_guard.isRunning()) {
            m_closePending = false;
            close();
        }
    });
}

void ConsoleWindow::keepView()
{
    // Asks isHidden, the panel's own flag, not isVisible, which would be false for every panel
    // while the window itself is not on show.
    ConsoleView v;
    v.infoPanel = !m_helpTabsPanel->isHidden() ? ConsoleView::InfoPanel::HelpTabs
        : !m_helpText->isHidden()              ? ConsoleView::InfoPanel::HelpText
        : !m_playersPanel->isHidden()          ? ConsoleView::InfoPanel::Players
                                               : ConsoleView::InfoPanel::None;
    // m_helpIndex keeps the last text after it is hidden. Storing 0 then, say after text 3 was
    // read and closed, keeps a leftover index out of the saved view.
    v.helpIndex = v.infoPanel == ConsoleView::InfoPanel::HelpText ? m_helpIndex : 0;
    v.fixesOpen = !m_fixesPanel->isHidden();
    if (!m_restoring)
        m_host.setView(v.toMap());
}

void ConsoleWindow::showStage()
{
    using Stage = GameState::Stage;
    // Visibility is worked out from the stage alone, with no memory of the previous one, so this
    // may run at any time and repeatedly. At Registration, for example, both registration panels
    // show, and the button that leads on stays disabled until canCloseRegistration agrees.
    const GameState &s = m_host.state();
    m_startButton->setVisible(s.stage == Stage::Start);
    m_registrationPanel->setVisible(s.stage == Stage::Registration);
    m_registrationDonePanel->setVisible(s.stage == Stage::Registration);
    m_continueToOddsButton->setEnabled(m_host.canCloseRegistration());
    m_oddsPanel->setVisible(s.stage == Stage::Odds);
    m_confirmOddsPanel->setVisible(s.stage == Stage::Odds);
    m_continueToGameButton->setEnabled(m_host.canStartGame());
    m_gameplayPanel->setVisible(s.stage == Stage::Gameplay);
    m_currentRollPanel->setVisible(s.stage == Stage::Gameplay);
    // The odds options show the odds of the game; none before one is chosen.
    QAbstractButton *chosen = s.odds == GameState::Odds::Normal ? m_normalOdds
        : s.odds == GameState::Odds::Easy                       ? m_easyOdds
                                                                : nullptr;
    if (chosen) {
        chosen->setChecked(true);
    } else if (QButtonGroup *group = m_normalOdds->group()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted while all are cleared and then put back.
        group->setExclusive(false);
        for (QAbstractButton *b : group->buttons())
            b->setChecked(false);
        group->setExclusive(true);
    }
}

void ConsoleWindow::restore(const GameState &s)
{
    // The host goes first: its signals may rearrange the controls, and returnedToStart closes the
    // fixes panel, so the saved panels are opened on top of the result.
    const QScopedValueRollback restoring(m_restoring, true);
    m_host.restore(s);
    applyView(ConsoleView::fromMap(s.view));
}

void ConsoleWindow::applyView(const ConsoleView &view)
{
    // This only opens panels. None leaves an information panel that is already open as it is, and
    // a view without fixes does not close the fixes panel.
    switch (view.infoPanel) {
    case ConsoleView::InfoPanel::HelpTabs:
        showHelpTabs();
        break;
    case ConsoleView::InfoPanel::HelpText:
        // Goes by way of the tabs, as a user would: showHelpTabs hides the help and players
        // buttons, which chooseHelpTab leaves alone.
        showHelpTabs();
        chooseHelpTab(view.helpIndex);
        break;
    case ConsoleView::InfoPanel::Players:
        showPlayers();
        break;
    case ConsoleView::InfoPanel::None:
        break;
    }
    if (view.fixesOpen)
        openFixes();
}

void ConsoleWindow::runAction(const std::function<void()> &action)
{
    // A close asked for while the action runs is refused by closeEvent, which sets m_closePending.
    // Once run returns true, close is called again and a new closeEvent decides. When run returns
    // false, a pending close is left pending.
    if (!m_guard.run(action))
        return;
    if (m_closePending) {
        m_closePending = false;
        close();
    }
}

void ConsoleWindow::closeEvent(QCloseEvent *event)
{
    // The action in progress has sends and turn steps still to make; the
    // window closes the moment it ends.
    if (isActionRunning()) {
        m_closePending = true;
        event->ignore();
        return;
    }
    hide();
    m_host.closeConsole();
    event->accept();
    // Sent last, so whoever receives it finds the window hidden and the host's closeConsole
    // already called.
    Q_EMIT closed();
}

// Carries the list's selection to the host, while showFixes carries the host's selection to the
// list. m_showingFixes breaks the circle: without it, each update by showFixes would return here
// as a new choice.
void ConsoleWindow::followFixSelection()
{
    // The window itself is bringing the list in line with the tools.
    if (m_showingFixes)
        return;
    const QModelIndexList selected = m_fixList->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        m_host.clearFixSelection();
    else
        m_host.selectFix(selected.first().row());
}

void ConsoleWindow::showFixes()
{
    const QScopedValueRollback showing(m_showingFixes, true);
    const RosterTools &tools = m_host.rosterTools();
    const qsizetype row = tools.fixSelection();
    // A negative row stands for no selection. clear drops the current entry as well as the
    // selection; otherwise setCurrentIndex both moves to the row and selects it. Either way
    // followFixSelection is triggered and returns at once.
    if (row < 0)
        m_fixList->selectionModel()->clear();
    else
        m_fixList->setCurrentIndex(m_host.rosterModel().index(int(row), RosterModel::Name));
    m_removeButton->setEnabled(tools.fixActionsEnabled());
    m_reregisterButton->setEnabled(tools.fixActionsEnabled());
}

// Hides both opening buttons, so no second information panel can be opened over this one.
// hideHelpTabs brings them back, or hideHelpText if a tab was chosen in between.
void ConsoleWindow::showHelpTabs()
{
    m_helpTabsPanel->show();
    m_helpButton->hide();
    m_playersButton->hide();
}

void ConsoleWindow::chooseHelpTab(int index)
{
    // An index outside the texts changes neither the label nor m_helpIndex; the help text still
    // opens with what it held before.
    if (index >= 0 && index < int(ConsoleTexts::kHelp.size())) {
        m_helpIndex = index;
        m_helpText->setText(ConsoleTexts::kHelp[std::size_t(index)].toString());
    }
    m_helpText->show();
    m_hideHelpTextButton->show();
    m_helpTabsPanel->hide();
}

// Leads back to the two opening buttons, not to the tabs. The label's text and m_helpIndex stay,
// which is why keepView checks whether the text is showing.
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

// Undoes each step of showPlayers, including the help button that it hid.
void ConsoleWindow::hidePlayers()
{
    m_hidePlayersButton->hide();
    m_playersPanel->hide();
    m_playersButton->show();
    m_helpButton->show();
}

void ConsoleWindow::openFixes()
{
    // The host hears of each opening, also when applyView restores one. Closing makes no such
    // call; the host learns of it only through the view that keepView sends.
    m_host.openFixes();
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
    m_host.startNewGame();
}

void ConsoleWindow::returnedToStart()
{
    // Held while the controls are reset, so that nothing set here counts as the user's doing.
    const QScopedValueRollback restoring(m_restoring, true);
    // No pig shown, as when the window first opened.
    for (QButtonGroup *group : {m_pigOnePositions, m_pigTwoPositions}) {
        group->setExclusive(false);
        for (QAbstractButton *b : group->buttons())
            b->setChecked(false);
        group->setExclusive(true);
    }
    // "Fix" waits for the first press of PIGS again.
    closeFixes();
    // closeFixes has just shown this button, so it must be hidden afterwards, not before. The
    // host's fixesReached shows it again.
    m_fixButton->hide();
    // Lowered before the scope ends because keepView sends nothing while it is set, and the host's
    // view has to learn that the fixes panel is closed. A help or players panel still open is
    // recorded as open. The rollback then restores the former value.
    m_restoring = false;
    keepView();
}

void ConsoleWindow::showDelay(int value)
{
    // Each slider step counts 0.2, so the range 1 to 25 reads 0.2 to 5. Fifteen significant digits
    // hide the binary rounding: 3 * 0.2 is slightly more than 0.6 but shows as 0.6, and 5 shows as
    // 1 without trailing zeros. QLocale supplies the user's decimal sign.
    m_delaySeconds->setText(QLocale().toString(value * 0.2, 'g', 15));
}
