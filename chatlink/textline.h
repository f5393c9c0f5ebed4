#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>
#include <type_traits>

// Blanks are the space character alone; a tab is text. The same rules serve
// the console's text and the Windows-1252 bytes of the chat text, where the
// blank, the colon and the letters of the prefix are bytes of their own.
namespace TextLineDetail {
template<typename View>
constexpr auto asciiOf(char c)
{
    if constexpr (std::is_same_v<View, QStringView>)
        return QChar(char16_t(c));
    else
        return c;
}
} // namespace TextLineDetail

template<typename View>
View trimBlanks(View text)
{
    constexpr auto blank = TextLineDetail::asciiOf<View>(' ');
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == blank)
        ++b;
    while (e > b && text[e - 1] == blank)
        --e;
    return text.sliced(b, e - b);
}
inline QStringView trimBlanks(const QString &text)
{
    return trimBlanks(QStringView(text));
}
QStringView trimBlanks(QString &&) = delete;

bool isBlank(QStringView text);

// A line in which the client shows an ESP the host received:
// "ESP from " + sender + ":" + message, blanks around it allowed.
template<typename View>
struct BasicEspLine
{
    View trimmed;               // the whole line without its blanks
    std::optional<View> sender; // none when no ":" follows the prefix

    static constexpr View kPrefix = [] {
        if constexpr (std::is_same_v<View, QStringView>)
            return QStringView(u"ESP from ");
        else
            return QByteArrayView("ESP from ");
    }();

    // nullopt when the line is no ESP line.
    static std::optional<BasicEspLine> parse(View line)
    {
        const View t = trimBlanks(line);
        if (!t.startsWith(kPrefix))
            return std::nullopt;
        BasicEspLine esp{t, std::nullopt};
        const View rest = trimBlanks(t.sliced(kPrefix.size()));
        const qsizetype colon = rest.indexOf(TextLineDetail::asciiOf<View>(':'));
        if (colon >= 0)
            esp.sender = trimBlanks(rest.first(colon));
        return esp;
    }
    // The views would outlive the text.
    static std::optional<BasicEspLine> parse(QString &&) = delete;
};

using EspLine = BasicEspLine<QStringView>;
using EspBytes = BasicEspLine<QByteArrayView>;

// A line in which the client shows an ESP the host sent:
// "ESP to " + avatar + ": " + message.
struct SentEspLine
{
    static constexpr QStringView kPrefix = u"ESP to ";
};
