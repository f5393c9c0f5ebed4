// The host console window driven by clicks: its stages, its places, the
// odds, the help, the information area and the delay slider.
#include "consoleworld.h"

#include "console/consolelayout.h"
#include "console/consolestyle.h"
#include "console/twipscale.h"
#include "game/gametexts.h"
#include "game/plainwords.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <QStyleOptionGroupBox>
#include <QTest>

namespace {

// Every control whose showing or hiding the stages and panels decide.
const QStringList kToggled = {
    "START",      "frame2anchor", "PigOne",      "PigTwo",  "infotag", "showfix", "showextra", "showhelp",
    "hidehelp",   "hideextra",    "hidefix",     "Frame1",  "regfrm",  "regfrm2", "OddsSet",   "OddsSet2",
    "hgtmainfrm", "RollStats",    "HelpCaption", "HelpFrm", "extras",  "fixfrm",
};

// On show at every stage and beside any open panel, so the test rows name just what changes.
// frame2anchor counts although a right-slot panel may cover it: isVisible() says nothing of what
// lies on top.
const QStringList kAlwaysShown = {"frame2anchor", "PigOne", "PigTwo", "infotag", "Frame1"};

// The names in the order of kToggled, as ConsoleWorld::shown() gives them.
QStringList toggledOrder(const QStringList &names)
{
    // Walking kToggled instead of the names lets a row list its controls in any order: showhelp,
    // START comes out as START, showhelp. A name that kToggled lacks drops out, so a control must
    // stand there before a row can expect it.
    QStringList ordered;
    for (const QString &name : kToggled) {
        if (names.contains(name))
            ordered.append(name);
    }
    return ordered;
}

// The same clicks as toGameplay() with easy odds, kept as a list so that rows can append to it.
// The order matters: Command7 is disabled until REGSbutton has scanned and Command8 until odds are
// picked, and a disabled button swallows its click.
const QStringList kToGameplay = {"START", "REGSbutton", "Command7", "easy", "Command8"};

// What a group box tells its style when it paints.
QStyleOptionGroupBox groupBoxOption(const QGroupBox *box)
{
    // QGroupBox fills this option in a protected method, so it is rebuilt here. It has to agree
    // with what the box itself passes when it paints, because the style derives the places of
    // frame and caption from it.
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame;
    if (!box->title().isEmpty())
        option.subControls |= QStyle::SC_GroupBoxLabel;
    if (box->isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (box->isFlat())
        option.features |= QStyleOptionFrame::Flat;
    return option;
}

// Writes a rectangle as position and size for the failure messages: x 8, y 17, width 100 and
// height 50 give "(8,17 100x50)".
QString describe(const QRect &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

// Each test function builds a ConsoleWorld of its own, so clicks, registrations and sends do not
// carry over; the application style and the default locale are what they share. A slot ending in
// _data fills the table whose rows Qt Test hands one by one to the slot of the same name.
class TestConsoleWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void window();
    void stages_data();
    void stages();
    void continueButtonsWaitForTheirCondition();
    void geometry_data();
    void geometry();
    void layoutNamesEachControlOnce();
    void noControlCrossesAFrameLine();
    void pigButtonsShowTheThrow();
    void odds_data();
    void odds();
    void helpTabs_data();
    void helpTabs();
    void informationArea_data();
    void informationArea();
    void fixesLieAbovePlayers();
    void anchorNeverShows();
    void slider_data();
    void slider();
    void alertAmountComesFromTheTextBox();
    void questionsAnsweredAsTheyCome_data();
    void questionsAnsweredAsTheyCome();
};

// Qt Test calls this once, before the first test function, so the style is in place before any
// window is built. The application takes ownership of the style object.
void TestConsoleWindow::initTestCase()
{
    // The program's own look, whose frames the layout was made for.
    QApplication::setStyle(new ConsoleStyle);
    // The delay label writes its seconds in the default locale, so without a fixed one the
    // expected "0.2" would depend on the machine. slider() changes the default for a while and
    // then sets this one again.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestConsoleWindow::window()
{
    ConsoleWorld w;
    QCOMPARE(w.window.windowTitle(), "HGT Hoster 1.3");
    const TwipScale scale(w.window);
    // A twip is 1/1440 inch, so the window is 4 inches high and a little over 3 wide. TwipScale
    // turns that into pixels, which keeps the test free of a fixed screen resolution.
    QCOMPARE(w.window.size(), scale.size(4425, 5760));
    // Equal minimum and maximum sizes are what keep the host from resizing the window; together
    // with the missing maximize button the layout stays at its one size.
    QCOMPARE(w.window.minimumSize(), w.window.maximumSize());
    const Qt::WindowFlags flags = w.window.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));

    const QFont font = w.window.font();
    QCOMPARE(font.pointSizeF(), 8.25);
    QCOMPARE(font.styleHint(), QFont::SansSerif);
    QVERIFY(w.find<QLabel>("infotag")->font().underline());
    QVERIFY(!w.find<QLabel>("Label6")->font().underline());

    // The mask drops the vertical flags, so these checks speak for left and right alone.
    QCOMPARE(w.find<QLabel>("Label6")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(w.find<QLabel>("Label7")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    for (const char *right : {"playername", "Label1", "Label2"})
        QCOMPARE(w.find<QLabel>(right)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    for (const char *left : {"Label4", "RollTotal", "Saved", "Label8"})
        QCOMPARE(w.find<QLabel>(left)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QVERIFY(w.find<QLabel>("Label8")->wordWrap());
    QVERIFY(w.find<QLabel>("HelpCaption")->wordWrap());

    w.window.setLinkStatus("link down");
    // Just the two ends of the title are checked, which leaves the text between them free. An
    // empty status has to bring back the bare title, with no separator left over.
    QVERIFY(w.window.windowTitle().startsWith("HGT Hoster 1.3"));
    QVERIFY(w.window.windowTitle().endsWith("link down"));
    w.window.setLinkStatus({});
    QCOMPARE(w.window.windowTitle(), "HGT Hoster 1.3");
}

// The clicks start from a fresh window. The shown column is the complete set expected out of
// kToggled, and said is an announcement without its "SAY " prefix, left empty where none is looked
// for.
void TestConsoleWindow::stages_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("said");

    QTest::newRow("start") << QStringList{} << (kAlwaysShown + QStringList{"START", "showextra", "showhelp"})
                           << QString();
    QTest::newRow("registration") << QStringList{"START"}
                                  << (kAlwaysShown + QStringList{"showextra", "showhelp", "regfrm", "regfrm2"})
                                  << QString();
    QTest::newRow("odds") << QStringList{"START", "REGSbutton", "Command7"}
                          << (kAlwaysShown + QStringList{"showextra", "showhelp", "OddsSet", "OddsSet2"})
                          << "Registrations are closed!";
    QTest::newRow("gameplay") << kToGameplay
                              << (kAlwaysShown + QStringList{"showextra", "showhelp", "hgtmainfrm", "RollStats"})
                              << "Easy Odds Mode has been chosen.";
    // The press of PIGS is what brings "showfix"; the row before this one has the same panels
    // without it.
    QTest::newRow("gameplay, PIGS pressed")
        << (kToGameplay + QStringList{"PIGSbutton"})
        << (kAlwaysShown + QStringList{"showfix", "showextra", "showhelp", "hgtmainfrm", "RollStats"})
        << "Easy Odds Mode has been chosen.";
}

// The ESP stands in the chat text before the first click, so a REGSbutton scan among the clicks
// finds one player.
void TestConsoleWindow::stages()
{
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, shown);
    QFETCH(QString, said);

    ConsoleWorld w;
    w.registerPlayers({"Truffle"});
    QVERIFY(w.clickAll(clicks));
    // The whole list is compared, so a panel that failed to hide breaks the test just as one that
    // failed to appear does.
    QCOMPARE(w.shown(kToggled), toggledOrder(shown));
    if (!said.isEmpty())
        QVERIFY(w.sends().contains("SAY " + said));
    // The players tools work at every stage.
    QVERIFY(w.click("showextra"));
    // Empties the record, so that the first entry below is the heading of the player list and not
    // an announcement from the stages.
    w.forgetSends();
    QVERIFY(w.click("Command3"));
    // Registration takes effect with the scan, not with the ESP: until REGSbutton is clicked the
    // count is 0 although the line is in the chat. value(0) gives an empty string for an empty
    // list, so a missing send fails the comparison and does not crash.
    QCOMPARE(w.sends().value(0),
             clicks.contains("REGSbutton") ? "SAY - 1 Players are registered: -" : "SAY - 0 Players are registered: -");
}

void TestConsoleWindow::continueButtonsWaitForTheirCondition()
{
    ConsoleWorld w;
    w.registerPlayers({"Truffle"});
    QVERIFY(w.toRegistration());
    QVERIFY(!w.find("Command7")->isEnabled());
    // click() returns true for a disabled control too, so this line proves nothing by itself. The
    // panel still on show and the empty record after it are the real check.
    QVERIFY(w.click("Command7"));
    QVERIFY(w.find("regfrm")->isVisible());
    QVERIFY(!w.find("OddsSet")->isVisible());
    QVERIFY(w.sends().isEmpty());

    QVERIFY(w.click("REGSbutton"));
    QVERIFY(w.find("Command7")->isEnabled());
    // Every scan enables it again, one that finds nobody too.
    w.link.setChatText(QByteArray());
    QVERIFY(w.click("REGSbutton"));
    QVERIFY(w.find("Command7")->isEnabled());

    QVERIFY(w.click("Command7"));
    QVERIFY(w.find("OddsSet")->isVisible());
    QVERIFY(!w.find("Command8")->isEnabled());
    QVERIFY(!w.find<QAbstractButton>("normal")->isChecked());
    QVERIFY(!w.find<QAbstractButton>("easy")->isChecked());
    // Closing the registrations was announced on the way here; without this the check for no sends
    // after the disabled Command8 would fail.
    w.forgetSends();
    QVERIFY(w.click("Command8"));
    QVERIFY(w.find("OddsSet")->isVisible());
    QVERIFY(!w.find("hgtmainfrm")->isVisible());
    QVERIFY(w.sends().isEmpty());

    // Neither option is checked in advance, so the host has to choose; either choice is meant to
    // open the way, and this one takes normal.
    QVERIFY(w.click("normal"));
    QVERIFY(w.find("Command8")->isEnabled());
    QVERIFY(w.click("Command8"));
    QVERIFY(w.find("hgtmainfrm")->isVisible());
}

// Places are in twips and count from the corner of the control's parent, which is why REGSbutton
// stands at 120, 240 inside regfrm while regfrm itself stands at 120, 120 of the window.
void TestConsoleWindow::geometry_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");

    // The name serves both as the row's label and as the object name to look up. The QRect merely
    // carries four twip numbers: left, top, width and height. A row without clicks has its place
    // checked but not whether it is on show.
    auto row = [](const char *name, QRect twips, QStringList clicks = {}) {
        QTest::newRow(name) << clicks << QString::fromLatin1(name) << twips;
    };
    // The window itself and what stays where it is.
    row("START", {120, 120, 4215, 975});
    row("frame2anchor", {2040, 120, 255, 255});
    row("PigOne", {120, 1200, 2055, 1815});
    row("PigTwo", {2280, 1200, 2055, 1815});
    row("infotag", {120, 3120, 1455, 255});
    row("showextra", {2280, 3120, 1335, 375});
    row("showhelp", {3720, 3120, 615, 375});
    row("Frame1", {120, 5040, 4215, 615});
    row("Label6", {240, 240, 375, 255});
    row("Label7", {720, 240, 855, 255});
    row("HScroll1", {1680, 240, 2415, 255});
    // The pig buttons, indexed by position code.
    row("Option1_0", {240, 240, 1335, 255});
    // The suffix is the position code and not the order down the box: code 5 comes second, at 480,
    // and codes 1 to 4 follow from 720 to 1440 in steps of 240.
    row("Option1_5", {240, 480, 1455, 255});
    row("Option1_1", {240, 720, 1455, 255});
    row("Option1_2", {240, 960, 1455, 255});
    row("Option1_3", {240, 1200, 1335, 255});
    row("Option1_4", {240, 1440, 1455, 255});
    row("Option2_0", {240, 240, 1335, 255});
    row("Option2_5", {240, 480, 1455, 255});
    row("Option2_1", {240, 720, 1455, 255});
    row("Option2_2", {240, 960, 1335, 255});
    row("Option2_3", {240, 1200, 1335, 255});
    row("Option2_4", {240, 1440, 1335, 255});
    // The stage panels in their slots, and what they hold.
    row("regfrm", {120, 120, 1815, 1095}, {"START"});
    row("REGSbutton", {120, 240, 1575, 735});
    row("regfrm2", {2040, 120, 2295, 1095}, {"START"});
    row("Label8", {120, 120, 2055, 495});
    row("Command7", {120, 600, 2055, 375});
    row("OddsSet", {120, 120, 1815, 1095}, {"START", "REGSbutton", "Command7"});
    row("normal", {120, 240, 1335, 375});
    row("easy", {120, 600, 1335, 375});
    row("OddsSet2", {2040, 120, 2295, 1095}, {"START", "REGSbutton", "Command7"});
    row("Label9", {120, 240, 2055, 255});
    row("Command8", {120, 600, 2055, 375});
    row("hgtmainfrm", {120, 120, 1815, 1095}, kToGameplay);
    row("PIGSbutton", {120, 240, 1575, 735});
    row("RollStats", {2040, 120, 2295, 1095}, kToGameplay);
    row("playername", {120, 240, 1095, 255});
    row("Label4", {1320, 240, 855, 255});
    row("Label1", {120, 480, 1095, 255});
    row("RollTotal", {1320, 480, 855, 255});
    row("Label2", {120, 720, 1095, 255});
    row("Saved", {1320, 720, 855, 255});
    row("showfix", {1440, 3120, 735, 375}, kToGameplay + QStringList{"PIGSbutton"});
    // The information area.
    row("HelpFrm", {120, 3600, 4215, 1215}, {"showhelp"});
    row("helptab_0", {120, 240, 1935, 255});
    row("helptab_1", {120, 480, 1935, 255});
    row("helptab_2", {120, 720, 1935, 255});
    row("helptab_3", {2160, 240, 1935, 255});
    row("helptab_4", {2160, 480, 1935, 255});
    // Flush with the panel's bottom right corner: 3600 + 615 is 4215 and 840 + 375 is 1215, the
    // width and height of HelpFrm. noControlCrossesAFrameLine() makes its one exception for this
    // button.
    row("hideshortcut", {3600, 840, 615, 375});
    // HelpFrm, HelpCaption, extras and fixfrm share the corner 120, 3600, and the three hide
    // buttons share the place of showhelp. Equal places do not tell which one lies in front;
    // fixesLieAbovePlayers() looks at that for the fixes and the players.
    row("HelpCaption", {120, 3600, 4215, 1095}, {"showhelp", "helptab_3"});
    row("hidehelp", {3720, 3120, 615, 375}, {"showhelp", "helptab_3"});
    row("extras", {120, 3600, 4215, 1215}, {"showextra"});
    row("hideextra", {3720, 3120, 615, 375}, {"showextra"});
    row("plyrlist", {0, 0, 2295, 840});
    row("Frame2", {2400, 120, 1695, 615});
    row("ALERTset", {120, 240, 1455, 285});
    row("Command3", {0, 840, 1095, 375});
    row("scores", {1320, 840, 975, 375});
    row("DPdraw", {2400, 840, 975, 375});
    row("DPlist", {3480, 840, 735, 375});
    row("fixfrm", {120, 3600, 4215, 1335}, kToGameplay + QStringList{"PIGSbutton", "showfix"});
    row("hidefix", {3720, 3120, 615, 375}, kToGameplay + QStringList{"PIGSbutton", "showfix"});
    row("Label3", {120, 240, 1575, 255});
    row("fixlist", {120, 480, 1695, 645});
    row("Skip", {1920, 120, 2175, 375});
    row("Remove", {1920, 480, 2175, 375});
    row("Resend", {1920, 840, 2175, 375});
}

void TestConsoleWindow::geometry()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, name);
    QFETCH(QRect, twips);

    ConsoleWorld w;
    QVERIFY(w.clickAll(clicks));
    QWidget *control = w.find(name);
    QVERIFY(control);
    const TwipScale scale(w.window);
    // The expected rectangle goes through the window's own scale, so both sides are rounded alike.
    // Compare against scaled twips, not against pixel numbers.
    QCOMPARE(control->geometry(), scale.rect(twips.x(), twips.y(), twips.width(), twips.height()));
    // Rows without clicks include controls inside panels that are hidden at the start, such as
    // REGSbutton, so being on show is demanded just where clicks led to it.
    if (!clicks.isEmpty())
        QVERIFY(control->isVisible());
}

void TestConsoleWindow::layoutNamesEachControlOnce()
{
    ConsoleWorld w;
    for (const ConsoleLayout::Control &c : ConsoleLayout::controls()) {
        const QString name = QString::fromLatin1(c.name);
        // findChildren() searches the whole tree, hidden panels included. Exactly one hit rules
        // out a missing control and also a doubled name, with which find() could return the wrong
        // widget.
        QCOMPARE(w.window.findChildren<QWidget *>(name).size(), 1);
        // A layout entry without a parent name belongs to the window itself.
        QWidget *parent = c.parent ? w.find(QString::fromLatin1(c.parent)) : &w.window;
        QCOMPARE(w.find(name)->parentWidget(), parent);
    }
}

// Asks the style where each group box has its frame and caption, checks on a picture that the line
// is really drawn there, and then holds every direct child against these rectangles. Hidden panels
// are covered as well, since neither the search nor the geometry depends on being on show.
void TestConsoleWindow::noControlCrossesAFrameLine()
{
    ConsoleWorld w;
    const QList<QGroupBox *> boxes = w.window.findChildren<QGroupBox *>();
    // Guards the loop: with fewer boxes found it would pass without having looked at all of them.
    // A new group box in the layout needs this number raised.
    QCOMPARE(boxes.size(), 12);
    for (const QGroupBox *box : boxes) {
        const QString name = box->objectName();
        const QStyleOptionGroupBox option = groupBoxOption(box);
        QStyle *style = box->style();
        const QRect frame = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, box);
        const QRect caption = box->title().isEmpty()
            ? QRect()
            : style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);

        // The style draws its line where it says: on the frame's edges, and
        // not just above the top one.
        QImage drawn(box->size(), QImage::Format_ARGB32);
        // With the palette's window colour underneath, a pixel that differs from it must have been
        // drawn by the style. The render flags leave out the children, which could otherwise be
        // taken for the line.
        const QColor background = box->palette().window().color();
        drawn.fill(background);
        const_cast<QGroupBox *>(box)->render(&drawn, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        // The top line is probed three pixels in from its right end, clear of the corner pixel;
        // the other three sides are probed at their middle.
        const int mid = frame.center().y();
        for (const QPoint &p : {QPoint(frame.right() - 3, frame.top()), QPoint(frame.left(), mid),
                                QPoint(frame.right(), mid), QPoint(frame.center().x(), frame.bottom())})
            QVERIFY2(drawn.pixelColor(p) != background, qPrintable(name + u": no line at " % describe(QRect(p, p))));
        // A style may draw its line higher than the rectangle it reports. The checks on the
        // children below rest on that rectangle, so the pixel just above it has to be bare.
        QVERIFY2(drawn.pixelColor(frame.right() - 3, frame.top() - 1) == background,
                 qPrintable(name + u": the line lies above " % describe(frame)));
        // An untitled box has a null caption rectangle, which is not valid and intersects nothing,
        // so this check is skipped and the caption check on the children passes.
        if (caption.isValid()) {
            QVERIFY2(
                caption.top() < frame.top() && frame.top() < caption.bottom(),
                qPrintable(name + u": the caption " % describe(caption) % u" is off the line of " % describe(frame)));
        }

        // One pixel less on each side leaves the area within the line: a frame at 0, 8 of 100x50
        // gives 1, 9 of 98x48. A child passes when it lies wholly in there or wholly outside the
        // frame.
        const QRect inside = frame.adjusted(1, 1, -1, -1);
        // Direct children alone, because their geometry counts from this box's corner, as frame
        // and caption do. Deeper ones are held against their own box.
        for (const QWidget *child : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            const QRect at = child->geometry();
            const QString what = name % u"/" % child->objectName() % u" " % describe(at);
            // The design sets the help tabs' "Hide." into the panel's
            // bottom right corner, over the frame's bottom and right lines;
            // it still stays below the top line.
            const bool inTheCorner = child->objectName() == u"hideshortcut"
                && at.bottomRight() == box->rect().bottomRight() && at.top() > frame.top();
            QVERIFY2(inside.contains(at) || !frame.intersects(at) || inTheCorner,
                     qPrintable(what % u" crosses the frame " % describe(frame)));
            QVERIFY2(!caption.intersects(at), qPrintable(what % u" covers the caption " % describe(caption)));
        }
    }
}

// The button ids are the position codes, so a throw prepared as 3 and 1 must check id 3 in the
// first group and id 1 in the second.
void TestConsoleWindow::pigButtonsShowTheThrow()
{
    ConsoleWorld w;
    w.registerPlayers({"Truffle"});
    QVERIFY(w.toGameplay());
    auto *one = w.find<QButtonGroup>("Option1");
    auto *two = w.find<QButtonGroup>("Option2");
    QVERIFY(one && two);
    QVERIFY(one->exclusive() && two->exclusive());
    // A checkedId() of -1 means that no button is checked: entering the game must not already show
    // a throw.
    QCOMPARE(one->checkedId(), -1);
    QCOMPARE(two->checkedId(), -1);

    w.espToHost("Truffle", GameTexts::kRollTag);
    // The throw has to be queued before the press that uses it. It is worth 15, which shows in
    // RollTotal, while Saved stays 0 because nothing has been passed yet.
    w.random.appendEasyThrow(3, 1); // Snout and Back
    QVERIFY(w.click("PIGSbutton"));
    QCOMPARE(one->checkedId(), 3);
    QCOMPARE(two->checkedId(), 1);
    QCOMPARE(w.find<QLabel>("playername")->text(), "Truffle");
    QCOMPARE(w.find<QLabel>("RollTotal")->text(), "15");
    QCOMPARE(w.find<QLabel>("Saved")->text(), "0");

    // A total of 15 is on show at this point, so the 0 below proves that the Pig Out wiped it. The
    // groups must also move on, from 3 to 5 and from 1 to 0.
    w.random.appendEasyThrow(5, 0); // Other Side and Side: a Pig Out
    QVERIFY(w.click("PIGSbutton"));
    QCOMPARE(one->checkedId(), 5);
    QCOMPARE(two->checkedId(), 0);
    QCOMPARE(one->checkedButton()->text(), "Other Side");
    QCOMPARE(w.find<QLabel>("RollTotal")->text(), "0");
}

// The options are clicked in the order given and the last one counts; the two rows with two clicks
// cover a change of mind in each direction.
void TestConsoleWindow::odds_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("announcement");

    QTest::newRow("normal") << QStringList{"normal"} << "normal"
                            << "Normal Odds Mode has been chosen.";
    QTest::newRow("easy") << QStringList{"easy"} << "easy"
                          << "Easy Odds Mode has been chosen.";
    QTest::newRow("easy, then normal") << QStringList{"easy", "normal"} << "normal"
                                       << "Normal Odds Mode has been chosen.";
    QTest::newRow("normal, then easy") << QStringList{"normal", "easy"} << "easy"
                                       << "Easy Odds Mode has been chosen.";
}

void TestConsoleWindow::odds()
{
    QFETCH(QStringList, options);
    QFETCH(QString, selected);
    QFETCH(QString, announcement);

    ConsoleWorld w;
    w.registerPlayers({"Truffle", "Hamlet"});
    QVERIFY(w.toOdds());
    QCOMPARE(w.find<QAbstractButton>("normal")->text(), "Normal Odds ");
    QCOMPARE(w.find<QAbstractButton>("easy")->text(), "Easy Odds");
    QVERIFY(w.clickAll(options));
    QVERIFY(w.find<QAbstractButton>(selected)->isChecked());
    // The two states add up to 1 when exactly one button is checked, so picking one must have
    // cleared the other.
    QCOMPARE(int(w.find<QAbstractButton>("normal")->isChecked()) + int(w.find<QAbstractButton>("easy")->isChecked()),
             1);
    // The choice reaches the game state with the click on the option, before Command8 confirms and
    // announces it.
    QCOMPARE(w.window.snapshot().odds, selected == "easy" ? GameState::Odds::Easy : GameState::Odds::Normal);
    // toOdds() has already sent the closing of the registrations; with that cleared, the next
    // comparison can demand exactly two lines in order.
    w.forgetSends();
    QVERIFY(w.click("Command8"));
    // The marker names Hamlet although Truffle's ESP came first, so the roster does not keep the
    // order of registration.
    QCOMPARE(w.sends(), QStringList({"SAY " + announcement, "SAY " + Game::markerLine(1, "Hamlet")}));
    QVERIFY(!w.find("OddsSet")->isVisible());
}

// Captions and texts are compared character by character, spacing included, such as the two blanks
// before "8%" in the normal odds.
void TestConsoleWindow::helpTabs_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");

    QTest::newRow("0") << 0 << "Help: REGS button"
                       << "REGS: Call/Get Regs to create the player list. Make sure everyone that wants to play gets "
                          "registered before the game starts, as there is no late registration allowed.";
    QTest::newRow("1") << 1 << "Help: Normal Odds"
                       << "Normal Odds Mode: Side: 35%, Other Side: 30%, Razorback: 22%, Trotter:  8%, Snouter: 3%, "
                          "Leaner: 2%";
    QTest::newRow("2") << 2 << "Help: Easy Odds"
                       << "Easy Odds Mode: Side 1:6, Other Side 1:6, Razorback 1:6, Trotter 1:6, Snouter 1:6, Leaner "
                          "1:6";
    QTest::newRow("3") << 3 << "Help:PIGS button"
                       << "PIGS button: Press this to move gameplay along. This button checks for ESPs and makes "
                          "public announcements.";
    QTest::newRow("4") << 4 << "Help: ALERT"
                       << "ALERT AMMOUNT: When a player's score reaches this number, an alert will be made. You can "
                          "use this to determine winners (In a typical game of Hogtumble, the winner is the first "
                          "person to 100 points.)";
}

void TestConsoleWindow::helpTabs()
{
    QFETCH(int, tab);
    QFETCH(QString, caption);
    QFETCH(QString, text);

    ConsoleWorld w;
    auto *help = w.find<QLabel>("HelpCaption");
    // The label holds this text until a tab has been picked.
    QCOMPARE(help->text(), "HELP Information.");
    QVERIFY(w.click("showhelp"));
    const QString tabName = "helptab_" + QString::number(tab);
    QCOMPARE(w.find<QAbstractButton>(tabName)->text(), caption);
    QVERIFY(w.click(tabName));
    QCOMPARE(help->text(), text);
    // Picking a tab swaps HelpFrm for HelpCaption, and showextra stays hidden as long as the text
    // is open.
    QCOMPARE(w.shown(kToggled), toggledOrder(kAlwaysShown + QStringList{"START", "hidehelp", "HelpCaption"}));
    // Help is for the host's eyes: reading it must put nothing into the room.
    QVERIFY(w.sends().isEmpty());

    // Hiding the text leads straight back to the idle area, not to the tabs it was opened from.
    QVERIFY(w.click("hidehelp"));
    QCOMPARE(w.shown(kToggled), toggledOrder(kAlwaysShown + QStringList{"START", "showextra", "showhelp"}));
}

// The shown column lists what comes on top of the permanent controls and START, which
// informationArea() adds to each row.
void TestConsoleWindow::informationArea_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("shown");

    const QStringList idle = {"showextra", "showhelp"};
    QTest::newRow("idle") << QStringList{} << idle;
    QTest::newRow("help tabs") << QStringList{"showhelp"} << QStringList{"HelpFrm"};
    QTest::newRow("help tabs, hidden") << QStringList{"showhelp", "hideshortcut"} << idle;
    QTest::newRow("help text") << QStringList{"showhelp", "helptab_1"} << QStringList{"hidehelp", "HelpCaption"};
    QTest::newRow("help text, hidden") << QStringList{"showhelp", "helptab_1", "hidehelp"} << idle;
    // Opening the help again starts at the tabs; the text read last does not come back.
    QTest::newRow("help text, then tabs again")
        << QStringList{"showhelp", "helptab_1", "hidehelp", "showhelp"} << QStringList{"HelpFrm"};
    QTest::newRow("players") << QStringList{"showextra"} << QStringList{"hideextra", "extras"};
    QTest::newRow("players, hidden") << QStringList{"showextra", "hideextra"} << idle;
    // The players panel has to be closed first: showhelp is off show while it is open, so
    // clickAll() would stop there.
    QTest::newRow("players, then help") << QStringList{"showextra", "hideextra", "showhelp"} << QStringList{"HelpFrm"};
}

void TestConsoleWindow::informationArea()
{
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, shown);

    ConsoleWorld w;
    QVERIFY(w.clickAll(clicks));
    // START belongs to every row because none of the clicks leaves the first stage.
    QCOMPARE(w.shown(kToggled), toggledOrder(kAlwaysShown + QStringList{"START"} + shown));
    // "Help?" and "Players / DPs" come and go together.
    QCOMPARE(w.find("showhelp")->isVisible(), w.find("showextra")->isVisible());
}

void TestConsoleWindow::fixesLieAbovePlayers()
{
    ConsoleWorld w;
    w.registerPlayers({"Truffle"});
    QVERIFY(w.toGameplay());
    // showfix comes on show with a press of PIGS, so the panel could not be opened without this
    // one.
    QVERIFY(w.click("PIGSbutton"));
    // A spot where the fixes panel is bare and the players list, under it,
    // is not: between the fixes list and the fixes buttons.
    const QPoint bare = TwipScale(w.window).point(120 + 1860, 3600 + 360);
    // The spot is 1860 twips into both panels: the fixes list ends at 120 + 1695 = 1815 and its
    // buttons begin at 1920, while the players list reaches from 0 to 2295. Grabbing the whole
    // window gives the colour of whatever lies in front there.
    auto colourAt = [&] { return w.window.grab().toImage().pixelColor(bare); };
    QVERIFY(w.click("showfix"));
    const QColor fixesAlone = colourAt();
    QVERIFY(w.click("hidefix"));

    QVERIFY(w.click("showextra"));
    const QColor playersAlone = colourAt();
    // Without this difference the colour comparisons below would pass whichever panel lay on top.
    QVERIFY(playersAlone != fixesAlone);
    QVERIFY(w.click("showfix"));
    QVERIFY(w.find("extras")->isVisible());
    QVERIFY(w.find("fixfrm")->isVisible());
    QCOMPARE(colourAt(), fixesAlone);
    QWidget *fixfrm = w.find("fixfrm");
    QWidget *top = w.window.childAt(bare);
    // childAt() may return the panel or something inside it, and either means that a mouse click
    // there reaches the fixes.
    QVERIFY(top == fixfrm || fixfrm->isAncestorOf(top));
    // hidefix and hideextra occupy the same place and both are on show now, so the stacking order
    // decides which one a click closes.
    const QPoint hideButton = w.find("hidefix")->geometry().center();
    QCOMPARE(w.window.childAt(hideButton), w.find("hidefix"));
    QVERIFY(!w.find("showfix")->isVisible());

    // PIGS brings "Fix" back while the panel is open.
    QVERIFY(w.click("PIGSbutton"));
    QVERIFY(w.find("showfix")->isVisible());
    QVERIFY(w.find("fixfrm")->isVisible());

    QVERIFY(w.click("hidefix"));
    QVERIFY(!w.find("fixfrm")->isVisible());
    QVERIFY(w.find("extras")->isVisible());
    QCOMPARE(colourAt(), playersAlone);
    // With the fixes gone the same spot belongs to hideextra again, so the next click closes the
    // players.
    QCOMPARE(w.window.childAt(hideButton), w.find("hideextra"));
}

void TestConsoleWindow::anchorNeverShows()
{
    // The anchor lies under the right-slot panels, which must hide it.
    ConsoleWorld w;
    const QRect anchor = w.find("frame2anchor")->geometry();
    // Images of different formats do not compare equal even when they look alike, so each grab is
    // brought to one format first.
    auto image = [](const QPixmap &p) { return p.toImage().convertToFormat(QImage::Format_ARGB32); };
    const QImage start = image(w.window.grab(anchor));
    QVERIFY(w.toRegistration());
    const QImage registration = image(w.window.grab(anchor));
    auto *regfrm2 = w.find("regfrm2");
    // Anchor and panel both stand at 2040, 120 of the window; mapFrom() turns the anchor's corner
    // into the panel's own coordinates. The panel grabbed alone cannot contain the anchor, so
    // equal pictures mean that nothing shows through.
    const QImage panelAlone = image(regfrm2->grab(QRect(regfrm2->mapFrom(&w.window, anchor.topLeft()), anchor.size())));
    QCOMPARE(registration, panelAlone);
    // Makes sure that the area changed at all since the start, when no panel covered it.
    QVERIFY(registration != start);
}

// The rows are named after the slider's value, which starts at 1, so 12 steps lead to 13. Each
// value is worth 200 ms: 13 makes 2600 ms, shown as 2.6.
void TestConsoleWindow::slider_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("wait");

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("1") << 0 << english << "0.2" << 200;
    QTest::newRow("3") << 2 << english << "0.6" << 600;
    QTest::newRow("5") << 4 << english << "1" << 1000;
    QTest::newRow("13") << 12 << english << "2.6" << 2600;
    QTest::newRow("25") << 24 << english << "5" << 5000;
    // Thirty clicks would lead to 31; the value has to stop at 25 and the wait at 5000 ms.
    QTest::newRow("25 is the top") << 30 << english << "5" << 5000;
    // The locale changes the decimal sign on the label and leaves the wait as it is.
    QTest::newRow("13, German") << 12 << QLocale(QLocale::German, QLocale::Germany) << "2,6" << 2600;
}

void TestConsoleWindow::slider()
{
    QFETCH(int, steps);
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(int, wait);

    // Set before the window is built, so that the very first text of the label is already written
    // in this locale.
    QLocale::setDefault(locale);
    ConsoleWorld w;
    auto *bar = w.find<QScrollBar>("HScroll1");
    auto *seconds = w.find<QLabel>("Label6");
    QCOMPARE(bar->minimum(), 1);
    QCOMPARE(bar->maximum(), 25);
    QCOMPARE(bar->value(), 1);
    QCOMPARE(seconds->text(), QLocale().toString(0.2));
    for (int i = 0; i < steps; ++i)
        QVERIFY(w.stepSliderRight());
    // Back to the common locale before the text is compared, so a mismatch there does not hand a
    // German locale to the tests that follow. The label keeps the text it was given.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(seconds->text(), text);

    QVERIFY(w.click("showextra"));
    QVERIFY(w.click("Command3"));
    // With nobody registered Command3 sends two lines, the heading and the end of the list, and
    // each one waits the full delay.
    QCOMPARE(w.waits, QList<int>({wait, wait}));
}

void TestConsoleWindow::alertAmountComesFromTheTextBox()
{
    ConsoleWorld w;
    w.registerPlayers({"Truffle"});
    QVERIFY(w.toGameplay());
    QVERIFY(w.click("showextra"));
    auto *amount = w.find<QLineEdit>("ALERTset");
    QCOMPARE(amount->text(), "100");
    // Emptied first, since keys typed into the box would otherwise join the "100" already in it.
    amount->clear();
    QTest::keyClicks(amount, "15");

    w.espToHost("Truffle", GameTexts::kRollTag);
    w.random.appendEasyThrow(3, 1); // 15 points
    QVERIFY(w.click("PIGSbutton"));
    // Passing is what moves the 15 points into the saved score. The amount is 15 as well, so this
    // checks that reaching it exactly is enough.
    w.espToHost("Truffle", GameTexts::kPassTag);
    // From here the record holds just what the second press sends, the one that must raise the
    // alert.
    w.forgetSends();
    QVERIFY(w.click("PIGSbutton"));
    QVERIFY(w.sends().contains("SAY ALERT: Truffle has saved the required ammount: 15"));
}

QTEST_MAIN(TestConsoleWindow)
void TestConsoleWindow::questionsAnsweredAsTheyCome_data()
{
    // An index into the walks of the test below, so the rows and that array have to stay in step.
    QTest::addColumn<int>("stage");
    QTest::newRow("before START") << 0;
    QTest::newRow("during registration") << 1;
    QTest::newRow("while the odds are chosen") << 2;
    QTest::newRow("during play") << 3;
}

// With plain words on, a question is answered a lag delay after it comes,
// at any stage, with no press of the host's.
void TestConsoleWindow::questionsAnsweredAsTheyCome()
{
    QFETCH(int, stage);
    ConsoleWorld w;
    w.window.game().setPlainWords(true);
    w.link.setOwnAvatar("Hoster");
    w.registerPlayers({"Truffle", "Hamlet"});
    // Each walk starts from a fresh window and reaches its stage by itself; the last one also
    // presses PIGS once, so that play is under way.
    const std::function<bool()> walks[] = {[] { return true; }, [&w] { return w.toRegistration(); },
                                           [&w] { return w.toOdds(); },
                                           [&w] { return w.toGameplay() && w.click("PIGSbutton"); }};
    QVERIFY(walks[stage]());
    // Clears the waits along with the sends, so both comparisons below see just the answer to the
    // question.
    w.forgetSends();
    w.link.receivePrivateMessage("Cy", "help");
    QCOMPARE(w.sends(), QStringList{"ESP Cy: " + PlainWords::helpText("Hoster")});
    // The slider still stands at 1, so one answer costs a single delay step.
    QCOMPARE(w.waits, QList<int>{ChatLink::kMsPerDelayStep});
    // Read once: the next press does not answer it again.
    if (stage == 3) {
        // Done for play alone, because PIGSbutton is not on show at the earlier stages and the
        // click would fail.
        w.forgetSends();
        QVERIFY(w.click("PIGSbutton"));
        QVERIFY(!w.sends().join(u'\n').contains(u"ESP Cy"));
    }
}

#include "tst_consolewindow.moc"
