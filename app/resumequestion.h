#pragma once

#include "game/gamejournal.h"

#include <QLocale>
#include <QString>
#include <QTimeZone>

class QWidget;

// The question a console asks about a game a previous run left open. It says
// what it offers back: the room, the players and their totals, the last
// round and when it was played, and the winner of a game already won.
class ResumeQuestion
{
public:
    struct Wording
    {
        QString text;
        QString detail;
        QString resume;  // the button that takes the game up again
        QString newGame; // the button that ends it for a new one
        bool operator==(const Wording &) const = default;
    };

    static Wording wording(const JournalGame &game, const QLocale &locale = QLocale(),
                           const QTimeZone &zone = QTimeZone::systemTimeZone());
    // True: resume. Closing the question resumes: nothing is lost that way.
    static bool ask(const JournalGame &game, QWidget *parent);
};
