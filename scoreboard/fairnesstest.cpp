/*
 * Judges counted landings against the chances of the throw, keeping no state between calls. The
 * judge method sorts the positions rarest first, lets groupsFor merge them until the groups are
 * big enough, and sums each group's squared distance from its expected count. The upperTail method
 * turns that sum into a p value through lowerGamma, and two limits on p choose the verdict and its
 * wording. With fewer than two groups it stops early and says how many pigs are needed.
 */
#include "fairnesstest.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr double kMinExpected = 5.0;
constexpr double kFairFrom = 0.05;
constexpr double kUnfairBelow = 0.001;

// The regularized lower incomplete gamma function P(a, x), by its series
// below a + 1 and by the continued fraction of Q(a, x) above.
double lowerGamma(double a, double x)
{
    if (x <= 0.0)
        return 0.0;
    // The common factor of both branches, x to the power a times exp(-x) over gamma(a), is kept as
    // a logarithm so that large values do not overflow on the way.
    const double logFront = a * std::log(x) - x - std::lgamma(a);
    // Each branch converges quickly on its own side of a + 1. The loops end once a step no longer
    // changes the result, or after 999 rounds at the latest.
    if (x < a + 1.0) {
        double term = 1.0 / a;
        double sum = term;
        for (int n = 1; n < 1000; ++n) {
            term *= x / (a + n);
            sum += term;
            if (std::fabs(term) < std::fabs(sum) * 1e-16)
                break;
        }
        return sum * std::exp(logFront);
    }
    // Lentz's method.
    constexpr double tiny = 1e-300;
    double b = x + 1.0 - a;
    double c = 1.0 / tiny;
    double d = 1.0 / b;
    double h = d;
    for (int i = 1; i < 1000; ++i) {
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        if (std::fabs(d) < tiny)
            d = tiny;
        c = b + an / c;
        if (std::fabs(c) < tiny)
            c = tiny;
        d = 1.0 / d;
        const double step = d * c;
        h *= step;
        if (std::fabs(step - 1.0) < 1e-16)
            break;
    }
    // The fraction gives the upper part Q, so P is what is left of 1. With a = 1 and x = 3, h is
    // 1/3 and the front factor 3 * exp(-3), so Q is exp(-3), about 0.0498.
    return 1.0 - std::exp(logFront) * h;
}

QString percent(double p)
{
    const double pc = p * 100.0;
    if (pc >= 10.0)
        return QString::number(qRound(pc)) + u" %"_s;
    if (pc >= 1.0)
        return QString::number(pc, 'f', 1) + u" %"_s;
    return QString::number(pc, 'g', 2) + u" %"_s;
}

QString pText(double p)
{
    // From 0.01 up two decimals are enough; below that two significant digits keep the figure from
    // reading as 0.00, so 0.0034 stays 0.0034.
    if (p < 0.0001)
        return u"p < 0.0001"_s;
    return u"p = "_s + QString::number(p, p < 0.01 ? 'g' : 'f', 2);
}

// "1 time in 40". A chance too small for a double reads 0, which fair pigs
// still could come to: never "never".
QString oneIn(double p)
{
    // Answered before the division below, which p = 0 would send to infinity.
    if (p * 1e6 < 1.0)
        return u"less than once in a million times"_s;
    const double n = 1.0 / p;
    return u"1 time in "_s + QString::number(qint64(std::llround(n)));
}

// The rarest positions are counted together until each group expects five
// landings at least, as the test needs; a group left short joins the one
// before it.
QList<QList<int>> groupsFor(qint64 pigs, const std::vector<int> &rarestFirst, const FairnessTest::Chances &chances)
{
    // With 100 pigs and chances of 0.02, 0.04 and 0.94, the first position expects only 2 landings
    // and stays open, the second brings it to 6 and closes the group, and the third makes a group
    // alone.
    QList<QList<int>> groups;
    QList<int> open;
    double openChance = 0.0;
    for (int k : rarestFirst) {
        open.append(k);
        openChance += chances[std::size_t(k)];
        if (double(pigs) * openChance >= kMinExpected) {
            groups.append(open);
            open.clear();
            openChance = 0.0;
        }
    }
    // When no group ever closed the list stays empty, which judge takes as too few pigs.
    if (!open.isEmpty() && !groups.isEmpty())
        groups.last().append(open);
    return groups;
}

} // namespace

double FairnessTest::upperTail(double x, int degrees)
{
    if (degrees <= 0)
        return 1.0;
    // A chi-square of 6 with 2 degrees asks for P(1, 3) and comes out near 0.0498. The clamp takes
    // off what rounding may push past 0 or 1.
    return std::clamp(1.0 - lowerGamma(degrees / 2.0, x / 2.0), 0.0, 1.0);
}

FairnessTest::Result FairnessTest::judge(const Counts &landed, const Chances &chances, const Names &names)
{
    Result r;
    r.pigs = std::accumulate(landed.begin(), landed.end(), qint64(0));
    std::vector<int> order;
    for (int k = 0; k < int(chances.size()); ++k) {
        // A position without a chance can add nothing towards the five expected landings.
        if (chances[std::size_t(k)] > 0.0)
            order.push_back(k);
    }
    // Stable, so equally likely positions keep the order of their codes and group the same way
    // each time.
    std::stable_sort(order.begin(), order.end(),
                     [&chances](int a, int b) { return chances[std::size_t(a)] < chances[std::size_t(b)]; });
    const QList<QList<int>> groups = groupsFor(r.pigs, order, chances);
    // The fewest pigs that make two groups: the test says how many it needs
    // as it will really count them. It never needs more than the likeliest
    // position against all the others would.
    const double likeliest = order.empty() ? 0.0 : chances[std::size_t(order.back())];
    // If the likeliest position has a chance of 0.35, five expected landings take 5 / 0.35 = 14.3
    // pigs, so the bound is 15 and the loop tries 1 to 14.
    const qint64 bound = qint64(std::ceil(kMinExpected / std::max(1e-12, std::min(likeliest, 1.0 - likeliest))));
    r.pigsNeeded = bound;
    for (qint64 n = 1; n < bound; ++n) {
        if (groupsFor(n, order, chances).size() >= 2) {
            r.pigsNeeded = n;
            break;
        }
    }
    // Groups, degrees and p value keep their defaults in this case: an empty list, 0 and 1.
    if (groups.size() < 2) {
        r.verdict = Verdict::TooFew;
        r.words = u"Too few throws to judge yet: "_s + QString::number(r.pigs)
            + u" pigs have landed, and a fair test"
              u" needs "_s
            + QString::number(r.pigsNeeded) + u" at the least."_s;
        return r;
    }
    QStringList together;
    for (const QList<int> &group : std::as_const(groups)) {
        double chance = 0.0;
        qint64 count = 0;
        for (int k : group) {
            chance += chances[std::size_t(k)];
            count += landed[std::size_t(k)];
        }
        const double expected = double(r.pigs) * chance;
        const double off = double(count) - expected;
        // A group expecting 20 that landed 26 adds 36 / 20 = 1.8. The grouping keeps expected at
        // five or more, so this never divides by zero.
        r.chiSquare += off * off / expected;
        if (group.size() > 1) {
            QStringList named;
            for (int k : group)
                named.append(names[std::size_t(k)].isEmpty() ? QString::number(k) : names[std::size_t(k)]);
            const QString last = named.takeLast();
            together.append(named.join(u", "_s) + u" and "_s + last);
        }
    }
    r.groups = groups;
    // One less than the groups: the counts add up to the pigs thrown, so the last follows from the
    // others.
    r.degrees = int(groups.size()) - 1;
    r.pValue = upperTail(r.chiSquare, r.degrees);
    QString figures = u"(chi-square "_s + QString::number(r.chiSquare, 'f', 2) + u", "_s + QString::number(r.degrees)
        + (r.degrees == 1 ? u" degree of freedom, "_s : u" degrees of freedom, "_s) + pText(r.pValue);
    if (!together.isEmpty())
        figures += u"; "_s + together.join(u", "_s) + u" counted together"_s;
    figures += u")"_s;
    const QString over = u"Over "_s + QString::number(r.pigs) + u" pigs"_s;
    // The limits belong to the milder verdict: exactly 0.05 is still fair, and exactly 0.001 still
    // unusual.
    if (r.pValue >= kFairFrom) {
        r.verdict = Verdict::Fair;
        r.words = u"No sign of unfair pigs. "_s + over
            + u" they landed as the odds say: fair pigs land at least"
              u" this far off the odds "_s
            + percent(r.pValue) + u" of the time "_s + figures + u"."_s;
    } else if (r.pValue >= kUnfairBelow) {
        r.verdict = Verdict::Unusual;
        r.words = u"A little unusual, no proof of bias. "_s + over
            + u" the landings are further off the odds than"
              u" fair pigs usually land; fair pigs do this "_s
            + oneIn(r.pValue) + u" "_s + figures + u". Watch whether it lasts over more throws."_s;
    } else {
        r.verdict = Verdict::Unfair;
        r.words = u"Not fair. "_s + over
            + u" the landings are so far off the odds that fair pigs would land like"
              u" this "_s
            + oneIn(r.pValue) + u" "_s + figures + u". Something is wrong with the throws."_s;
    }
    return r;
}
