#include "consolewindow.h"

#include "chatlink/pigshost.h"
#include "consoletexts.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>

namespace {

// The design font was MS Sans Serif 8.25; where it is missing a plain
// sans-serif face of about its width stands in, or the texts would not fit
// their controls. Only the first of them that is installed is named: for
// every missing face in a list the font database sorts all the fonts of the
// machine for stand-ins, which costs the start more than the whole window.
QFont dialogFont()
{
    const QStringList faces = {QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                               QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                               QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")};
    QFont font;
    // Looked up in the list of installed families: asking for each name in
    // turn would have the font database resolve it as an alias first.
    const QStringList families = QFontDatabase::families();
    const auto installed = std::find_if(faces.begin(), faces.end(), [&families](const QString &face) {
        return families.contains(face, Qt::CaseInsensitive);
    });
    if (installed != faces.end())
        font.setFamily(*installed);
    else
        font.setFamilies(faces);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    return font;
}

struct PigButton
{
    int code;
    const char16_t *text;
    int top;
    int widthOne;
    int widthTwo;
};

// Listed top to bottom; the buttons are indexed by position code.
constexpr PigButton kPigButtons[] = {
    {0, u"Side", 240, 1335, 1335},    {5, u"Other Side", 480, 1455, 1455}, {1, u"Back", 720, 1455, 1455},
    {2, u"Trotter", 960, 1455, 1335}, {3, u"Snout", 1200, 1335, 1335},      {4, u"Leaning", 1440, 1455, 1335},
};

struct HelpTab
{
    const char16_t *text;
    int left;
    int top;
};

constexpr HelpTab kHelpTabs[] = {
    {u"Help: REGS button", 120, 240}, {u"Help: Normal Odds", 120, 480}, {u"Help: Easy Odds", 120, 720},
    {u"Help:PIGS button", 2160, 240}, {u"Help: ALERT", 2160, 480},
};

} // namespace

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
    setFont(dialogFont());
    setFixedSize(m_scale.size(4425, 5760));

    // Creation order is stacking order: the anchor lies under everything, and
    // the fixes panel and its "Hide." above the others that share their places.
    buildTop();
    buildInformationRow();
    buildStagePanels();
    buildInformationArea();
    buildDelayFrame();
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

template<typename W>
W *ConsoleWindow::make(QWidget *parent, QAnyStringView name, int left, int top, int width, int height)
{
    auto *w = new W(parent);
    w->setObjectName(name);
    w->setGeometry(m_scale.rect(left, top, width, height));
    return w;
}

QPushButton *ConsoleWindow::button(QWidget *parent, QAnyStringView name, QStringView text, int left, int top, int width,
                          int height)
{
    auto *b = make<QPushButton>(parent, name, left, top, width, height);
    b->setText(text.toString());
    b->setAutoDefault(false);
    return b;
}

QLabel *ConsoleWindow::label(QWidget *parent, QAnyStringView name, QStringView text, int left, int top, int width, int height,
                    Qt::Alignment alignment)
{
    auto *l = make<QLabel>(parent, name, left, top, width, height);
    l->setText(text.toString());
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setAlignment(alignment | Qt::AlignTop);
    return l;
}

QGroupBox *ConsoleWindow::panel(QAnyStringView name, QStringView caption, int width, int height)
{
    auto *p = make<QGroupBox>(this, name, 0, 0, width, height);
    p->setTitle(caption.toString());
    // Panels cover what lies under them: the anchor, and the players panel
    // under the fixes.
    p->setAutoFillBackground(true);
    p->hide();
    return p;
}

void ConsoleWindow::moveTo(QWidget *panel, QPoint twips)
{
    panel->move(m_scale.point(twips.x(), twips.y()));
}

void ConsoleWindow::buildTop()
{
    label(this, "frame2anchor", u".", m_rightSlot.x(), m_rightSlot.y(), 255, 255);
    m_startButton = button(this, "START", u"Click Here to host Hogtumble!", m_leftSlot.x(), m_leftSlot.y(), 4215, 975);

    auto *pigOne = make<QGroupBox>(this, "PigOne", 120, 1200, 2055, 1815);
    pigOne->setTitle(QStringLiteral("Pig 1"));
    auto *pigTwo = make<QGroupBox>(this, "PigTwo", 2280, 1200, 2055, 1815);
    pigTwo->setTitle(QStringLiteral("Pig 2"));
    m_pigOnePositions = new QButtonGroup(this);
    m_pigOnePositions->setObjectName(QStringLiteral("Option1"));
    m_pigTwoPositions = new QButtonGroup(this);
    m_pigTwoPositions->setObjectName(QStringLiteral("Option2"));
    for (const PigButton &b : kPigButtons) {
        const QString text = QString::fromUtf16(b.text);
        auto *one = make<QRadioButton>(pigOne, QString(u"Option1_" % QString::number(b.code)), 240, b.top,
                                       b.widthOne, 255);
        one->setText(text);
        m_pigOnePositions->addButton(one, b.code);
        auto *two = make<QRadioButton>(pigTwo, QString(u"Option2_" % QString::number(b.code)), 240, b.top,
                                       b.widthTwo, 255);
        two->setText(text);
        m_pigTwoPositions->addButton(two, b.code);
    }
}

void ConsoleWindow::buildInformationRow()
{
    QLabel *information = label(this, "infotag", u"Information:", 120, 3120, 1455, 255);
    QFont underlined = information->font();
    underlined.setUnderline(true);
    information->setFont(underlined);

    m_fixButton = button(this, "showfix", u"Fix", 1440, 3120, 735, 375);
    m_fixButton->hide();
    m_playersButton = button(this, "showextra", u"Players / DPs", 2280, 3120, 1335, 375);
    m_helpButton = button(this, "showhelp", u"Help?", 3720, 3120, 615, 375);
    m_hideHelpTextButton = button(this, "hidehelp", u"Hide.", 3720, 3120, 615, 375);
    m_hideHelpTextButton->hide();
    m_hidePlayersButton = button(this, "hideextra", u"Hide.", 3720, 3120, 615, 375);
    m_hidePlayersButton->hide();
    m_hideFixesButton = button(this, "hidefix", u"Hide.", 3720, 3120, 615, 375);
    m_hideFixesButton->hide();
}

void ConsoleWindow::buildStagePanels()
{
    m_registrationPanel = panel("regfrm", u"Registration:", 1815, 1095);
    m_regsButton = button(m_registrationPanel, "REGSbutton", u"REGS", 120, 240, 1575, 735);

    m_registrationDonePanel = panel("regfrm2", u"", 2295, 1095);
    label(m_registrationDonePanel, "Label8", u"When registrations are finished, Continue.", 120, 120, 2055, 495);
    m_continueToOddsButton = button(m_registrationDonePanel, "Command7", u"Continue to Select Odds", 120, 600, 2055, 375);

    m_oddsPanel = panel("OddsSet", u"Select Odds", 1815, 1095);
    m_normalOdds = make<QRadioButton>(m_oddsPanel, "normal", 120, 240, 1335, 375);
    m_normalOdds->setText(QStringLiteral("Normal Odds "));
    m_easyOdds = make<QRadioButton>(m_oddsPanel, "easy", 120, 600, 1335, 375);
    m_easyOdds->setText(QStringLiteral("Easy Odds"));
    auto *odds = new QButtonGroup(this);
    odds->setObjectName(QStringLiteral("odds"));
    odds->addButton(m_normalOdds);
    odds->addButton(m_easyOdds);

    m_confirmOddsPanel = panel("OddsSet2", u"Confirm Odds", 2295, 1095);
    label(m_confirmOddsPanel, "Label9", u"Ready?", 120, 240, 2055, 255);
    m_continueToGameButton = button(m_confirmOddsPanel, "Command8", u"Continue to Game", 120, 600, 2055, 375);

    m_gameplayPanel = panel("hgtmainfrm", u"Gameplay:", 1815, 1095);
    m_pigsButton = button(m_gameplayPanel, "PIGSbutton", u"PIGS", 120, 240, 1575, 735);

    m_currentRollPanel = panel("RollStats", u"Current Roll", 2295, 1095);
    m_playerName = label(m_currentRollPanel, "playername", u"Player", 120, 240, 1095, 255, Qt::AlignRight);
    label(m_currentRollPanel, "Label4", u"'s Roll", 1320, 240, 855, 255);
    label(m_currentRollPanel, "Label1", u"Roll Score:", 120, 480, 1095, 255, Qt::AlignRight);
    m_rollScore = label(m_currentRollPanel, "RollTotal", u"0", 1320, 480, 855, 255);
    label(m_currentRollPanel, "Label2", u"Player Total:", 120, 720, 1095, 255, Qt::AlignRight);
    m_playerTotal = label(m_currentRollPanel, "Saved", u"0", 1320, 720, 855, 255);
}

void ConsoleWindow::buildInformationArea()
{
    m_helpText = label(this, "HelpCaption", u"HELP Information.", m_informationArea.x(), m_informationArea.y(),
                          4215, 1095);
    m_helpText->hide();

    m_helpTabsPanel = panel("HelpFrm", u"Help", 4215, 1215);
    m_helpTabs = new QButtonGroup(this);
    m_helpTabs->setObjectName(QStringLiteral("helptab"));
    m_helpTabs->setExclusive(false);
    for (int i = 0; i < int(std::size(kHelpTabs)); ++i) {
        const HelpTab &t = kHelpTabs[i];
        QPushButton *tab = button(m_helpTabsPanel, QString(u"helptab_" % QString::number(i)), QStringView(t.text), t.left,
                                  t.top, 1935, 255);
        m_helpTabs->addButton(tab, i);
    }
    m_hideHelpTabsButton = button(m_helpTabsPanel, "hideshortcut", u"Hide.", 3600, 840, 615, 375);

    m_playersPanel = make<QWidget>(this, "extras", 0, 0, 4215, 1215);
    m_playersPanel->setAutoFillBackground(true);
    m_playersPanel->hide();
    m_rosterList = make<QListWidget>(m_playersPanel, "plyrlist", 0, 0, 2295, 840);
    auto *alertFrame = make<QGroupBox>(m_playersPanel, "Frame2", 2400, 120, 1695, 615);
    alertFrame->setTitle(QStringLiteral("ALERT AMMOUNT"));
    m_alertAmount = make<QLineEdit>(alertFrame, "ALERTset", 120, 240, 1455, 285);
    m_alertAmount->setText(QStringLiteral("100"));
    m_listPlayersButton = button(m_playersPanel, "Command3", u"List Players", 0, 840, 1095, 375);
    m_listScoresButton = button(m_playersPanel, "scores", u"List Scores", 1320, 840, 975, 375);
    m_drawPrizeButton = button(m_playersPanel, "DPdraw", u"Draw DP", 2400, 840, 975, 375);
    m_prizeWinnersButton = button(m_playersPanel, "DPlist", u"Winners", 3480, 840, 735, 375);

    m_fixesPanel = panel("fixfrm", u"Fixes", 4215, 1335);
    moveTo(m_fixesPanel, m_informationArea);
    label(m_fixesPanel, "Label3", u"Select Player:", 120, 240, 1575, 255);
    m_fixList = make<QListWidget>(m_fixesPanel, "fixlist", 120, 480, 1695, 645);
    m_skipButton = button(m_fixesPanel, "Skip", u"Skip Current Turn", 1920, 120, 2175, 375);
    m_removeButton = button(m_fixesPanel, "Remove", u"Remove Player", 1920, 480, 2175, 375);
    m_removeButton->setEnabled(false);
    m_reregisterButton = button(m_fixesPanel, "Resend", u"Re-register Player", 1920, 840, 2175, 375);
    m_reregisterButton->setEnabled(false);
}

void ConsoleWindow::buildDelayFrame()
{
    auto *frame = make<QGroupBox>(this, "Frame1", 120, 5040, 4215, 615);
    frame->setTitle(QStringLiteral("Delay (Lag adjustment)"));
    m_delaySeconds = label(frame, "Label6", u"0.2", 240, 240, 375, 255, Qt::AlignRight);
    label(frame, "Label7", u"seconds", 720, 240, 855, 255);
    m_delaySlider = make<QScrollBar>(frame, "HScroll1", 1680, 240, 2415, 255);
    m_delaySlider->setOrientation(Qt::Horizontal);
    m_delaySlider->setRange(1, 25);
    m_delaySlider->setSingleStep(1);
    m_delaySlider->setPageStep(1);
    m_delaySlider->setValue(1);
    setDelay(m_delaySlider->value());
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
    connect(m_helpTabs, &QButtonGroup::idClicked, this, [this](int id) { runAction([this, id] { chooseHelpTab(id); }); });
    onClick(m_playersButton, [this] { showPlayers(); });
    onClick(m_hidePlayersButton, [this] { hidePlayers(); });
    onClick(m_fixButton, [this] { openFixes(); });
    onClick(m_hideFixesButton, [this] { closeFixes(); });

    onClick(m_listPlayersButton, [this] { m_rosterTools.listPlayers(); });
    onClick(m_listScoresButton, [this] { m_rosterTools.listScores(); });
    onClick(m_drawPrizeButton, [this] { m_doorPrizes.draw(); });
    onClick(m_prizeWinnersButton, [this] { m_doorPrizes.listWinners(); });

    // A click counts even on the entry already selected: the host clicks it
    // again to re-register the same player twice.
    connect(m_fixList, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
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

void ConsoleWindow::showFixes()
{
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
    moveTo(m_registrationPanel, m_leftSlot);
    m_registrationPanel->show();
    m_startButton->hide();
    moveTo(m_registrationDonePanel, m_rightSlot);
    m_registrationDonePanel->show();
    m_continueToOddsButton->setEnabled(false);
}

void ConsoleWindow::continueToOdds()
{
    m_oddsPanel->move(m_registrationPanel->pos());
    m_oddsPanel->show();
    m_registrationPanel->hide();
    moveTo(m_confirmOddsPanel, m_rightSlot);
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
    moveTo(m_currentRollPanel, m_rightSlot);
    m_confirmOddsPanel->hide();
    m_currentRollPanel->show();
    m_game.startGame();
}

void ConsoleWindow::showHelpTabs()
{
    moveTo(m_helpTabsPanel, m_informationArea);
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
    moveTo(m_playersPanel, m_informationArea);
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

void ConsoleWindow::setDelay(int value)
{
    m_host.setDelaySetting(value);
    m_delaySeconds->setText(QLocale().toString(value * 0.2, 'g', 15));
}
