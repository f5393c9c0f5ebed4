/*
 * Checks Roster by itself, without a game or a link. rebuild() sorts the names and drops exact
 * duplicates, and resetScores() then gives each name a zero. Scores exist from that call on, so
 * the order of the two matters, and access outside the lists must be harmless.
 */
#include "game/roster.h"

#include <QTest>

class TestRoster : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rebuild_data();
    void rebuild();
    void missingEntriesReadEmpty();
};

void TestRoster::rebuild_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("roster");
    QTest::newRow("ignores case") << QStringList{"bacon", "Truffle", "Hamlet", "apple"}
                                  << QStringList{"apple", "bacon", "Hamlet", "Truffle"};
    QTest::newRow("duplicates once") << QStringList{"Bo", "Al", "Bo", "Al", "Bo"} << QStringList{"Al", "Bo"};
    // Exactly equal names must meet even when a case variant sorts among them.
    QTest::newRow("case variants kept apart") << QStringList{"truffle", "Truffle", "TRUFFLE", "Truffle", "truffle"}
                                              << QStringList{"TRUFFLE", "Truffle", "truffle"};
    // An empty name counts as a player like any other: it is kept once and sorts first.
    QTest::newRow("empty name") << QStringList{"", "A", ""} << QStringList{"", "A"};
    QTest::newRow("none") << QStringList{} << QStringList{};
}

void TestRoster::rebuild()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, roster);
    Roster r;
    r.rebuild(names);
    QCOMPARE(r.plyrlist(), roster);
    r.resetScores();
    QCOMPARE(r.scorelist(), QList<qint64>(roster.size(), 0));
}

void TestRoster::missingEntriesReadEmpty()
{
    Roster r;
    r.rebuild({QStringLiteral("A")});
    QCOMPARE(r.playerAt(1), std::optional<QString>());
    QCOMPARE(r.playerAt(-1), std::optional<QString>());
    QCOMPARE(r.scoreAt(0), std::optional<qint64>()); // registration not closed yet
    // With no scores yet the write is dropped instead of growing the list; the same call after
    // resetScores() stores the 9.
    r.setScore(0, 9);
    QVERIFY(r.scorelist().isEmpty());
    r.resetScores();
    r.setScore(0, 9);
    QCOMPARE(r.scoreAt(0), std::optional<qint64>(9));
    // Index 5 is past the end and removes nothing; index 0 then takes the name and its score
    // together.
    r.removeAt(5);
    r.removeAt(0);
    QCOMPARE(r.size(), 0);
    QVERIFY(r.scorelist().isEmpty());
}

QTEST_APPLESS_MAIN(TestRoster)
#include "tst_roster.moc"
