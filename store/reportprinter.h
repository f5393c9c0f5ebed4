#pragma once

#include "gamehistory.h"

#include <QString>
#include <QTimeZone>

// The history and the statistics as a text table for a terminal or as CSV
// (RFC 4180: CRLF line ends, a field quoted when it holds a comma, a quote or
// a line break). A cell that begins with =, +, -, @, a tab or a carriage
// return gets a leading apostrophe, so no spreadsheet runs it as a formula.
// Times are shown in the zone given.
class ReportPrinter
{
public:
    static QString historyTable(const QList<GameHistory::GameRow> &rows, const QTimeZone &zone);
    static QString historyCsv(const QList<GameHistory::GameRow> &rows, const QTimeZone &zone);
    // The same a line at a time, for a report that prints each game as it is
    // read: the header, then one line per game.
    static QString historyCsvHeader();
    static QString historyCsvLine(const GameHistory::GameRow &row, const QTimeZone &zone);
    static QString playersTable(const QList<GameHistory::PlayerRow> &rows);
    static QString playersCsv(const QList<GameHistory::PlayerRow> &rows);

    // Every CSV the program writes makes its cells with this.
    static QString csvField(const QString &text);
    // "Truffle 103, Hamlet 87 (removed)"
    static QString scoresText(const QList<GameHistory::PlayerScore> &scores);
};
