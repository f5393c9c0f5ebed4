// When the game night is told to prompt again: a resumed game once the link
// is up, whichever comes first, and each return of the link; never for a
// night that does not play by itself or a game not in play.
#include "app/nightprompter.h"
#include "fakenighttable.h"
#include "fakenighttime.h"

#include <QTest>

class TestNightPrompter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void promptsWhenPlayersMayHaveMissedThePrompt_data();
    void promptsWhenPlayersMayHaveMissedThePrompt();
};

void TestNightPrompter::promptsWhenPlayersMayHaveMissedThePrompt_data()
{
    QTest::addColumn<QString>("events"); // N: the night is set; U/D: the link goes up/down
    QTest::addColumn<bool>("handsFree");
    QTest::addColumn<bool>("inPlay");
    QTest::addColumn<QStringList>("said");
    const QStringList once{"step Bob"};
    QTest::newRow("up before the night (the simulated room)") << "UN" << true << true << once;
    QTest::newRow("the night before the link (IRC)") << "NU" << true << true << once;
    QTest::newRow("the link comes back") << "NUDU" << true << true << QStringList{"step Bob", "step Bob"};
    QTest::newRow("up told twice") << "NUU" << true << true << once;
    QTest::newRow("down before it was ever up") << "NDU" << true << true << once;
    QTest::newRow("the host plays by hand") << "UNDU" << false << true << QStringList{};
    QTest::newRow("no game in play") << "UNDU" << true << false << QStringList{};
}

void TestNightPrompter::promptsWhenPlayersMayHaveMissedThePrompt()
{
    QFETCH(QString, events);
    QFETCH(bool, handsFree);
    QFETCH(bool, inPlay);
    QFETCH(QStringList, said);
    FakeTime time;
    FakeTable table;
    table.playing = inPlay;
    GameNight::Settings settings;
    settings.handsFree = handsFree;
    GameNight night(table, time.nightTime(), settings);
    table.night = &night;
    NightPrompter prompter;
    for (const QChar event : events) {
        if (event == u'N')
            prompter.setNight(&night);
        else
            prompter.linkUp(event == u'U');
        time.advance(0);
    }
    time.advance(10000);
    QCOMPARE(table.said, said);
}

QTEST_GUILESS_MAIN(TestNightPrompter)
#include "tst_nightprompter.moc"
