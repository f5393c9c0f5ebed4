#include "numbertext.h"

#include <QLocale>

#include <charconv>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Where the first significant digit of a number written as [sign] digits
// [. digits] [e [sign] digits] stands: 1 for the units, 2 for the tens, 0
// for the tenths. Only its sign matters, to tell a number too large for a
// double from one too small, so the exponent saturates.
qint64 leadingPlace(const std::string &s)
{
    std::size_t i = s[0] == '-' ? 1 : 0;
    qint64 place = 0;
    bool significant = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        significant = significant || s[i] != '0';
        if (significant)
            ++place;
    }
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
            if (!significant && s[i] == '0')
                --place;
            significant = significant || s[i] != '0';
        }
    }
    if (i < s.size() && s[i] == 'e') {
        ++i;
        const bool negative = i < s.size() && s[i] == '-';
        if (i < s.size() && (s[i] == '-' || s[i] == '+'))
            ++i;
        qint64 exponent = 0;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
            exponent = std::min<qint64>(exponent * 10 + (s[i] - '0'), qint64(1) << 40);
        place += negative ? -exponent : exponent;
    }
    return place;
}

// The double nearest the number, as strtod reads it: a number too large
// for a double is infinite, one too small is zero. from_chars, unlike
// strtod, does not follow the C locale, which Qt sets from the environment.
double toDouble(const std::string &s)
{
    double v = 0.0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        const double sign = s[0] == '-' ? -1.0 : 1.0;
        return leadingPlace(s) > 0 ? sign * std::numeric_limits<double>::infinity() : sign * 0.0;
    }
    return v;
}

bool skippable(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

} // namespace

namespace NumberText {

double leadingNumber(QStringView text)
{
    // Collect the characters that make up the number, then let from_chars do
    // the conversion so rounding is exact.
    std::string number;
    bool digits = false, point = false, exponent = false, expDigits = false;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto next = [&]() -> QChar {
        while (i < n && skippable(text[i]))
            ++i;
        return i < n ? text[i] : QChar();
    };
    QChar c = next();
    if (c == u'+' || c == u'-') {
        number += char(c.unicode());
        ++i;
    }
    for (c = next(); i < n; c = next()) {
        if (c >= u'0' && c <= u'9') {
            number += char(c.unicode());
            (exponent ? expDigits : digits) = true;
        } else if (c == u'.' && !point && !exponent) {
            number += '.';
            point = true;
        } else if ((c == u'e' || c == u'E' || c == u'd' || c == u'D') && digits && !exponent) {
            // A sign may follow the exponent letter directly.
            exponent = true;
            number += 'e';
            ++i;
            const QChar s = next();
            if (s == u'+' || s == u'-') {
                number += char(s.unicode());
                ++i;
            }
            continue;
        } else {
            break;
        }
        ++i;
    }
    if (!digits)
        return 0.0;
    if (exponent && !expDigits)
        number += '0';
    return toDouble(number[0] == '+' ? number.substr(1) : number);
}

QString decimalText(double value)
{
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    if (value == 0.0 || std::isnan(value))
        return QStringLiteral("0");
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

std::optional<double> parseAmount(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QChar localePoint = QLocale().decimalPoint().front();
    std::string number;
    bool digits = false, point = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (i == 0 && (c == u'+' || c == u'-')) {
            number += char(c.unicode());
        } else if (c >= u'0' && c <= u'9') {
            number += char(c.unicode());
            digits = true;
        } else if ((c == u'.' || c == localePoint) && !point) {
            number += '.';
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits)
        return std::nullopt;
    const double v = toDouble(number[0] == '+' ? number.substr(1) : number);
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace NumberText
