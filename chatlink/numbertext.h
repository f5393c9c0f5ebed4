#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Numbers that arrive as text: the client's statuses and the alert amount.
namespace NumberText {

// The leading number of a text, read leniently: blanks, tabs and line feeds
// are skipped wherever they stand (so "6 0" reads 60), an optional sign,
// digits, one decimal point, an exponent; reading stops at the first
// character that cannot continue the number. No number at all reads 0. A
// number too large for a double reads as infinite, one too small as 0.
double leadingNumber(QStringView text);

// Plain decimal text: a whole number without a point, otherwise at most 15
// significant digits without trailing zeros; "inf" and "-inf" for a number
// beyond any double.
QString decimalText(double value);

// The alert amount as the host typed it: decimal digits with an optional sign
// and fraction, surrounded by blanks. Anything else is no number, and so is
// an amount too large for a double.
std::optional<double> parseAmount(QStringView text);

} // namespace NumberText
