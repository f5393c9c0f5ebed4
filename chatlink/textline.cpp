#include "textline.h"

QStringView trimBlanks(QStringView text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == u' ')
        ++b;
    while (e > b && text[e - 1] == u' ')
        --e;
    return text.sliced(b, e - b);
}

bool isBlank(QStringView text)
{
    for (QChar c : text) {
        if (c != u' ')
            return false;
    }
    return true;
}

std::optional<EspLine> EspLine::parse(QStringView line)
{
    const QStringView t = trimBlanks(line);
    if (!t.startsWith(kPrefix))
        return std::nullopt;
    EspLine esp{t, std::nullopt};
    const QStringView rest = trimBlanks(t.sliced(kPrefix.size()));
    const qsizetype colon = rest.indexOf(u':');
    if (colon >= 0)
        esp.sender = trimBlanks(rest.first(colon));
    return esp;
}
