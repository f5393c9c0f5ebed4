#pragma once

#include <QColor>
#include <QPen>

// How each seat's line is drawn, so that no two players of a game look
// alike on the chart or in its legend. The colours are Okabe and Ito's
// eight, which eyes that tell red from green badly still tell apart; past
// them each round of the colours has a dash pattern of its own. A seat is
// the player's place in the course, which a rename, the removal of someone
// else and a resume leave as it was, so a player keeps their line.
class SeatStyle
{
public:
    static constexpr qsizetype kColours = 8;
    static constexpr qsizetype kPatterns = 5;
    // Seats drawn each in a way of its own; past them the ways come round
    // again in the same order.
    static constexpr qsizetype kDistinct = kColours * kPatterns;

    // The seat's pen, one unit wide: a colour, and from the second round on
    // a dash pattern. ink stands for the palette's black, the colour the
    // chart's text is drawn in, so that line shows on a dark chart too.
    static QPen pen(qsizetype seat, const QColor &ink);
};
