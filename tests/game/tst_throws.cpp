#include "support/testworld.h"

#include <QTest>

#include <array>
#include <cmath>

namespace {

constexpr int kSlots = 100;

// The code that the fill rule puts in a slot.
int codeOfSlot(int slot)
{
    if (slot < 35)
        return 0;
    if (slot < 65)
        return 5;
    if (slot < 87)
        return 1;
    if (slot < 95)
        return 2;
    if (slot < 98)
        return 3;
    return 4;
}

// The exact chance that slot 0 ends up holding each code when every slot in
// turn is swapped with one drawn uniformly from the whole table. Each slot's
// content moves as a Markov chain: at step i the content at i goes anywhere,
// the content at a chosen j comes to i.
std::array<double, 6> exactCodeShares()
{
    std::array<double, 6> shares{};
    for (int start = 0; start < kSlots; ++start) {
        std::array<double, kSlots> where{};
        where[start] = 1.0;
        for (int i = 0; i < kSlots; ++i) {
            const double atI = where[i];
            std::array<double, kSlots> next{};
            for (int p = 0; p < kSlots; ++p) {
                if (p == i)
                    continue;
                next[p] += where[p] * (1.0 - 1.0 / kSlots);
                next[i] += where[p] / kSlots;
            }
            for (int p = 0; p < kSlots; ++p)
                next[p] += atI / kSlots;
            where = next;
        }
        shares[codeOfSlot(start)] += where[0];
    }
    return shares;
}

double chiSquare(const std::array<int, 6> &seen, const std::array<double, 6> &p, int n)
{
    double chi = 0;
    for (int c = 0; c < 6; ++c) {
        const double expected = p[c] * n;
        chi += (seen[c] - expected) * (seen[c] - expected) / expected;
    }
    return chi;
}

// A clock that moves on a quarter second a call, so every throw gets its own
// seed and the run is the same every time.
TimeSeededRandom steppingRandom(double start)
{
    auto t = std::make_shared<double>(start);
    return TimeSeededRandom([t] { return *t += 0.25; });
}

} // namespace

class TestThrows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void exactSharesOfTheShuffle();
    void normalThrowFrequencies();
    void easyThrowFrequencies();
    void scriptedNormalDraws_data();
    void scriptedNormalDraws();
    void scriptedEasyDraws_data();
    void scriptedEasyDraws();
    void throwRunsThroughTheWindowAndScoring();
    void rollWithNoOddsSelectedOnlySetsPlayState();
};

void TestThrows::exactSharesOfTheShuffle()
{
    const auto p = exactCodeShares();
    const std::array<double, 6> quoted = {0.422, 0.185, 0.062, 0.023, 0.015, 0.294};
    double sum = 0;
    for (int c = 0; c < 6; ++c) {
        QVERIFY2(std::fabs(p[c] - quoted[c]) < 0.0015, qPrintable(QString::number(p[c])));
        sum += p[c];
    }
    QVERIFY(std::fabs(sum - 1.0) < 1e-9);
}

void TestThrows::normalThrowFrequencies()
{
    const auto p = exactCodeShares();
    TimeSeededRandom random = steppingRandom(1234.5);
    constexpr int n = 100000;
    std::array<int, 6> one{}, two{};
    for (int k = 0; k < n; ++k) {
        const auto [a, b] = Game::drawNormalOdds(random);
        ++one[a];
        ++two[b];
    }
    // 5 degrees of freedom: 20.5 is the 0.1 % tail. A fair shuffle or a
    // direct draw of one slot gives 35/30/22/8/3/2 and a chi-square in the
    // thousands.
    QVERIFY2(chiSquare(one, p, n) < 20.5, qPrintable(QString::number(chiSquare(one, p, n))));
    QVERIFY2(chiSquare(two, p, n) < 20.5, qPrintable(QString::number(chiSquare(two, p, n))));
    const std::array<double, 6> table = {0.35, 0.22, 0.08, 0.03, 0.02, 0.30};
    QVERIFY(chiSquare(one, table, n) > 1000);
}

void TestThrows::easyThrowFrequencies()
{
    TimeSeededRandom random = steppingRandom(40000.0);
    constexpr int n = 72000;
    std::array<std::array<int, 6>, 6> pairs{};
    for (int k = 0; k < n; ++k) {
        const auto [a, b] = Game::drawEasyOdds(random);
        QVERIFY(a >= 0 && a < 6 && b >= 0 && b < 6);
        ++pairs[a][b];
    }
    // Independent pigs: each of the 36 pairs one time in 36. 35 degrees of
    // freedom: 66.6 is the 0.1 % tail.
    double chi = 0;
    const double expected = n / 36.0;
    for (const auto &row : pairs)
        for (int seen : row)
            chi += (seen - expected) * (seen - expected) / expected;
    QVERIFY2(chi < 66.6, qPrintable(QString::number(chi)));
}

void TestThrows::scriptedNormalDraws_data()
{
    QTest::addColumn<QList<double>>("draws");
    QTest::addColumn<int>("pigOne");
    QTest::addColumn<int>("pigTwo");
    // Draw 0 swaps slot i with slot 0, so slot 0 ends with what slot 99 held
    // when step 99 runs: code 4 for both pigs.
    QTest::newRow("all zero") << QList<double>(200, 0.0) << 4 << 4;
    // Each draw lands on its own slot: nothing moves, slot 0 keeps Side.
    QList<double> own;
    for (int i = 0; i < 200; ++i)
        own.append((i % 100 + 0.5) / 100.0);
    QTest::newRow("own slots") << own << 0 << 0;
    // Just below 1 is slot 99 every time: the first step brings Leaning to
    // slot 0 and no later step touches slot 0 again.
    QTest::newRow("just below one") << QList<double>(200, std::nextafter(1.0, 0.0)) << 4 << 4;
    // Pig 1 gets draws 1 to 100, pig 2 draws 101 to 200.
    QList<double> split(200, 0.995);
    for (int i = 0; i < 100; ++i)
        split[i] = (i + 0.5) / 100.0;
    split[100] = 0.40; // slot 0 takes slot 40: Other Side
    QTest::newRow("pigs take their own draws") << split << 0 << 5;
}

void TestThrows::scriptedNormalDraws()
{
    QFETCH(QList<double>, draws);
    QFETCH(int, pigOne);
    QFETCH(int, pigTwo);
    ScriptedRandom random(draws);
    const auto [a, b] = Game::drawNormalOdds(random);
    QCOMPARE(a, pigOne);
    QCOMPARE(b, pigTwo);
    QCOMPARE(random.used(), 200);
    QCOMPARE(random.reseeds(), 1);
}

void TestThrows::scriptedEasyDraws_data()
{
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("second");
    QTest::addColumn<int>("pigOne");
    QTest::addColumn<int>("pigTwo");
    QTest::newRow("zero") << 0.0 << 0.0 << 0 << 0;
    QTest::newRow("just below one") << std::nextafter(1.0, 0.0) << 0.5 << 5 << 3;
    QTest::newRow("edges of a sixth") << 1.0 / 6.0 << std::nextafter(2.0 / 6.0, 0.0) << 1 << 1;
}

void TestThrows::scriptedEasyDraws()
{
    QFETCH(double, first);
    QFETCH(double, second);
    QFETCH(int, pigOne);
    QFETCH(int, pigTwo);
    ScriptedRandom random({first, second});
    QCOMPARE(Game::drawEasyOdds(random), std::make_pair(pigOne, pigTwo));
    QCOMPARE(random.reseeds(), 1);
}

void TestThrows::throwRunsThroughTheWindowAndScoring()
{
    TestWorld w;
    w.startWith({"Al", "Bo"}, false);
    w.random.append(QList<double>(200, 0.0));
    w.game.state().playState = PlayState::Rolled;
    w.game.throwNormalOdds();
    QCOMPARE(w.window.pigsSelected, (QList<QPair<int, int>>{{4, 4}}));
    QCOMPARE(w.game.state().pigOne, 4);
    QCOMPARE(w.game.state().pigTwo, 4);
    QCOMPARE(w.link.sends(),
             (QStringList{"SAY Al rolls A Double Leaner! 60 Points", "SAY Al can save 60 Points by Passing the pigs.",
                          "ESP Al: HogtumbleøPIG1ø4PIG2ø4PIG3ø2PIG4ø60", "SAY " + Game::markerLine(2, "Al")}));
}

void TestThrows::rollWithNoOddsSelectedOnlySetsPlayState()
{
    TestWorld w;
    w.startWith({"Al"}, false);
    w.game.state().odds = GameState::Odds::None;
    w.link.appendChatLine(TestWorld::esp("Al", "ŒROLLthepigsœ"));
    w.game.playStep();
    QCOMPARE(w.game.state().playState, PlayState::Rolled);
    QCOMPARE(w.link.sends(), QStringList{});
    QVERIFY(w.window.pigsSelected.isEmpty());
}

QTEST_APPLESS_MAIN(TestThrows)
#include "tst_throws.moc"
