#include "numbertext.h"

#include <QLocale>

#include <charconv>

#include <cmath>
#include <limits>

namespace {

// from_chars, unlike strtod, does not follow the C locale, which Qt sets
// from the environment.
double toDouble(const std::string &s)
{
    double v = 0.0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec == std::errc::result_out_of_range)
        return 0.0;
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
    const double v = toDouble(number[0] == '+' ? number.substr(1) : number);
    return std::isfinite(v) ? v : 0.0;
}

QString decimalText(double value)
{
    if (value == 0.0 || !std::isfinite(value))
        return QStringLiteral("0");
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

qint64 floorOf(QStringView text)
{
    const double v = std::floor(leadingNumber(text));
    constexpr double lo = double(std::numeric_limits<qint64>::min());
    constexpr double hi = double(std::numeric_limits<qint64>::max());
    if (v <= lo)
        return std::numeric_limits<qint64>::min();
    if (v >= hi)
        return std::numeric_limits<qint64>::max();
    return qint64(v);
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
