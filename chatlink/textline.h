#pragma once

#include <QStringView>

#include <optional>

// Blanks are the space character alone; a tab is text.
QStringView trimBlanks(QStringView text);
bool isBlank(QStringView text);

// A line in which the client shows an ESP the host received:
// "ESP from " + sender + ":" + message, blanks around it allowed.
struct EspLine
{
    QStringView trimmed;               // the whole line without its blanks
    std::optional<QStringView> sender; // none when no ":" follows the prefix

    static constexpr QStringView kPrefix = u"ESP from ";

    // nullopt when the line is no ESP line.
    static std::optional<EspLine> parse(QStringView line);
};
