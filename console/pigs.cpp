/*
 * Builds the host's window from fixed twip coordinates and turns its clicks into calls on the
 * game, the roster tools and the door prizes. The constructor creates the controls, hides those
 * that belong to later steps and connects the signals last. Clicks go through runAction and its
 * guard, so a close asked for during an action waits for its end; the delay slider is connected
 * directly. In the other direction the game uses the GameWindow overrides to read the odds and the
 * alert text and to update labels, lists and buttons. The stage handlers swap pairs of panels in
 * the left and right slots.
 */
#include "pigs.h"

#include "chatlink/numbertext.h"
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

// One row of the two pig panels: the same position for both pigs at the same height. The measures
// are twips inside the group box.
struct PigButton
{
    // The id in both button groups and the number selectPigs looks up. It is not the row: code 5
    // stands second.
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

// One help button. Its index in kHelpTabs becomes its group id and then picks the entry of
// ConsoleTexts::kHelp, so the two lists must keep the same order.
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

// m_game is handed *this while the control pointers are still null, so it must not call the window
// back before the body has run. m_doorPrizes takes the roster of m_game, which has to be
// constructed first.
Pigs::Pigs(PigsHost &host, ChatLogReader &reader, RandomSource &random, QWidget *parent)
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
    // Connected last, so that values set while building start no handler.
    connectActions();
}

Pigs::~Pigs() = default;

void Pigs::setLinkStatus(const QString &status)
{
    if (status.isEmpty())
        setWindowTitle(ConsoleTexts::kCaption.toString());
    else
        setWindowTitle(ConsoleTexts::kCaption % u" - " % status);
}

// Creates a control that its parent owns and deletes. Position and size are twips relative to that
// parent; no layout is involved, which is why the window has a fixed size.
template<typename W>
W *Pigs::make(QWidget *parent, QAnyStringView name, int left, int top, int width, int height)
{
    auto *w = new W(parent);
    w->setObjectName(name);
    w->setGeometry(m_scale.rect(left, top, width, height));
    return w;
}

QPushButton *Pigs::button(QWidget *parent, QAnyStringView name, QStringView text, int left, int top, int width,
                          int height)
{
    auto *b = make<QPushButton>(parent, name, left, top, width, height);
    b->setText(text.toString());
    b->setAutoDefault(false);
    return b;
}

QLabel *Pigs::label(QWidget *parent, QAnyStringView name, QStringView text, int left, int top, int width, int height,
                    Qt::Alignment alignment)
{
    auto *l = make<QLabel>(parent, name, left, top, width, height);
    l->setText(text.toString());
    // Player names are shown in such a label; as plain text, a name with markup characters in it
    // appears as typed.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setAlignment(alignment | Qt::AlignTop);
    return l;
}

// Panels start hidden at the corner of the window; whoever shows one must first or at once move it
// to its place.
QGroupBox *Pigs::panel(QAnyStringView name, QStringView caption, int width, int height)
{
    auto *p = make<QGroupBox>(this, name, 0, 0, width, height);
    p->setTitle(caption.toString());
    // Panels cover what lies under them: the anchor, and the players panel
    // under the fixes.
    p->setAutoFillBackground(true);
    p->hide();
    return p;
}

void Pigs::moveTo(QWidget *panel, QPoint twips)
{
    panel->move(m_scale.point(twips.x(), twips.y()));
}

// START spans both slots, from 120 to 4335, and covers the anchor. Once it is hidden, the
// registration panels take its place.
void Pigs::buildTop()
{
    m_frame2anchor = label(this, "frame2anchor", u".", m_rightSlot.x(), m_rightSlot.y(), 255, 255);
    m_START = button(this, "START", u"Click Here to host Hogtumble!", m_leftSlot.x(), m_leftSlot.y(), 4215, 975);

    m_PigOne = make<QGroupBox>(this, "PigOne", 120, 1200, 2055, 1815);
    m_PigOne->setTitle(QStringLiteral("Pig 1"));
    m_PigTwo = make<QGroupBox>(this, "PigTwo", 2280, 1200, 2055, 1815);
    m_PigTwo->setTitle(QStringLiteral("Pig 2"));
    m_Option1 = new QButtonGroup(this);
    m_Option1->setObjectName(QStringLiteral("Option1"));
    m_Option2 = new QButtonGroup(this);
    m_Option2->setObjectName(QStringLiteral("Option2"));
    // Each row makes one button per pig under the same id: code 5 gives Option1_5 and Option2_5,
    // both with id 5.
    for (const PigButton &b : kPigButtons) {
        const QString text = QString::fromUtf16(b.text);
        auto *one = make<QRadioButton>(m_PigOne, QString(u"Option1_" % QString::number(b.code)), 240, b.top,
                                       b.widthOne, 255);
        one->setText(text);
        m_Option1->addButton(one, b.code);
        auto *two = make<QRadioButton>(m_PigTwo, QString(u"Option2_" % QString::number(b.code)), 240, b.top,
                                       b.widthTwo, 255);
        two->setText(text);
        m_Option2->addButton(two, b.code);
    }
}

void Pigs::buildInformationRow()
{
    m_infotag = label(this, "infotag", u"Information:", 120, 3120, 1455, 255);
    QFont underlined = m_infotag->font();
    underlined.setUnderline(true);
    m_infotag->setFont(underlined);

    m_showfix = button(this, "showfix", u"Fix", 1440, 3120, 735, 375);
    m_showfix->hide();
    m_showextra = button(this, "showextra", u"Players / DPs", 2280, 3120, 1335, 375);
    m_showhelp = button(this, "showhelp", u"Help?", 3720, 3120, 615, 375);
    // The "Hide." buttons lie exactly on "Help?". The help and players handlers hide "Help?"
    // before theirs is needed; hidefix is created last and simply covers whatever is there.
    m_hidehelp = button(this, "hidehelp", u"Hide.", 3720, 3120, 615, 375);
    m_hidehelp->hide();
    m_hideextra = button(this, "hideextra", u"Hide.", 3720, 3120, 615, 375);
    m_hideextra->hide();
    m_hidefix = button(this, "hidefix", u"Hide.", 3720, 3120, 615, 375);
    m_hidefix->hide();
}

// The six stage panels come in pairs, a left and a right one. START(), Command7() and Command8()
// each bring up one pair and hide what stood there before.
void Pigs::buildStagePanels()
{
    m_regfrm = panel("regfrm", u"Registration:", 1815, 1095);
    m_REGSbutton = button(m_regfrm, "REGSbutton", u"REGS", 120, 240, 1575, 735);

    m_regfrm2 = panel("regfrm2", u"", 2295, 1095);
    label(m_regfrm2, "Label8", u"When registrations are finished, Continue.", 120, 120, 2055, 495);
    m_Command7 = button(m_regfrm2, "Command7", u"Continue to Select Odds", 120, 600, 2055, 375);

    m_OddsSet = panel("OddsSet", u"Select Odds", 1815, 1095);
    m_normal = make<QRadioButton>(m_OddsSet, "normal", 120, 240, 1335, 375);
    m_normal->setText(QStringLiteral("Normal Odds "));
    m_easy = make<QRadioButton>(m_OddsSet, "easy", 120, 600, 1335, 375);
    m_easy->setText(QStringLiteral("Easy Odds"));
    // One exclusive group, so picking one kind of odds clears the other. Neither is checked at
    // first.
    auto *odds = new QButtonGroup(this);
    odds->setObjectName(QStringLiteral("odds"));
    odds->addButton(m_normal);
    odds->addButton(m_easy);

    m_OddsSet2 = panel("OddsSet2", u"Confirm Odds", 2295, 1095);
    label(m_OddsSet2, "Label9", u"Ready?", 120, 240, 2055, 255);
    m_Command8 = button(m_OddsSet2, "Command8", u"Continue to Game", 120, 600, 2055, 375);

    m_hgtmainfrm = panel("hgtmainfrm", u"Gameplay:", 1815, 1095);
    m_PIGSbutton = button(m_hgtmainfrm, "PIGSbutton", u"PIGS", 120, 240, 1575, 735);

    m_RollStats = panel("RollStats", u"Current Roll", 2295, 1095);
    m_playername = label(m_RollStats, "playername", u"Player", 120, 240, 1095, 255, Qt::AlignRight);
    label(m_RollStats, "Label4", u"'s Roll", 1320, 240, 855, 255);
    label(m_RollStats, "Label1", u"Roll Score:", 120, 480, 1095, 255, Qt::AlignRight);
    m_RollTotal = label(m_RollStats, "RollTotal", u"0", 1320, 480, 855, 255);
    label(m_RollStats, "Label2", u"Player Total:", 120, 720, 1095, 255, Qt::AlignRight);
    m_Saved = label(m_RollStats, "Saved", u"0", 1320, 720, 855, 255);
}

void Pigs::buildInformationArea()
{
    m_HelpCaption = label(this, "HelpCaption", u"HELP Information.", m_informationArea.x(), m_informationArea.y(),
                          4215, 1095);
    m_HelpCaption->hide();

    m_HelpFrm = panel("HelpFrm", u"Help", 4215, 1215);
    m_helptab = new QButtonGroup(this);
    m_helptab->setObjectName(QStringLiteral("helptab"));
    // The tabs are plain push buttons without a checked state; the group only reports the index of
    // the one clicked.
    m_helptab->setExclusive(false);
    for (int i = 0; i < int(std::size(kHelpTabs)); ++i) {
        const HelpTab &t = kHelpTabs[i];
        QPushButton *tab = button(m_HelpFrm, QString(u"helptab_" % QString::number(i)), QStringView(t.text), t.left,
                                  t.top, 1935, 255);
        m_helptab->addButton(tab, i);
    }
    m_hideshortcut = button(m_HelpFrm, "hideshortcut", u"Hide.", 3600, 840, 615, 375);

    m_extras = make<QWidget>(this, "extras", 0, 0, 4215, 1215);
    m_extras->setAutoFillBackground(true);
    m_extras->hide();
    m_plyrlist = make<QListWidget>(m_extras, "plyrlist", 0, 0, 2295, 840);
    auto *alertFrame = make<QGroupBox>(m_extras, "Frame2", 2400, 120, 1695, 615);
    alertFrame->setTitle(QStringLiteral("ALERT AMMOUNT"));
    m_ALERTset = make<QLineEdit>(alertFrame, "ALERTset", 120, 240, 1455, 285);
    m_ALERTset->setText(QStringLiteral("100"));
    m_Command3 = button(m_extras, "Command3", u"List Players", 0, 840, 1095, 375);
    m_scores = button(m_extras, "scores", u"List Scores", 1320, 840, 975, 375);
    m_DPdraw = button(m_extras, "DPdraw", u"Draw DP", 2400, 840, 975, 375);
    m_DPlist = button(m_extras, "DPlist", u"Winners", 3480, 840, 735, 375);

    m_fixfrm = panel("fixfrm", u"Fixes", 4215, 1335);
    // Placed here once and for all, unlike the help and players panels, so showfix() only has to
    // show it.
    moveTo(m_fixfrm, m_informationArea);
    label(m_fixfrm, "Label3", u"Select Player:", 120, 240, 1575, 255);
    m_fixlist = make<QListWidget>(m_fixfrm, "fixlist", 120, 480, 1695, 645);
    m_Skip = button(m_fixfrm, "Skip", u"Skip Current Turn", 1920, 120, 2175, 375);
    m_Remove = button(m_fixfrm, "Remove", u"Remove Player", 1920, 480, 2175, 375);
    // Remove and Resend need a selected player, so they start disabled and follow
    // fixActionsEnabled() in showFixes(). Skip acts on the current turn and stays enabled.
    m_Remove->setEnabled(false);
    m_Resend = button(m_fixfrm, "Resend", u"Re-register Player", 1920, 840, 2175, 375);
    m_Resend->setEnabled(false);
}

void Pigs::buildDelayFrame()
{
    auto *frame = make<QGroupBox>(this, "Frame1", 120, 5040, 4215, 615);
    frame->setTitle(QStringLiteral("Delay (Lag adjustment)"));
    m_Label6 = label(frame, "Label6", u"0.2", 240, 240, 375, 255, Qt::AlignRight);
    label(frame, "Label7", u"seconds", 720, 240, 855, 255);
    m_HScroll1 = make<QScrollBar>(frame, "HScroll1", 1680, 240, 2415, 255);
    m_HScroll1->setOrientation(Qt::Horizontal);
    // Steps of 0.2 seconds: the delay runs from 0.2 to 5 seconds.
    m_HScroll1->setRange(1, 25);
    m_HScroll1->setSingleStep(1);
    m_HScroll1->setPageStep(1);
    m_HScroll1->setValue(1);
    // valueChanged is not connected yet, so this direct call gives the host its starting delay and
    // the label its text.
    HScroll1(m_HScroll1->value());
}

// Listens to clicked, which setChecked() does not emit, so a button checked from code starts no
// action.
void Pigs::onClick(QAbstractButton *control, std::function<void()> action)
{
    connect(control, &QAbstractButton::clicked, this, [this, action = std::move(action)] { runAction(action); });
}

void Pigs::connectActions()
{
    onClick(m_START, [this] { START(); });
    onClick(m_REGSbutton, [this] { m_game.takeRegistrations(); });
    onClick(m_Command7, [this] { Command7(); });
    onClick(m_normal, [this] { oddsClicked(); });
    onClick(m_easy, [this] { oddsClicked(); });
    onClick(m_Command8, [this] { Command8(); });
    onClick(m_PIGSbutton, [this] { m_game.playStep(); });

    onClick(m_showhelp, [this] { showhelp(); });
    onClick(m_hidehelp, [this] { hidehelp(); });
    onClick(m_hideshortcut, [this] { hideshortcut(); });
    connect(m_helptab, &QButtonGroup::idClicked, this, [this](int id) { runAction([this, id] { helptab(qint16(id)); }); });
    onClick(m_showextra, [this] { showextra(); });
    onClick(m_hideextra, [this] { hideextra(); });
    onClick(m_showfix, [this] { showfix(); });
    onClick(m_hidefix, [this] { hidefix(); });

    onClick(m_Command3, [this] { m_rosterTools.Command3(); });
    onClick(m_scores, [this] { m_rosterTools.scores(); });
    onClick(m_DPdraw, [this] { m_doorPrizes.DPdraw(); });
    onClick(m_DPlist, [this] { m_doorPrizes.DPlist(); });

    // A click counts even on the entry already selected: the host clicks it
    // again to re-register the same player twice.
    connect(m_fixlist, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // The row is taken before the action runs, because the action can lead to showFixes(),
        // whose clear() deletes the item.
        const int row = m_fixlist->row(item);
        runAction([this, row] { m_rosterTools.fixlistClicked(row); });
    });
    onClick(m_Skip, [this] { m_rosterTools.Skip(); });
    onClick(m_Remove, [this] { m_rosterTools.Remove(); });
    onClick(m_Resend, [this] { m_rosterTools.Resend(); });
    // Connected without runAction: the signal comes from the roster tools, which may be in the
    // middle of an action, and the list must still follow.
    connect(&m_rosterTools, &RosterTools::fixesChanged, this, &Pigs::showFixes);

    // Not an action of its own: the label and the delay must follow the
    // slider whatever else is going on.
    connect(m_HScroll1, &QScrollBar::valueChanged, this, &Pigs::HScroll1);
}

// Runs an action under the guard, then carries out a close that closeEvent put off meanwhile. When
// the guard returns false, the pending close is left as it is.
void Pigs::runAction(const std::function<void()> &action)
{
    if (!m_guard.run(action))
        return;
    if (m_closePending) {
        // Cleared first, since close() goes through closeEvent again and this time is to be
        // accepted.
        m_closePending = false;
        close();
    }
}

void Pigs::closeEvent(QCloseEvent *event)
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

// Both this and easySelected() are false until the host has picked. They go on answering after the
// odds panel is hidden, as hiding keeps the checked state.
bool Pigs::normalSelected() const
{
    return m_normal->isChecked();
}

bool Pigs::easySelected() const
{
    return m_easy->isChecked();
}

// The text exactly as typed, which may be empty or no number; the caller has to deal with that.
QString Pigs::alertAmount() const
{
    return m_ALERTset->text();
}

// An unknown code finds no button and leaves that pig's choice as it was: selectPigs(5, 9) checks
// "Other Side" for pig 1 and changes nothing for pig 2.
void Pigs::selectPigs(int pigOne, int pigTwo)
{
    if (QAbstractButton *b = m_Option1->button(pigOne))
        b->setChecked(true);
    if (QAbstractButton *b = m_Option2->button(pigTwo))
        b->setChecked(true);
}

void Pigs::showFixButton()
{
    m_showfix->show();
}

void Pigs::enableContinueToOdds()
{
    m_Command7->setEnabled(true);
}

void Pigs::showRoll(const QString &playername, const QString &rollTotal, const QString &saved)
{
    m_playername->setText(playername);
    m_RollTotal->setText(rollTotal);
    m_Saved->setText(saved);
}

// Replaces the whole list, so the caller passes the full roster and not just the new names.
void Pigs::showRoster(const QStringList &plyrlist)
{
    m_plyrlist->clear();
    m_plyrlist->addItems(plyrlist);
}

// Brings the list, its selection and the two buttons in line with the roster tools, which hold the
// real state. Nothing is read back from the widget except to see whether it is out of date.
void Pigs::showFixes()
{
    const QStringList &names = m_rosterTools.fixlist();
    QStringList shown;
    for (int i = 0; i < m_fixlist->count(); ++i)
        shown.append(m_fixlist->item(i)->text());
    // An unchanged list is not rebuilt, since clear() would delete the items and lose the scroll
    // position.
    if (shown != names) {
        m_fixlist->clear();
        m_fixlist->addItems(names);
    }
    // Set after a rebuild, which drops the selection. setCurrentRow() does not emit itemClicked,
    // so this does not start another action.
    const qsizetype selected = m_rosterTools.fixSelection();
    if (selected < 0)
        m_fixlist->setCurrentRow(-1);
    else
        m_fixlist->setCurrentRow(int(selected));
    m_Remove->setEnabled(m_rosterTools.fixActionsEnabled());
    m_Resend->setEnabled(m_rosterTools.fixActionsEnabled());
}

// The first stage change: registration on the left, and on the right the way onward, which stays
// disabled until enableContinueToOdds() is called.
void Pigs::START()
{
    moveTo(m_regfrm, m_leftSlot);
    m_regfrm->show();
    m_START->hide();
    moveTo(m_regfrm2, m_rightSlot);
    m_regfrm2->show();
    m_Command7->setEnabled(false);
}

// Swaps registration for the odds. The panels change before closeRegistration(), so the odds stage
// already stands while the game does its part.
void Pigs::Command7()
{
    // Takes over the left slot from the panel it replaces, so START() must have placed that one.
    m_OddsSet->move(m_regfrm->pos());
    m_OddsSet->show();
    m_regfrm->hide();
    moveTo(m_OddsSet2, m_rightSlot);
    m_regfrm2->hide();
    m_OddsSet2->show();
    // Nobody can go on to the game before clicking one of the odds; oddsClicked() enables it
    // again.
    m_Command8->setEnabled(false);
    m_game.closeRegistration();
}

void Pigs::oddsClicked()
{
    m_Command8->setEnabled(true);
}

// Swaps the odds for gameplay and the roll figures, then starts the game. The left panel inherits
// its place from the odds panel, as that one did from registration.
void Pigs::Command8()
{
    m_hgtmainfrm->move(m_OddsSet->pos());
    m_hgtmainfrm->show();
    m_OddsSet->hide();
    moveTo(m_RollStats, m_rightSlot);
    m_OddsSet2->hide();
    m_RollStats->show();
    m_game.startGame();
}

// Opens the choice of topics. "Players / DPs" goes too, because its panel would use the same area.
void Pigs::showhelp()
{
    moveTo(m_HelpFrm, m_informationArea);
    m_HelpFrm->show();
    m_showhelp->hide();
    m_showextra->hide();
}

// Shows the text of one topic in place of the tabs. The index travels as text through
// m_stepnumber: tab 3 stores "3", and Command2() turns it back into 3 and shows kHelp[3].
void Pigs::helptab(qint16 index)
{
    m_stepnumber = QString::number(index);
    Command2();
    m_HelpCaption->show();
    m_hidehelp->show();
    m_HelpFrm->hide();
}

void Pigs::Command2()
{
    const qint64 index = NumberText::floorOf(m_stepnumber);
    // An index outside the table leaves the previous text standing instead of reading past its
    // end.
    if (index >= 0 && index < qint64(ConsoleTexts::kHelp.size()))
        m_HelpCaption->setText(ConsoleTexts::kHelp[std::size_t(index)].toString());
}

void Pigs::hidehelp()
{
    m_HelpCaption->hide();
    m_hidehelp->hide();
    m_showhelp->show();
    m_showextra->show();
}

// The way out of the tabs without choosing a topic. hidehelp() is the one for an open text; both
// bring back the same two buttons.
void Pigs::hideshortcut()
{
    m_HelpFrm->hide();
    m_showhelp->show();
    m_showextra->show();
}

// Show and move happen within one event, so the panel is not painted at its old place in between.
void Pigs::showextra()
{
    m_extras->show();
    moveTo(m_extras, m_informationArea);
    m_showhelp->hide();
    m_showextra->hide();
    m_hideextra->show();
}

void Pigs::hideextra()
{
    m_hideextra->hide();
    m_extras->hide();
    m_showextra->show();
    m_showhelp->show();
}

// The list is filled before the panel appears. Help or players may stay open underneath: the fixes
// panel and its "Hide." cover them, and hidefix() uncovers them unchanged.
void Pigs::showfix()
{
    m_rosterTools.fillFixlist();
    m_fixfrm->show();
    m_showfix->hide();
    m_hidefix->show();
}

void Pigs::hidefix()
{
    m_fixfrm->hide();
    m_hidefix->hide();
    m_showfix->show();
}

// The host gets the number of steps and the label the seconds.
void Pigs::HScroll1(int value)
{
    m_host.setDelaySetting(value);
    // Fifteen digits hide the binary rounding: 3 × 0.2 is slightly more than 0.6 but shows as 0.6,
    // with the decimal sign of the default locale.
    m_Label6->setText(QLocale().toString(value * 0.2, 'g', 15));
}
