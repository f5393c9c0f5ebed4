#include "fairnesstest.h"

#include <algorithm>
#include <cmath>
#include <numeric>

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
    const double logFront = a * std::log(x) - x - std::lgamma(a);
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
    if (p < 0.0001)
        return u"p < 0.0001"_s;
    return u"p = "_s + QString::number(p, p < 0.01 ? 'g' : 'f', 2);
}

// "1 time in 40"
QString oneIn(double p)
{
    if (p <= 0.0)
        return u"never"_s;
    const double n = 1.0 / p;
    if (n > 1e6)
        return u"less than once in a million times"_s;
    return u"1 time in "_s + QString::number(qint64(std::llround(n)));
}

} // namespace

double FairnessTest::upperTail(double x, int degrees)
{
    if (degrees <= 0)
        return 1.0;
    return std::clamp(1.0 - lowerGamma(degrees / 2.0, x / 2.0), 0.0, 1.0);
}

FairnessTest::Result FairnessTest::judge(const Counts &landed, const Chances &chances)
{
    Result r;
    r.pigs = std::accumulate(landed.begin(), landed.end(), qint64(0));
    double smallest = 1.0;
    int positions = 0;
    for (std::size_t k = 0; k < chances.size(); ++k) {
        if (chances[k] <= 0.0)
            continue;
        ++positions;
        smallest = std::min(smallest, chances[k]);
        const double expected = double(r.pigs) * chances[k];
        const double off = double(landed[k]) - expected;
        r.chiSquare += expected > 0.0 ? off * off / expected : 0.0;
    }
    r.degrees = std::max(0, positions - 1);
    r.pigsNeeded = qint64(std::ceil(kMinExpected / smallest));
    if (double(r.pigs) * smallest < kMinExpected) {
        r.verdict = Verdict::TooFew;
        r.chiSquare = 0.0;
        r.pValue = 1.0;
        r.words = u"Too few throws to judge yet: "_s + QString::number(r.pigs) + u" pigs have landed, and a fair test"
                  u" needs about "_s + QString::number(r.pigsNeeded) + u"."_s;
        return r;
    }
    r.pValue = upperTail(r.chiSquare, r.degrees);
    const QString figures = u"(chi-square "_s + QString::number(r.chiSquare, 'f', 2) + u", "_s
        + QString::number(r.degrees) + u" degrees of freedom, "_s + pText(r.pValue) + u")"_s;
    const QString over = u"Over "_s + QString::number(r.pigs) + u" pigs"_s;
    if (r.pValue >= kFairFrom) {
        r.verdict = Verdict::Fair;
        r.words = u"The pigs are fair. "_s + over + u" they landed as the odds say: fair pigs land at least this far"
                  u" off the odds "_s + percent(r.pValue) + u" of the time "_s + figures + u"."_s;
    } else if (r.pValue >= kUnfairBelow) {
        r.verdict = Verdict::Unusual;
        r.words = u"A little unusual, no proof of bias. "_s + over + u" the landings are further off the odds than"
                  u" fair pigs usually land; fair pigs do this "_s + oneIn(r.pValue) + u" "_s + figures
                  + u". Watch whether it lasts over more throws."_s;
    } else {
        r.verdict = Verdict::Unfair;
        r.words = u"Not fair. "_s + over + u" the landings are so far off the odds that fair pigs would land like"
                  u" this "_s + oneIn(r.pValue) + u" "_s + figures + u". Something is wrong with the throws."_s;
    }
    return r;
}
