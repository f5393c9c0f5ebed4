// The fixes panel and the players panel as the host uses them, by clicks.
#include "consoleworld.h"

#include "game/gametexts.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QRegularExpression>
#include <QTest>

namespace {

// The fixed part of the private line that confirms a registration; the tests append the player's
// name to it.
const QString kConfirmation = GameTexts::kConfirmation.toString();

// Moves the selection of the list as the host would, by one of "click ROW",
// "ctrl-click ROW", "key Down", "key Up" or "drag FROM TO".
bool select(QListView *list, const QString &step)
{
    // The word count is checked before the words are used, so a step with too few words falls
    // through to the warning instead of reading past the list.
    const QStringList words = step.split(u' ');
    QWidget *viewport = list->viewport();
    if (words.size() == 2 && words[0] == "click") {
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, entryCentre(list, words[1].toInt()));
    } else if (words.size() == 2 && words[0] == "ctrl-click") {
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, entryCentre(list, words[1].toInt()));
    } else if (words.size() == 2 && words[0] == "key") {
        // Key presses go to the list itself, which needs the focus, while mouse events go to its
        // viewport.
        list->setFocus();
        // Any key word other than "Down" is sent as Up.
        QTest::keyClick(list, words[1] == "Down" ? Qt::Key_Down : Qt::Key_Up);
    } else if (words.size() == 3 && words[0] == "drag") {
        const QPoint from = entryCentre(list, words[1].toInt());
        const QPoint to = entryCentre(list, words[2].toInt());
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
        // A stop halfway gives the list a move with the button held before the pointer reaches the
        // target, as in a real drag.
        QTest::mouseMove(viewport, (from + to) / 2);
        QTest::mouseMove(viewport, to);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
    } else {
        qWarning("no such step: %s", qPrintable(step));
        // Returning false lets the caller's QVERIFY fail on a mistyped step instead of going on
        // with the wrong selection.
        return false;
    }
    return true;
}

// Three players in the game, both panels open, the last player selected.
bool selectWilburToFix(ConsoleWorld &w)
{
    w.registerPlayers({"Hamlet", "Truffle", "Wilbur"});
    // The && chain stops at the first step that fails, and the caller sees false. Row 2 is Wilbur,
    // the last of the three names.
    return w.toGameplay() && w.clickAll({"PIGSbutton", "showextra", "showfix"}) && w.clickEntry("fixlist", 2);
}

// What the room and the players hear of one action with Bob in the game:
// Bob renames to Bob2 before the line at index renameAt goes out, and Mal
// takes the name Bob at once; -1 renames nobody.
QStringList heardOf(const QString &action, int renameAt)
{
    // The callback is handed over while w is still being constructed, so it reaches the world
    // through this pointer, which is set right afterwards.
    ConsoleWorld *world = nullptr;
    // Below zero means not counting yet: waits during the setup must neither rename anybody nor
    // move the index.
    int waits = -1;
    ConsoleWorld w([&](int) {
        // The count is compared before it is raised, so the first wait of the action is number 0,
        // the one before its first line. With renameAt 2 the renames come after two lines are out.
        // A renameAt of -1 never matches, as counting starts at 0.
        if (waits >= 0 && waits++ == renameAt) {
            // Bob has to leave the nick before Mal can take it, so these two renames keep this
            // order.
            world->link.fireRename("Bob", "Bob2");
            world->link.fireRename("Mal", "Bob");
        }
    });
    world = &w;
    w.registerPlayers({"Al", "Bob"});
    // Al has the first turn. For a roll or a pass of Bob's the turn is moved on by a Skip.
    const bool bobsTurn = action == "roll" || action == "pass";
    bool ok = w.toGameplay() && w.clickAll({"PIGSbutton", "showfix"});
    if (bobsTurn)
        ok = ok && w.click("Skip");
    // A pass needs a throw of Bob's before it, so one is played here as part of the setup, before
    // the lines are counted.
    if (action == "pass") {
        w.espToHost("Bob", GameTexts::kRollTag);
        w.random.appendEasyThrow(Back, Trotter);
        ok = ok && w.click("PIGSbutton");
    }
    // The request and a throw are made ready for all the actions, though just roll and pass press
    // PIGSbutton below.
    w.espToHost("Bob", action == "pass" ? GameTexts::kPassTag : GameTexts::kRollTag);
    w.random.appendEasyThrow(Back, Trotter);
    // "re" covers both removals and the re-register. The plain removal takes row 0, Al; the other
    // two take row 1, Bob.
    if (action.startsWith(u"re"))
        ok = ok && w.clickEntry("fixlist", action == "removal" ? 0 : 1);
    w.forgetSends();
    // Counting starts here, together with the emptied record, so that wait numbers and line
    // indexes of the action agree.
    waits = 0;
    // Both removals share the prefix "removal" and press Remove; what is left, re-register,
    // presses Resend.
    const QString click = action == "roll" || action == "pass" ? "PIGSbutton"
        : action == "skip"                                     ? "Skip"
        : action.startsWith(u"removal")                        ? "Remove"
                                                               : "Resend";
    ok = ok && w.click(click);
    // A step that failed is handed back as a line of text, which stands out in the comparison.
    if (!ok)
        return {QStringLiteral("could not play %1").arg(action)};
    return w.sends();
}

} // namespace

class TestFixesWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void playersPanelShowsTheRoster();
    void removeByClicks();
    void removeAndResend_data();
    void removeAndResend();
    void windowChangesAfterTheLines_data();
    void windowChangesAfterTheLines();
    void heldLinesFollowARename_data();
    void heldLinesFollowARename();
    void renameWhileThePanelIsOpen_data();
    void renameWhileThePanelIsOpen();
    void reopenedPanelHasNoSelection_data();
    void reopenedPanelHasNoSelection();
    void resendTwiceNeedsASecondClick();
    void fixesActOnTheShownSelection_data();
    void fixesActOnTheShownSelection();
    void doorPrizesDrawFromTheThrowsSource();
};

void TestFixesWindow::playersPanelShowsTheRoster()
{
    ConsoleWorld w;
    // Registered out of order on purpose. The panel sorts without regard to case, and between
    // Truffle and truffle the capital comes first, although truffle registered earlier.
    w.registerPlayers({"truffle", "Wilbur", "Hamlet", "Truffle"});
    QVERIFY(w.toRegistration());
    QVERIFY(w.click("REGSbutton"));
    QVERIFY(w.click("showextra"));
    QCOMPARE(entriesOf(w.find<QListView>("plyrlist")), QStringList({"Hamlet", "Truffle", "truffle", "Wilbur"}));
}

void TestFixesWindow::removeByClicks()
{
    ConsoleWorld w;
    w.registerPlayers({"Hamlet", "Truffle", "Wilbur"});
    QVERIFY(w.toGameplay());
    QVERIFY(w.click("PIGSbutton"));
    QVERIFY(w.click("showextra"));
    QVERIFY(w.click("showfix"));
    auto *fixlist = w.find<QListView>("fixlist");
    QCOMPARE(entriesOf(fixlist), QStringList({"Hamlet", "Truffle", "Wilbur"}));
    // Without a selected entry there is nobody to fix, so both buttons are off. Skip needs no
    // selection and stays on.
    QVERIFY(!w.find("Remove")->isEnabled());
    QVERIFY(!w.find("Resend")->isEnabled());
    QVERIFY(w.find("Skip")->isEnabled());

    QVERIFY(w.clickEntry("fixlist", 1));
    QVERIFY(w.find("Remove")->isEnabled());
    QVERIFY(w.find("Resend")->isEnabled());
    w.forgetSends();
    QVERIFY(w.click("Remove"));
    QCOMPARE(w.sends(), QStringList({"SAY Removing player Truffle"}));
    QCOMPARE(entriesOf(fixlist), QStringList({"Hamlet", "Wilbur"}));
    // No entry may be current after a removal. Wilbur has moved up into row 1, where Truffle was,
    // and a second press would otherwise hit the wrong player.
    QCOMPARE(fixlist->currentIndex().row(), -1);
    QCOMPARE(entriesOf(w.find<QListView>("plyrlist")), QStringList({"Hamlet", "Wilbur"}));
    QCOMPARE(w.window.game().state().totalPlayers, 2);
    QVERIFY(!w.find("Remove")->isEnabled());
    QVERIFY(!w.find("Resend")->isEnabled());

    // The last one, through the same panel: the console keeps going.
    QVERIFY(w.clickEntry("fixlist", 0));
    QVERIFY(w.click("Remove"));
    // Row 0 again: once Hamlet is gone Wilbur has moved up to it, and a new click is needed to
    // select him.
    QVERIFY(w.clickEntry("fixlist", 0));
    QVERIFY(w.click("Remove"));
    QVERIFY(fixlist->model()->rowCount() == 0);
    QCOMPARE(w.window.game().state().totalPlayers, 0);
    w.forgetSends();
    QVERIFY(w.click("Command3"));
    QCOMPARE(w.sends(), QStringList({"SAY - 0 Players are registered: -", "SAY --- End of List ---"}));
    // With nobody left, a throw and a skip have no player to act on; the presses must still come
    // back without bringing the console down.
    QVERIFY(w.click("PIGSbutton"));
    QVERIFY(w.click("Skip"));
}

void TestFixesWindow::removeAndResend_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("roster");

    // Hamlet has the turn, not Wilbur, so the removal is a single line with no marker for a next
    // player after it.
    QTest::newRow("Remove") << "Remove" << QStringList{"SAY Removing player Wilbur"}
                            << QStringList{"Hamlet", "Truffle"};
    // Two lines go to the room and the confirmation goes to Wilbur alone; the roster is left as it
    // was.
    QTest::newRow("Resend") << "Resend"
                            << QStringList{"SAY Fixing broken player card...", "SAY Register now for ×Hogtumble×",
                                           "ESP Wilbur: " + kConfirmation + "Wilbur"}
                            << QStringList{"Hamlet", "Truffle", "Wilbur"};
}

void TestFixesWindow::removeAndResend()
{
    QFETCH(QString, button);
    QFETCH(QStringList, said);
    QFETCH(QStringList, roster);

    ConsoleWorld w;
    w.registerPlayers({"Hamlet", "Truffle", "Wilbur"});
    QVERIFY(w.toGameplay());
    QVERIFY(w.click("PIGSbutton"));
    QVERIFY(w.click("showfix"));
    QVERIFY(w.clickEntry("fixlist", 2));
    w.forgetSends();
    QVERIFY(w.click(button));
    QCOMPARE(w.sends(), said);
    QCOMPARE(w.window.game().roster().plyrlist(), roster);
    // Resend switches the buttons off as well, even though its player stays in the list.
    QVERIFY(!w.find("Remove")->isEnabled());
    QVERIFY(!w.find("Resend")->isEnabled());
}

void TestFixesWindow::windowChangesAfterTheLines_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("seen");

    const QString all = "plyrlist=Hamlet,Truffle,Wilbur fixlist=Hamlet,Truffle,Wilbur";
    const QString left = "plyrlist=Hamlet,Truffle fixlist=Hamlet,Truffle";
    // What the window shows at each lag wait of the fix, the line after it
    // still to come, and once the fix has ended.
    QTest::newRow("Remove") << "Remove"
                            << QStringList{"0 " + all + " selected=2 Remove Resend", //
                                           "end " + left + " selected=-1"};
    // Resend says three lines, so there are three waits, with 0, 1 and 2 lines already out. The
    // window must look the same at each of them; at the end both buttons are off, while row 2
    // stays current, unlike after a removal.
    QTest::newRow("Resend") << "Resend"
                            << QStringList{"0 " + all + " selected=2 Remove Resend",
                                           "1 " + all + " selected=2 Remove Resend",
                                           "2 " + all + " selected=2 Remove Resend", //
                                           "end " + all + " selected=2"};
}

void TestFixesWindow::windowChangesAfterTheLines()
{
    QFETCH(QString, button);
    QFETCH(QStringList, seen);

    ConsoleWorld *world = nullptr;
    QStringList views;
    // Sums up both lists, the current row and the enabled fix buttons in one string, so that a
    // whole moment can be compared at once. It takes the pointer by reference because world is not
    // set yet.
    auto view = [&world](const QString &when) {
        ConsoleWorld &w = *world;
        QString v = when % u" plyrlist=" % entriesOf(w.find<QListView>("plyrlist")).join(u',') % u" fixlist="
            % entriesOf(w.find<QListView>("fixlist")).join(u',') % u" selected="
            % QString::number(w.find<QListView>("fixlist")->currentIndex().row());
        // A button that is off is simply left out of the string, so the "end" rows name neither.
        for (const char *name : {"Remove", "Resend"}) {
            if (w.find(QString::fromLatin1(name))->isEnabled())
                v += u' ' % QString::fromLatin1(name);
        }
        return v;
    };
    // Kept false until the panels are open: the setup has waits of its own, which must not be
    // recorded, and the lists can't be looked up before then.
    bool watching = false;
    ConsoleWorld w([&](int) {
        if (watching)
            views.append(view(QString::number(world->sends().size())));
    });
    world = &w;
    QVERIFY(selectWilburToFix(w));
    // Emptied before watching starts, because the number in front of each view is the count of
    // lines sent so far.
    w.forgetSends();
    watching = true;
    QVERIFY(w.click(button));
    // Taken after the click has returned, when the fix is through.
    views.append(view("end"));
    QCOMPARE(views, seen);
}

void TestFixesWindow::heldLinesFollowARename_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("renameAt");
    // Bob's roll line, card and marker; his "Saves", card and Al's marker;
    // a skip and a removal of Al that hand the turn to Bob; Bob's card
    // fixed; Bob removed.
    for (const char *action : {"roll", "pass", "skip", "removal", "re-register", "removal of Bob"}) {
        // The action is played once without a rename to find out how many lines it has, and each
        // line then gets a row of its own. An action that gains a line is covered without a change
        // here.
        const int lines = int(heardOf(QString::fromLatin1(action), -1).size());
        for (int at = 0; at < lines; ++at)
            QTest::addRow("%s, before line %d", action, at) << QString::fromLatin1(action) << at;
    }
}

// A rename while an action's lines wait their lag delay: every line said
// after it names the player as they are called now and goes to their new
// nick, and whoever took the old nick gets nothing.
void TestFixesWindow::heldLinesFollowARename()
{
    QFETCH(QString, action);
    QFETCH(int, renameAt);

    // The same action without a rename gives the lines to start from.
    const QStringList straight = heardOf(action, -1);
    // If Bob were not named at all, there would be nothing to replace and the comparison would
    // prove nothing.
    QVERIFY2(straight.join(u'\n').contains(u"Bob"), qPrintable(straight.join(u'\n')));
    QStringList expected = straight;
    // The word boundaries keep the pattern to the whole name, so a longer word that contains it is
    // left alone.
    static const QRegularExpression bob(QStringLiteral("\\bBob\\b"));
    for (qsizetype i = renameAt; i < expected.size(); ++i)
        expected[i].replace(bob, QStringLiteral("Bob2"));
    QCOMPARE(heardOf(action, renameAt), expected);
}

void TestFixesWindow::renameWhileThePanelIsOpen_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("roster");

    // The confirmation carries the new nick both as its address and in its text.
    QTest::newRow("Resend") << "Resend"
                            << QStringList{"SAY Fixing broken player card...", "SAY Register now for ×Hogtumble×",
                                           "ESP Wilbur2: " + kConfirmation + "Wilbur2"}
                            << QStringList{"Hamlet", "Truffle", "Wilbur2"};
    QTest::newRow("Remove") << "Remove" << QStringList{"SAY Removing player Wilbur2"}
                            << QStringList{"Hamlet", "Truffle"};
}

// The player renames between the host's click on the entry and the fix; an
// impostor takes the old name meanwhile.
void TestFixesWindow::renameWhileThePanelIsOpen()
{
    QFETCH(QString, button);
    QFETCH(QStringList, said);
    QFETCH(QStringList, roster);

    ConsoleWorld w;
    QVERIFY(selectWilburToFix(w));
    // Wilbur moves away first, which leaves the nick free. Mal is not in the game, so the second
    // rename must not add or change an entry.
    w.link.fireRename("Wilbur", "Wilbur2");
    w.link.fireRename("Mal", "Wilbur");
    const QStringList renamed{"Hamlet", "Truffle", "Wilbur2"};
    QCOMPARE(entriesOf(w.find<QListView>("fixlist")), renamed);
    QCOMPARE(entriesOf(w.find<QListView>("plyrlist")), renamed);
    // The renamed entry is still last in the list and must keep its selection, as the host has not
    // clicked again.
    QCOMPARE(w.find<QListView>("fixlist")->currentIndex().row(), 2);
    w.forgetSends();
    QVERIFY(w.click(button));
    QCOMPARE(w.sends(), said);
    QCOMPARE(entriesOf(w.find<QListView>("fixlist")), roster);
    QCOMPARE(entriesOf(w.find<QListView>("plyrlist")), roster);
}

void TestFixesWindow::reopenedPanelHasNoSelection_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Remove") << "Remove";
    QTest::newRow("Resend") << "Resend";
}

void TestFixesWindow::reopenedPanelHasNoSelection()
{
    QFETCH(QString, button);

    ConsoleWorld w;
    w.registerPlayers({"Hamlet", "Truffle", "Wilbur"});
    QVERIFY(w.toGameplay());
    QVERIFY(w.click("PIGSbutton"));
    QVERIFY(w.click("showfix"));
    QVERIFY(w.clickEntry("fixlist", 1));
    // Closing and reopening the panel fills the list anew, which drops the selection made above.
    QVERIFY(w.click("hidefix"));
    QVERIFY(w.click("showfix"));
    auto *fixlist = w.find<QListView>("fixlist");
    QCOMPARE(fixlist->currentIndex().row(), -1);
    // The current row and the selection are separate things in a Qt view, so each is checked.
    QVERIFY(fixlist->selectionModel()->selectedIndexes().isEmpty());
    // The refill takes the selection but leaves the buttons as they were.
    QVERIFY(w.find(button)->isEnabled());

    // A copy, so the comparisons below show what the press changed and not the live state against
    // itself.
    const GameState before = w.window.game().state();
    w.forgetSends();
    QVERIFY(w.click(button));
    // The button is on but no entry is selected: the press must reach neither the link nor the
    // game.
    QVERIFY(w.link.calls().isEmpty());
    QCOMPARE(w.window.game().roster().plyrlist(), QStringList({"Hamlet", "Truffle", "Wilbur"}));
    QCOMPARE(w.window.game().state().totalPlayers, before.totalPlayers);
    QCOMPARE(w.window.game().state().currentPlayer, before.currentPlayer);
    QCOMPARE(entriesOf(fixlist), QStringList({"Hamlet", "Truffle", "Wilbur"}));

    // A click on an entry still works afterwards.
    QVERIFY(w.clickEntry("fixlist", 0));
    QVERIFY(w.click(button));
    QVERIFY(!w.sends().isEmpty());
}

void TestFixesWindow::resendTwiceNeedsASecondClick()
{
    ConsoleWorld w;
    w.registerPlayers({"Hamlet", "Truffle"});
    QVERIFY(w.toGameplay());
    QVERIFY(w.click("PIGSbutton"));
    QVERIFY(w.click("showfix"));
    QVERIFY(w.clickEntry("fixlist", 1));
    w.forgetSends();
    QVERIFY(w.click("Resend"));
    QVERIFY(!w.find("Resend")->isEnabled());
    // The button is off, so this click has no effect, and the count below stays at the three lines
    // of the first press.
    QVERIFY(w.click("Resend"));
    QCOMPARE(w.sends().size(), 3);
    // The same entry, clicked again.
    QVERIFY(w.clickEntry("fixlist", 1));
    // Row 1 was still current after the first fix. The buttons must therefore come back on a click
    // itself, not just when the current row changes.
    QVERIFY(w.find("Resend")->isEnabled());
    QVERIFY(w.click("Resend"));
    const QStringList once = {"SAY Fixing broken player card...", "SAY Register now for ×Hogtumble×",
                              "ESP Truffle: " + kConfirmation + "Truffle"};
    // Exactly two sets of lines, with nothing from the press in between.
    QCOMPARE(w.sends(), once + once);
}

void TestFixesWindow::fixesActOnTheShownSelection_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("button");
    // The first lines said; a removal of the player whose turn it is goes on
    // with the next player's marker.
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("roster");
    QTest::addColumn<QList<qint64>>("scores");

    const QStringList everyone = {"Bacon", "Hamlet", "Porkchop"};
    // The scores after the opening moves of the test: Bacon has banked 15 and the other two have
    // nothing.
    const QList<qint64> scores = {15, 0, 0};
    const QStringList resendPorkchop = {"SAY Fixing broken player card...", "SAY Register now for ×Hogtumble×",
                                        "ESP Porkchop: " + kConfirmation + "Porkchop"};
    // The keys move the selection from row 0 to row 2. A fix that went by the last click would
    // remove Bacon instead of Porkchop.
    QTest::newRow("click, then arrows down")
        << QStringList{"click 0", "key Down", "key Down"} << "Remove" << QStringList{"SAY Removing player Porkchop"}
        << QStringList{"Bacon", "Hamlet"} << QList<qint64>{15, 0};
    // The rows go 0, 1, 2 and back to 1, which is Hamlet. He has the turn, so more lines follow
    // the one listed here.
    QTest::newRow("click, arrows down and up")
        << QStringList{"click 0", "key Down", "key Down", "key Up"} << "Remove"
        << QStringList{"SAY Removing player Hamlet"} << QStringList{"Bacon", "Porkchop"} << QList<qint64>{15, 0};
    // Focus alone makes the first entry current, unselected; Down selects
    // the second.
    QTest::newRow("arrows alone") << QStringList{"key Down", "key Up"} << "Remove"
                                  << QStringList{"SAY Removing player Bacon"} << QStringList{"Hamlet", "Porkchop"}
                                  << QList<qint64>{0, 0};
    // The drag starts on Bacon and ends on Porkchop, and the entry under the release is the one
    // that counts.
    QTest::newRow("drag") << QStringList{"drag 0 2"} << "Remove" << QStringList{"SAY Removing player Porkchop"}
                          << QStringList{"Bacon", "Hamlet"} << QList<qint64>{15, 0};
    QTest::newRow("re-register, click then arrows")
        << QStringList{"click 0", "key Down", "key Down"} << "Resend" << resendPorkchop << everyone << scores;
    QTest::newRow("re-register, drag") << QStringList{"drag 0 2"} << "Resend" << resendPorkchop << everyone << scores;
    // Nothing shown as selected: the press does nothing.
    QTest::newRow("click, then ctrl-click it off")
        << QStringList{"click 0", "ctrl-click 0"} << "Remove" << QStringList{} << everyone << scores;
}

void TestFixesWindow::fixesActOnTheShownSelection()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, button);
    QFETCH(QStringList, said);
    QFETCH(QStringList, roster);
    QFETCH(QList<qint64>, scores);

    ConsoleWorld w;
    // These names sort in the order given, so row 0 is Bacon, who has the first turn and the only
    // score.
    w.registerPlayers({"Bacon", "Hamlet", "Porkchop"});
    QVERIFY(w.toGameplay());
    // Bacon banks 15 and the turn goes to Hamlet.
    w.espToHost("Bacon", GameTexts::kRollTag);
    w.random.appendEasyThrow(3, 1);
    QVERIFY(w.click("PIGSbutton"));
    w.espToHost("Bacon", GameTexts::kPassTag);
    QVERIFY(w.click("PIGSbutton"));
    // Checks the starting point, so that a wrong score further down can be put down to the fix.
    QCOMPARE(w.window.game().roster().scorelist(), QList<qint64>({15, 0, 0}));

    QVERIFY(w.click("showfix"));
    auto *fixlist = w.find<QListView>("fixlist");
    for (const QString &step : steps)
        QVERIFY(select(fixlist, step));
    // Has to be read before the press, since a removal clears the selection.
    const bool selected = !fixlist->selectionModel()->selectedIndexes().isEmpty();
    // On even when the entry was ctrl-clicked off again; in that case the press itself has to find
    // that nothing is selected.
    QVERIFY(w.find(button)->isEnabled());
    w.forgetSends();
    QVERIFY(w.click(button));
    // An empty expectation needs its own check: mid(0, 0) is an empty list whatever was sent, so
    // the comparison of the first lines would pass even if something had been said.
    if (said.isEmpty())
        QCOMPARE(w.sends(), QStringList());
    else
        QCOMPARE(w.sends().mid(0, said.size()), said);
    QCOMPARE(w.window.game().roster().plyrlist(), roster);
    QCOMPARE(w.window.game().roster().scorelist(), scores);
    QCOMPARE(entriesOf(fixlist), roster);
    // A press that acted disables both; one that found nothing leaves them.
    QCOMPARE(w.find("Remove")->isEnabled(), !selected);
    QCOMPARE(w.find("Resend")->isEnabled(), !selected);
}

void TestFixesWindow::doorPrizesDrawFromTheThrowsSource()
{
    ConsoleWorld w;
    w.registerPlayers({"Hamlet", "Truffle", "Wilbur"});
    QVERIFY(w.toGameplay());
    QVERIFY(w.click("showextra"));
    // One list of numbers: a draw, a throw, a draw.
    w.random.append({0.5});
    // The order of these calls is the order of play. If the prizes had a generator of their own,
    // the numbers would be left over or go to the wrong action.
    w.random.appendEasyThrow(3, 3);
    w.random.append({0.0});
    w.forgetSends();
    QVERIFY(w.click("DPdraw"));
    // 0.5 * 3 = 1.5 gives index 1 of the three names, Truffle.
    QCOMPARE(w.sends(), QStringList({"SAY Drawing a player at random...", "SAY And the winner is Truffle"}));
    w.espToHost("Hamlet", GameTexts::kRollTag);
    QVERIFY(w.click("PIGSbutton"));
    // Looked for among the lines instead of compared as a whole, because a throw sends other lines
    // too.
    QVERIFY(w.sends().contains("SAY Hamlet rolls A Double Snouter! 40 Points"));
    w.forgetSends();
    QVERIFY(w.click("DPdraw"));
    // With Truffle out of the pool, 0.0 picks the first of Hamlet and Wilbur.
    QCOMPARE(w.sends(), QStringList({"SAY Drawing a player at random...", "SAY And the winner is Hamlet"}));
    // Nothing is left over, so the two draws and the throw used up exactly the numbers queued for
    // them.
    QCOMPARE(w.random.left(), 0);
    w.forgetSends();
    QVERIFY(w.click("DPlist"));
    QCOMPARE(w.sends(),
             QStringList({"SAY The following players have won a Door Prize:", "SAY Truffle", "SAY Hamlet",
                          "SAY --- end of list ---"}));
}

QTEST_MAIN(TestFixesWindow)
#include "tst_fixeswindow.moc"
