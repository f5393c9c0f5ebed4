#pragma once

#include <QList>
#include <QString>

#include <array>

// Whether the pigs land as the odds say: Pearson's chi-square goodness of
// fit of the landings counted against the chances of the throw, and what it
// means in words a host can say in the room.
class FairnessTest
{
public:
    using Counts = std::array<qint64, 6>;
    using Chances = std::array<double, 6>;
    using Names = std::array<QString, 6>;

    enum class Verdict {
        TooFew,  // not even two groups of positions expect five landings each
        Fair,    // p of 5 % or more: no sign of bias
        Unusual, // p from 0.1 % to 5 %
        Unfair,  // p below 0.1 %
    };

    struct Result
    {
        qint64 pigs = 0;
        double chiSquare = 0.0;
        int degrees = 0;
        double pValue = 1.0;
        Verdict verdict = Verdict::TooFew;
        // How many pigs it takes to judge at all.
        qint64 pigsNeeded = 0;
        // The positions as the test counted them, rarest first; positions
        // too rare to count alone share a group.
        QList<QList<int>> groups;
        QString words;
    };

    // The names, when given, say in the words which positions were counted
    // together.
    static Result judge(const Counts &landed, const Chances &chances, const Names &names = {});
    // The chance that a chi-square variable of this many degrees of freedom
    // comes out at x or more.
    static double upperTail(double x, int degrees);
};
