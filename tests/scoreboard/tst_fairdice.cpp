// The fair dice figures: the chances are those the throws give, worked out
// from the throw's own pieces; the counts are the pigs thrown; the verdict
// tells fair pigs from a source that is not.
#include "game/game.h"
#include "game/plainwords.h"
#include "game/randomsource.h"
#include "gamescript.h"
#include "scoreboard/builtincharts.h"
#include "scoreboard/fairdicepanel.h"
#include "scoreboard/fairnesstest.h"
#include "scoreboard/scoreboardmodel.h"
#include "scoreboard/throwodds.h"

#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

// A seeded generator without the time of day: the same draws in every run.
class SeededRandom : public RandomSource
{
public:
    explicit SeededRandom(std::uint64_t seed)
        : m_engine(seed)
    {}
    // The top 53 bits are what a double holds exactly, so the result runs from 0 up to, but not
    // including, 1.
    double next() override { return double(m_engine() >> 11) * 0x1.0p-53; }
    // Does nothing on purpose: a reseed from the clock would end the repeatable draws.
    void reseedFromTimeOfDay() override {}

private:
    // The C++ standard fixes this engine's output, so a seed gives the same draws on each
    // platform.
    std::mt19937_64 m_engine;
};

// Favours low draws: r squared. In the easy odds the first codes come up
// far more often.
class LopsidedRandom : public SeededRandom
{
public:
    using SeededRandom::SeededRandom;
    double next() override
    {
        // Squaring pulls draws down: 0.5 becomes 0.25, and a result below 1/6 comes up with chance
        // √(1/6), about 41 % instead of 17 %.
        const double r = SeededRandom::next();
        return r * r;
    }
};

using Landings = FairnessTest::Counts;

// Each throw adds two landings, so the counts sum to twice the throws. The position codes 0 to 5
// serve as indexes, and the braces start the counts at zero.
Landings throwMany(RandomSource &random, int throws, bool easy)
{
    Landings counts{};
    for (int i = 0; i < throws; ++i) {
        const auto [one, two] = easy ? Game::drawEasyOdds(random) : Game::drawNormalOdds(random);
        ++counts[std::size_t(one)];
        ++counts[std::size_t(two)];
    }
    return counts;
}

} // namespace

Q_DECLARE_METATYPE(FairnessTest::Counts)
Q_DECLARE_METATYPE(FairnessTest::Verdict)

class TestFairDice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests, so the chart loader is in place when the first panel is built.
    void initTestCase() { ChartKit::setLoader(builtInChartsLoader()); }
    void normalChancesAreThoseOfTheShuffle();
    void normalChancesMatchTheThrowItself();
    void easyChancesAreOneInSix();
    void upperTail_data();
    void upperTail();
    void verdict_data();
    void verdict();
    void tooFewToJudge();
    void knownSamples_data();
    void knownSamples();
    void rarePositionsCountedTogether_data();
    void rarePositionsCountedTogether();
    void countsAreThePigsThrown();
    void panelShowsWholeCountsAndItsSource_data();
    void panelShowsWholeCountsAndItsSource();
};

void TestFairDice::normalChancesAreThoseOfTheShuffle()
{
    const ThrowOdds::Chances &c = ThrowOdds::normal();
    QVERIFY(std::fabs(std::accumulate(c.begin(), c.end(), 0.0) - 1.0) < 1e-12);
    // The shares the swap-with-any-slot shuffle is known to give, not the
    // table's 35/30/22/8/3/2 that a uniform shuffle would.
    const std::array<double, 6> shares{42.2, 18.5, 6.2, 2.3, 1.5, 29.4}; // by code
    // The shares are given to one decimal, so rounding alone can put them 0.05 off; 0.06 leaves a
    // little room on top.
    for (std::size_t k = 0; k < 6; ++k)
        QVERIFY2(std::fabs(100.0 * c[k] - shares[k]) < 0.06, qPrintable(u"code %1: %2 %"_s.arg(k).arg(100.0 * c[k])));
}

void TestFairDice::normalChancesMatchTheThrowItself()
{
    // 300,000 normal throws of the game: each pig's share within four
    // standard errors of the worked-out chance.
    SeededRandom random(20261224);
    constexpr int throws = 300000;
    const Landings counts = throwMany(random, throws, false);
    const ThrowOdds::Chances &c = ThrowOdds::normal();
    for (std::size_t k = 0; k < 6; ++k) {
        const double share = double(counts[k]) / (2.0 * throws);
        // The standard error of a share over 600,000 pigs. For Side, at 42.2 %, it is about
        // 0.0006, so four of them allow some 0.0026 either way. A uniform shuffle's 35 % would
        // miss by 0.07.
        const double error = std::sqrt(c[k] * (1 - c[k]) / (2.0 * throws));
        QVERIFY2(std::fabs(share - c[k]) < 4 * error,
                 qPrintable(u"code %1: thrown %2, worked out %3"_s.arg(k).arg(share).arg(c[k])));
    }
}

void TestFairDice::easyChancesAreOneInSix()
{
    for (double chance : ThrowOdds::easy())
        QCOMPARE(chance, 1.0 / 6.0);
    // Addresses are compared, not values: of() has to hand out the very same table, not an equal
    // copy.
    QCOMPARE(&ThrowOdds::of(GameState::Odds::Easy), &ThrowOdds::easy());
    QCOMPARE(&ThrowOdds::of(GameState::Odds::Normal), &ThrowOdds::normal());
}

void TestFairDice::upperTail_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("degrees");
    QTest::addColumn<double>("p");
    // Critical values of the chi-square tables.
    QTest::newRow("1 dof, 5 %") << 3.841459 << 1 << 0.05;
    QTest::newRow("5 dof, 5 %") << 11.070498 << 5 << 0.05;
    QTest::newRow("5 dof, 1 %") << 15.086272 << 5 << 0.01;
    QTest::newRow("5 dof, 0.1 %") << 20.515006 << 5 << 0.001;
    QTest::newRow("5 dof, median") << 4.351460 << 5 << 0.5;
    // With two degrees the tail has a closed form, which checks the function without a printed
    // table.
    QTest::newRow("2 dof is exp(-x/2)") << 7.0 << 2 << std::exp(-3.5);
    // The whole distribution lies at or above 0.
    QTest::newRow("0 is certain") << 0.0 << 5 << 1.0;
}

void TestFairDice::upperTail()
{
    QFETCH(double, x);
    QFETCH(int, degrees);
    QFETCH(double, p);
    // The critical values above are rounded to six decimals, so a closer match than this cannot be
    // asked of all rows.
    QVERIFY2(std::fabs(FairnessTest::upperTail(x, degrees) - p) < 1e-6,
             qPrintable(QString::number(FairnessTest::upperTail(x, degrees), 'g', 10)));
}

void TestFairDice::verdict_data()
{
    QTest::addColumn<bool>("easy");
    QTest::addColumn<bool>("lopsided");
    QTest::addColumn<int>("verdict");
    QTest::newRow("normal odds, fair source") << false << false << int(FairnessTest::Verdict::Fair);
    QTest::newRow("easy odds, fair source") << true << false << int(FairnessTest::Verdict::Fair);
    QTest::newRow("normal odds, lopsided source") << false << true << int(FairnessTest::Verdict::Unfair);
    QTest::newRow("easy odds, lopsided source") << true << true << int(FairnessTest::Verdict::Unfair);
}

void TestFairDice::verdict()
{
    QFETCH(bool, easy);
    QFETCH(bool, lopsided);
    QFETCH(int, verdict);
    // Both sources start from the same seed, so they differ in the squaring alone. The fixed seed
    // also keeps a fair source from failing by chance in some runs.
    SeededRandom fair(7);
    LopsidedRandom unfair(7);
    RandomSource &random = lopsided ? static_cast<RandomSource &>(unfair) : fair;
    const Landings counts = throwMany(random, 2000, easy);
    // The counts must be judged by the odds they were thrown with; normal throws held against the
    // easy chances would look unfair.
    const FairnessTest::Result r = FairnessTest::judge(counts, easy ? ThrowOdds::easy() : ThrowOdds::normal());
    QCOMPARE(int(r.verdict), verdict);
    QCOMPARE(r.pigs, 4000);
    // Six positions less one. Even Leaning, the rarest at about 1.5 %, expects some 59 of 4000
    // pigs, so no positions need to be counted together.
    QCOMPARE(r.degrees, 5);
    if (r.verdict == FairnessTest::Verdict::Fair) {
        QVERIFY(r.pValue >= 0.05);
        QVERIFY(r.words.startsWith(u"No sign of unfair pigs."_s));
    } else {
        // Fair starts at 0.05 and Unfair lies below 0.001. The stretch between is Unusual, which
        // no row here expects.
        QVERIFY(r.pValue < 0.001);
        QVERIFY(r.words.startsWith(u"Not fair."_s));
    }
    QVERIFY(r.words.contains(u"Over 4000 pigs"_s));
}

void TestFairDice::tooFewToJudge()
{
    // Side is 42 % of the normal throws: two groups that each expect five
    // landings take 12 pigs.
    const FairnessTest::Result few = FairnessTest::judge({4, 1, 1, 0, 0, 5}, ThrowOdds::normal());
    // 11 pigs expect 4.65 on Side, short of five; 12 expect 5.07, and the other positions together
    // expect more than that. The second sample below has 12 pigs and so gets a verdict.
    QCOMPARE(few.verdict, FairnessTest::Verdict::TooFew);
    QCOMPARE(few.pigsNeeded, 12);
    QVERIFY(few.words.startsWith(u"Too few throws to judge yet: 11 pigs have landed"_s));
    QVERIFY(FairnessTest::judge({5, 2, 1, 0, 0, 4}, ThrowOdds::normal()).verdict != FairnessTest::Verdict::TooFew);
}

// The chi-square adds up (landed - expected)² / expected over the groups. For 18, 4, 10, 10, 9, 9
// with 10 expected of each, that is (64 + 36 + 0 + 0 + 1 + 1) / 10 = 10.2. Ten easy pigs expect
// five in each group of three; they land 6 and 4, which gives (1 + 1) / 5 = 0.4 with one degree.
void TestFairDice::knownSamples_data()
{
    QTest::addColumn<bool>("easy");
    QTest::addColumn<FairnessTest::Counts>("landed");
    QTest::addColumn<FairnessTest::Verdict>("verdict");
    QTest::addColumn<QString>("figures"); // as the words give them; empty when too few
    QTest::addColumn<QString>("opening");
    QTest::addColumn<qint64>("needed");

    using V = FairnessTest::Verdict;
    // 60 easy pigs expect 10 in each position.
    QTest::newRow("easy, no sign") << true << FairnessTest::Counts{18, 4, 10, 10, 9, 9} << V::Fair
                                   << u"(chi-square 10.20, 5 degrees of freedom, p = 0.07)"_s
                                   << u"No sign of unfair pigs. Over 60 pigs"_s << qint64(10);
    // (100 + 36 + 4 + 4) / 10 = 14.4, whose p of about 0.013 falls between the limits for Fair and
    // Unfair.
    QTest::newRow("easy, a little unusual") << true << FairnessTest::Counts{20, 4, 10, 10, 8, 8} << V::Unusual
                                            << u"(chi-square 14.40, 5 degrees of freedom, p = 0.01)"_s
                                            << u"A little unusual, no proof of bias. Over 60"_s << qint64(10);
    // (400 + 64 + 4 × 9) / 10 = 50.
    QTest::newRow("easy, not fair") << true << FairnessTest::Counts{30, 2, 7, 7, 7, 7} << V::Unfair
                                    << u"(chi-square 50.00, 5 degrees of freedom, p < 0.0001)"_s
                                    << u"Not fair. Over 60 pigs"_s << qint64(10);
    // So far off that the chance is below what a double holds: fair pigs
    // still could.
    QTest::newRow("easy, every pig on its side")
        << true << FairnessTest::Counts{600, 0, 0, 0, 0, 0} << V::Unfair
        << u"(chi-square 3000.00, 5 degrees of freedom, p < 0.0001)"_s
        << u"Not fair. Over 600 pigs the landings are so far off the odds that fair pigs would land like this less "
           u"than once in a million times"_s
        << qint64(10);
    // Ten easy pigs make two groups of three positions: one degree.
    QTest::newRow("easy, ten pigs") << true << FairnessTest::Counts{2, 2, 2, 2, 1, 1} << V::Fair
                                    << u"(chi-square 0.40, 1 degree of freedom, p = 0.53; Side, Back and Trotter, "
                                       u"Snout, Leaning and Other Side counted together)"_s
                                    << u"No sign of unfair pigs. Over 10 pigs"_s << qint64(10);
    // Nine do not: what is needed is what the grouping needs.
    QTest::newRow("easy, nine pigs")
        << true << FairnessTest::Counts{2, 2, 2, 1, 1, 1} << V::TooFew << QString()
        << u"Too few throws to judge yet: 9 pigs have landed, and a fair test needs 10 at the least."_s << qint64(10);
    QTest::newRow("normal, eleven pigs")
        << false << FairnessTest::Counts{4, 1, 1, 0, 0, 5} << V::TooFew << QString()
        << u"Too few throws to judge yet: 11 pigs have landed, and a fair test needs 12 at the least."_s << qint64(12);
}

void TestFairDice::knownSamples()
{
    QFETCH(bool, easy);
    QFETCH(FairnessTest::Counts, landed);
    QFETCH(FairnessTest::Verdict, verdict);
    // Empty in the rows with too few pigs. Since each text contains the empty string, the last
    // check then passes whatever the words say.
    QFETCH(QString, figures);
    QFETCH(QString, opening);
    QFETCH(qint64, needed);

    FairnessTest::Names names;
    // The names are handed in by code, so the words can say which positions were counted together.
    for (int code = 0; code < 6; ++code)
        names[std::size_t(code)] = PlainWords::positionName(code);
    const FairnessTest::Result r = FairnessTest::judge(landed, easy ? ThrowOdds::easy() : ThrowOdds::normal(), names);
    QCOMPARE(r.verdict, verdict);
    QCOMPARE(r.pigsNeeded, needed);
    QVERIFY2(r.words.startsWith(opening), qPrintable(r.words));
    QVERIFY2(r.words.contains(figures), qPrintable(r.words));
}

void TestFairDice::rarePositionsCountedTogether_data()
{
    QTest::addColumn<int>("pigs");
    QTest::addColumn<int>("degrees");
    QTest::addColumn<QString>("together");
    // Leaning 1.48 %, Snout 2.25 %, Trotter 6.18 %: five expected of each
    // takes 338, 223 and 81 pigs.
    QTest::newRow("all alone") << 400 << 5 << QString();
    // 200 pigs expect about 3.0 Leaning and 4.5 Snout, each short of five but 7.5 together.
    // Trotter's 12 stand alone, which leaves five groups and four degrees.
    QTest::newRow("Leaning and Snout") << 200 << 4 << u"Leaning and Snout counted together"_s;
    // With 60 pigs Leaning and Snout expect only 2.2 together, so Trotter's 3.7 are added to reach
    // 5.9. Four groups remain, and three degrees.
    QTest::newRow("Trotter too") << 60 << 3 << u"Leaning, Snout and Trotter counted together"_s;
}

void TestFairDice::rarePositionsCountedTogether()
{
    QFETCH(int, pigs);
    QFETCH(int, degrees);
    QFETCH(QString, together);
    const ThrowOdds::Chances &c = ThrowOdds::normal();
    // Landings as near the chances as whole numbers come.
    FairnessTest::Counts counts{};
    qint64 placed = 0;
    // Codes 1 to 5 are rounded one by one, and code 0 takes what is left so that the sum is
    // exactly the pigs asked for. For 60 pigs that is 11, 4, 1, 1 and 18, leaving 25. Code 0 has
    // the largest share, so the rounding weighs least there.
    for (std::size_t k = 1; k < 6; ++k)
        placed += counts[k] = qint64(std::llround(pigs * c[k]));
    counts[0] = pigs - placed;
    FairnessTest::Names names;
    for (int code = 0; code < 6; ++code)
        names[std::size_t(code)] = PlainWords::positionName(code);
    const FairnessTest::Result r = FairnessTest::judge(counts, c, names);
    QCOMPARE(r.degrees, degrees);
    QCOMPARE(r.verdict, FairnessTest::Verdict::Fair);
    if (together.isEmpty())
        QVERIFY(!r.words.contains(u"counted together"_s));
    else
        QVERIFY2(r.words.contains(together), qPrintable(r.words));
    // Every position is in one group.
    QList<int> seen;
    for (const QList<int> &g : r.groups)
        seen.append(g);
    // Once sorted, a position left out or put in two groups shows as a gap or a repeat.
    std::sort(seen.begin(), seen.end());
    QCOMPARE(seen, (QList<int>{0, 1, 2, 3, 4, 5}));
}

void TestFairDice::countsAreThePigsThrown()
{
    // A game whose throws come from the game's own throw code.
    ScoreboardModel model;
    GameScript game(model);
    QVERIFY(game.run(u"regs Ann Bo; close; odds normal"_s));
    SeededRandom random(99);
    Landings thrown{};
    for (int i = 0; i < 40; ++i) {
        const auto [one, two] = Game::drawNormalOdds(random);
        ++thrown[std::size_t(one)];
        ++thrown[std::size_t(two)];
        const bool pigOut = (one == 0 && two == 5) || (one == 5 && two == 0);
        // The roll is always told as 1 point, whatever the pigs: the landings under test depend on
        // the positions, not on the score.
        QVERIFY(game.step(pigOut ? u"pigout %1 %2"_s.arg(one).arg(two) : u"roll 1 %1 %2"_s.arg(one).arg(two)));
        // Banks after each third throw, so the counts have to run on across both players' turns.
        // After a Pig Out the turn has already moved on, and a pass would belong to the next
        // player, who has rolled nothing.
        if (i % 3 == 2 && !pigOut)
            QVERIFY(game.step(u"pass"_s));
    }
    QCOMPARE(model.landings(GameState::Odds::Normal), thrown);
    // Landings are kept apart by odds, so a game at normal odds must leave the easy ones at zero.
    QCOMPARE(model.landings(GameState::Odds::Easy), Landings{});

    FairDicePanel panel;
    panel.setLandings(FairDicePanel::Scope::ThisGame, GameState::Odds::Normal, model.landings(GameState::Odds::Normal));
    panel.choose(FairDicePanel::Scope::ThisGame, GameState::Odds::Normal);
    QCOMPARE(panel.shownLandings(), thrown);
    QCOMPARE(panel.result().pigs, 80);
    auto *table = panel.findChild<QTableWidget *>(u"diceTable"_s);
    QVERIFY(table);
    for (int row = 0; row < 6; ++row) {
        // Rows follow the panel's own order, so the code has to be looked up before the row is
        // compared with the counts.
        const int code = FairDicePanel::kShownOrder[std::size_t(row)];
        QCOMPARE(table->item(row, 0)->text(), PlainWords::positionName(code));
        QCOMPARE(table->item(row, 1)->text(), QString::number(thrown[std::size_t(code)]));
    }
}

void TestFairDice::panelShowsWholeCountsAndItsSource_data()
{
    QTest::addColumn<FairnessTest::Counts>("landed");
    QTest::newRow("a few") << FairnessTest::Counts{3, 2, 1, 0, 0, 5};
    QTest::newRow("one") << FairnessTest::Counts{1, 0, 0, 0, 0, 0};
    QTest::newRow("none") << FairnessTest::Counts{};
    QTest::newRow("many") << FairnessTest::Counts{1234, 540, 181, 66, 43, 862};
}

void TestFairDice::panelShowsWholeCountsAndItsSource()
{
    QFETCH(FairnessTest::Counts, landed);
    FairDicePanel panel;
    panel.setNote(u"All games: the 3 ended games of the games file and this one."_s);
    panel.setLandings(FairDicePanel::Scope::ThisGame, GameState::Odds::Normal, landed);
    panel.show();
    // The row rectangles checked at the end need a window that has been shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Whole counts on every tick, the highest bar and its count under the end.
    const QList<qreal> ticks = panel.bars()->countTicks();
    QVERIFY(ticks.size() >= 2);
    for (qreal tick : ticks)
        QCOMPARE(tick, std::round(tick));
    // The bar to clear may be an expected one: Side's chance is 0.4223. In the "many" row 2926
    // pigs expect 1235.7 there, rounded up to 1236, which is above the 1234 that landed. With no
    // pigs this is 0, and the last tick must still be greater.
    const qint64 highest =
        std::max(*std::max_element(landed.begin(), landed.end()),
                 qint64(std::ceil(0.4223 * double(std::accumulate(landed.begin(), landed.end(), qint64(0))))));
    QVERIFY2(ticks.last() > qreal(highest), qPrintable(QString::number(ticks.last())));
    QVERIFY(ticks.size() <= 12);

    // The note says where the counts shown come from, as the host picks.
    auto *scope = panel.findChild<QComboBox *>(u"diceScope"_s);
    QVERIFY(scope);
    // Finds the note by how its text begins, and looks again at each call because the text changes
    // with the choice.
    const auto note = [&panel] {
        QString text;
        for (const QLabel *label : panel.findChildren<QLabel *>()) {
            if (label->text().startsWith(u"This game"_s) || label->text().startsWith(u"All games"_s))
                text = label->text();
        }
        return text;
    };
    QVERIFY2(note().startsWith(u"This game: "_s), qPrintable(note()));
    scope->setFocus();
    // Picked by key, as the host would, so the panel has to react to the box itself and not to a
    // call of choose().
    QTest::keyClick(scope, Qt::Key_Down);
    QCOMPARE(panel.scope(), FairDicePanel::Scope::AllGames);
    QCOMPARE(note(), u"All games: the 3 ended games of the games file and this one."_s);
    QTest::keyClick(scope, Qt::Key_Up);
    QVERIFY(note().startsWith(u"This game: "_s));
    // Every position's row shows whole.
    auto *table = panel.findChild<QTableWidget *>(u"diceTable"_s);
    // The cell must lie wholly inside the viewport, so a row that can be reached only by scrolling
    // fails.
    for (int row = 0; row < 6; ++row)
        QVERIFY(table->viewport()->rect().contains(table->visualItemRect(table->item(row, 0))));
}

// The panel is a widget and needs a full QApplication, which this macro sets up.
QTEST_MAIN(TestFairDice)
#include "tst_fairdice.moc"
