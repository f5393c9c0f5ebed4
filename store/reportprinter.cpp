/*
 * Turns rows of games and players into text cells, then joins the cells into a padded table or
 * into CSV lines. It returns strings and leaves the printing to the caller. Both forms of a report
 * share one header list, so the cells must be built in the header's order. Every CSV line, header
 * included, goes through csvLine and so through csvField, while the tables show their cells
 * unescaped.
 */
#include "reportprinter.h"

#include <QStringList>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Columns padded to their widest cell; numbers to the right.
QString table(const QStringList &header, const QList<QStringList> &rows, const QList<bool> &numeric)
{
    // Holds one width per header column. A row may have fewer cells than the header but not more,
    // and numeric needs an entry for each column, because both lists are indexed by the cell's
    // position.
    QList<qsizetype> width;
    for (const QString &h : header)
        width.append(h.size());
    for (const QStringList &row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c)
            width[c] = std::max(width[c], row.at(c).size());
    }
    QString out;
    auto line = [&](const QStringList &cells) {
        QString text;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            if (c > 0)
                text += u"  "_s;
            const bool last = c == cells.size() - 1;
            // With the header "Wins" and the cells "3" and "12" the width is 4, so the numbers get
            // three and two spaces in front. A text cell in the last column is left unpadded,
            // which keeps spaces off the line's end.
            if (numeric.at(c))
                text += cells.at(c).rightJustified(width.at(c));
            else
                text += last ? cells.at(c) : cells.at(c).leftJustified(width.at(c));
        }
        out += text + u'\n';
    };
    line(header);
    for (const QStringList &row : rows)
        line(row);
    return out;
}

QString csvLine(const QStringList &cells)
{
    QStringList fields;
    for (const QString &cell : cells)
        fields.append(ReportPrinter::csvField(cell));
    return fields.join(u',') + u"\r\n"_s;
}

QString csv(const QStringList &header, const QList<QStringList> &rows)
{
    QString out = csvLine(header);
    for (const QStringList &row : rows)
        out += csvLine(row);
    return out;
}

QString shortTime(const QDateTime &time, const QTimeZone &zone)
{
    return time.isValid() ? time.toTimeZone(zone).toString(u"yyyy-MM-dd HH:mm"_s) : QString();
}

QString isoTime(const QDateTime &time, const QTimeZone &zone)
{
    if (!time.isValid())
        return QString();
    const QDateTime there = time.toTimeZone(zone);
    const QDate date = there.date();
    const QTime clock = there.time();
    // Qt's own ISO form goes through its printf twice a time, which over
    // years of games is most of what a CSV history costs. This is the same
    // text for every time a game can have; the rest is left to Qt.
    if (there.timeSpec() != Qt::TimeZone || date.year() < 0 || date.year() > 9999)
        return there.toString(Qt::ISODate);
    // The sign is split off first, because dividing a negative offset would put a minus into both
    // the hours and the minutes. For -12600 seconds, away is 12600, which gives 3 hours and 210 %
    // 60 = 30 minutes, so "-03:30".
    const int offset = there.offsetFromUtc();
    const int away = offset < 0 ? -offset : offset;
    // With the year held to four digits above, the text is 25 characters long and fits with its
    // terminating zero.
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", date.year(),
                                     date.month(), date.day(), clock.hour(), clock.minute(), clock.second(),
                                     offset < 0 ? '-' : '+', away / 3600, away / 60 % 60);
    return QString::fromLatin1(text, length);
}

// noAverage stands for the average of a player who never banked.
QList<QStringList> playerCells(const QList<GameHistory::PlayerRow> &rows, const QString &noAverage)
{
    // The order of the cells is that of kPlayersHeader; a column added to one must be added to the
    // other, and to the numeric flags in playersTable.
    QList<QStringList> cells;
    for (const GameHistory::PlayerRow &row : rows) {
        const std::optional<double> average = row.averageBank();
        cells.append({row.player, QString::number(row.games), QString::number(row.wins),
                      QString::number(row.pointsBanked), average ? QString::number(*average, 'f', 1) : noAverage,
                      QString::number(row.pigOuts), QString::number(row.bestTurn)});
    }
    return cells;
}

// historyTable and historyCsvLine each build their own cells in this order.
const QStringList kHistoryHeader = {u"Started"_s, u"Ended"_s,  u"Players"_s,
                                    u"Rounds"_s,  u"Winner"_s, u"Final scores"_s};
const QStringList kPlayersHeader = {u"Player"_s,       u"Games"_s,    u"Wins"_s,     u"Points banked"_s,
                                    u"Average bank"_s, u"Pig Outs"_s, u"Best turn"_s};

} // namespace

QString ReportPrinter::csvField(const QString &text)
{
    // A spreadsheet takes a cell that begins so as a formula and runs it; a
    // nick can begin so. The leading apostrophe makes it text, as the common
    // guidance on CSV injection advises.
    static constexpr QStringView kFormulaStarts = u"=+-@\t\r";
    // The empty text is ruled out first because it has no front character. Number cells come
    // through here too, so -5 is written as '-5.
    const bool formula = !text.isEmpty() && kFormulaStarts.contains(text.front());
    QString quoted = formula ? u'\'' + text : text;
    if (!quoted.contains(u',') && !quoted.contains(u'"') && !quoted.contains(u'\n') && !quoted.contains(u'\r'))
        return quoted;
    // Inner quotes are doubled before the outer pair is added, or the outer pair would be doubled
    // as well. The text say "hi" becomes "say ""hi""". The apostrophe is already in place by now,
    // so it ends up inside the quotes: =1,2 becomes "'=1,2".
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

// Two or more scores are joined by a comma, so in CSV this cell is then quoted and remains one
// field.
QString ReportPrinter::scoresText(const QList<GameHistory::PlayerScore> &scores)
{
    QStringList parts;
    for (const GameHistory::PlayerScore &s : scores)
        parts.append(s.name % u' ' % QString::number(s.score) % (s.removed ? u" (removed)"_s : QString()));
    return parts.join(u", "_s);
}

QString ReportPrinter::historyTable(const QList<GameHistory::GameRow> &rows, const QTimeZone &zone)
{
    QList<QStringList> cells;
    for (const GameHistory::GameRow &row : rows) {
        cells.append({shortTime(row.started, zone), row.ended.isValid() ? shortTime(row.ended, zone) : u"not ended"_s,
                      QString::number(row.scores.size()), QString::number(row.rounds),
                      row.winner.isEmpty() ? u"-"_s : row.winner, scoresText(row.scores)});
    }
    return table(kHistoryHeader, cells, {false, false, true, true, false, false});
}

QString ReportPrinter::historyCsv(const QList<GameHistory::GameRow> &rows, const QTimeZone &zone)
{
    QString out = historyCsvHeader();
    for (const GameHistory::GameRow &row : rows)
        out += historyCsvLine(row, zone);
    return out;
}

QString ReportPrinter::historyCsvHeader()
{
    return csvLine(kHistoryHeader);
}

// A game without an end time or a winner gets empty fields here, where historyTable writes "not
// ended" and "-". The number of fields stays the same.
QString ReportPrinter::historyCsvLine(const GameHistory::GameRow &row, const QTimeZone &zone)
{
    return csvLine({isoTime(row.started, zone), isoTime(row.ended, zone), QString::number(row.scores.size()),
                    QString::number(row.rounds), row.winner, scoresText(row.scores)});
}

QString ReportPrinter::playersTable(const QList<GameHistory::PlayerRow> &rows)
{
    return table(kPlayersHeader, playerCells(rows, u"-"_s), {false, true, true, true, true, true, true});
}

QString ReportPrinter::playersCsv(const QList<GameHistory::PlayerRow> &rows)
{
    return csv(kPlayersHeader, playerCells(rows, QString()));
}
