/*
 * Splits chat text into lines, picks out the ESP lines with their senders, and reads choices and
 * registrations from them by plain scans. Both scanners put their lines through esp(), so one rule
 * decides what counts as an ESP and who sent it. Nothing is kept between calls.
 */
#include "reference.h"

#include "game/gametexts.h"

namespace {

QString trimmed(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ')
        ++b;
    while (e > b && s[e - 1] == u' ')
        --e;
    return s.mid(b, e - b).toString();
}

bool blank(const QString &s)
{
    for (QChar c : s) {
        if (c != u' ')
            return false;
    }
    return true;
}

} // namespace

namespace Reference {

QStringList lines(QStringView text)
{
    const QString all = text.toString() + u"\r\n";
    QStringList out;
    qsizetype begin = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        // A lone LF ends nothing and stays inside its line; "a\r\r\nb" gives a, a blank that is
        // dropped, and b.
        if (all[i] != u'\r')
            continue;
        const QString line = all.mid(begin, i - begin);
        if (!blank(line))
            out.append(line);
        if (i + 1 < all.size() && all[i + 1] == u'\n')
            ++i;
        begin = i + 1;
    }
    // The CR LF put after the text ends every line, so nothing is left.
    return out;
}

std::optional<Esp> esp(QStringView line)
{
    const QString t = trimmed(line);
    // Trimming came first, so a bare "ESP from " has lost its last blank and is no ESP.
    if (t.left(9) != u"ESP from ")
        return std::nullopt;
    Esp e{t, std::nullopt};
    const QString r = trimmed(QStringView(t).mid(9));
    // The first colon ends the sender: "ESP from Ann: a:b" gives Ann. Without one the line is
    // still an ESP, but has no sender.
    const qsizetype colon = r.indexOf(u':');
    if (colon >= 0)
        e.sender = trimmed(QStringView(r).left(colon));
    return e;
}

Choice choiceAfter(const QStringList &lines, const QString &marker, const QString &player, Choice choice)
{
    // With no marker the scan covers every line; with several, the last one counts.
    qsizetype start = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(marker))
            start = i;
    }
    for (qsizetype i = start; i < lines.size(); ++i) {
        const auto e = esp(lines[i]);
        if (!e || !e->sender || *e->sender != player)
            continue;
        const bool roll = e->trimmed.contains(GameTexts::kRollTag);
        const bool pass = e->trimmed.contains(GameTexts::kPassTag);
        // PASS wins within a line, and a later tagged line replaces an earlier choice.
        if (pass)
            choice = Choice::Pass;
        else if (roll)
            choice = Choice::Roll;
    }
    return choice;
}

QStringList registrations(const QStringList &lines)
{
    QStringList out;
    for (const QString &l : lines) {
        const auto e = esp(l);
        if (e && e->sender && e->trimmed.contains(GameTexts::kRegistrationTag))
            out.append(*e->sender);
    }
    return out;
}

bool plainDecimal(QStringView text)
{
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'-')
        ++i;
    const qsizetype digits = text.size() - i;
    // Turns away "", "-", "07", "-07" and "-0"; the number of digits has no upper limit.
    if (digits == 0 || (digits > 1 && text[i] == u'0') || (i == 1 && text == u"-0"))
        return false;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    }
    return true;
}

} // namespace Reference
