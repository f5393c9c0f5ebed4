// The fixes panel and the players panel as the host uses them, by clicks.
#include "consoleworld.h"

#include "game/gametexts.h"

#include <QListWidget>
#include <QTest>

namespace {

QStringList entriesOf(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

const QString kConfirmation = GameTexts::kConfirmation.toString();

} // namespace

class TestFixesWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void playersPanelShowsTheRoster();
    void removeByClicks();
    void removeAndResend_data();
    void removeAndResend();
    void reopenedPanelHasNoSelection_data();
    void reopenedPanelHasNoSelection();
    void resendTwiceNeedsASecondClick();
    void doorPrizesDrawFromTheThrowsSource();
};

void TestFixesWindow::playersPanelShowsTheRoster()
{
    ConsoleWorld w;
    w.registerPlayers({"truffle", "Wilbur", "Hamlet", "Truffle"});
    QVERIFY(w.toRegistration());
    QVERIFY(w.click("REGSbutton"));
    QVERIFY(w.click("showextra"));
    QCOMPARE(entriesOf(w.find<QListWidget>("plyrlist")), QStringList({"Hamlet", "Truffle", "truffle", "Wilbur"}));
}

void TestFixesWindow::removeByClicks()
{
    ConsoleWorld w;
    w.registerPlayers({"Hamlet", "Truffle", "Wilbur"});
    QVERIFY(w.toGameplay());
    QVERIFY(w.click("PIGSbutton"));
    QVERIFY(w.click("showextra"));
    QVERIFY(w.click("showfix"));
    auto *fixlist = w.find<QListWidget>("fixlist");
    QCOMPARE(entriesOf(fixlist), QStringList({"Hamlet", "Truffle", "Wilbur"}));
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
    QCOMPARE(fixlist->currentRow(), -1);
    QCOMPARE(entriesOf(w.find<QListWidget>("plyrlist")), QStringList({"Hamlet", "Wilbur"}));
    QCOMPARE(w.pigs.game().state().totalplayers, 2);
    QVERIFY(!w.find("Remove")->isEnabled());
    QVERIFY(!w.find("Resend")->isEnabled());

    // The last one, through the same panel: the console keeps going.
    QVERIFY(w.clickEntry("fixlist", 0));
    QVERIFY(w.click("Remove"));
    QVERIFY(w.clickEntry("fixlist", 0));
    QVERIFY(w.click("Remove"));
    QVERIFY(fixlist->count() == 0);
    QCOMPARE(w.pigs.game().state().totalplayers, 0);
    w.forgetSends();
    QVERIFY(w.click("Command3"));
    QCOMPARE(w.sends(), QStringList({"SAY - 0 Players are registered: -", "SAY --- End of List ---"}));
    QVERIFY(w.click("PIGSbutton"));
    QVERIFY(w.click("Skip"));
}

void TestFixesWindow::removeAndResend_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("roster");

    QTest::newRow("Remove") << "Remove" << QStringList{"SAY Removing player Wilbur"}
                            << QStringList{"Hamlet", "Truffle"};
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
    QCOMPARE(w.pigs.game().roster().plyrlist(), roster);
    QVERIFY(!w.find("Remove")->isEnabled());
    QVERIFY(!w.find("Resend")->isEnabled());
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
    QVERIFY(w.click("hidefix"));
    QVERIFY(w.click("showfix"));
    auto *fixlist = w.find<QListWidget>("fixlist");
    QCOMPARE(fixlist->currentRow(), -1);
    QVERIFY(fixlist->selectedItems().isEmpty());
    // The refill takes the selection but leaves the buttons as they were.
    QVERIFY(w.find(button)->isEnabled());

    const GameState before = w.pigs.game().state();
    w.forgetSends();
    QVERIFY(w.click(button));
    QVERIFY(w.link.calls().isEmpty());
    QCOMPARE(w.pigs.game().roster().plyrlist(), QStringList({"Hamlet", "Truffle", "Wilbur"}));
    QCOMPARE(w.pigs.game().state().totalplayers, before.totalplayers);
    QCOMPARE(w.pigs.game().state().playernumber, before.playernumber);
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
    QVERIFY(w.click("Resend"));
    QCOMPARE(w.sends().size(), 3);
    // The same entry, clicked again.
    QVERIFY(w.clickEntry("fixlist", 1));
    QVERIFY(w.find("Resend")->isEnabled());
    QVERIFY(w.click("Resend"));
    const QStringList once = {"SAY Fixing broken player card...", "SAY Register now for ×Hogtumble×",
                              "ESP Truffle: " + kConfirmation + "Truffle"};
    QCOMPARE(w.sends(), once + once);
}

void TestFixesWindow::doorPrizesDrawFromTheThrowsSource()
{
    ConsoleWorld w;
    w.registerPlayers({"Hamlet", "Truffle", "Wilbur"});
    QVERIFY(w.toGameplay());
    QVERIFY(w.click("showextra"));
    // One list of numbers: a draw, a throw, a draw.
    w.random.append({0.5, 3.5 / 6, 3.5 / 6, 0.0});
    w.forgetSends();
    QVERIFY(w.click("DPdraw"));
    QCOMPARE(w.sends(), QStringList({"SAY Drawing a player at random...", "SAY And the winner is Truffle"}));
    w.chat("Hamlet", GameTexts::kRollTag);
    QVERIFY(w.click("PIGSbutton"));
    QVERIFY(w.sends().contains("SAY Hamlet rolls A Double Snouter! 40 Points"));
    w.forgetSends();
    QVERIFY(w.click("DPdraw"));
    QCOMPARE(w.sends(), QStringList({"SAY Drawing a player at random...", "SAY And the winner is Hamlet"}));
    QCOMPARE(w.random.left(), 0);
    w.forgetSends();
    QVERIFY(w.click("DPlist"));
    QCOMPARE(w.sends(), QStringList({"SAY The following players have won a Door Prize:", "SAY Truffle", "SAY Hamlet",
                                     "SAY --- end of list ---"}));
}

QTEST_MAIN(TestFixesWindow)
#include "tst_fixeswindow.moc"
