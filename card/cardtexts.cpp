#include "cardtexts.h"

#include "game/gametexts.h"

namespace {

// Cuts an expected piece off the front of the text.
bool take(QStringView &text, QStringView piece)
{
    if (!text.startsWith(piece))
        return false;
    text = text.sliced(piece.size());
    return true;
}

// One decimal digit from first to last, cut off the front.
std::optional<int> takeDigit(QStringView &text, char16_t first, char16_t last)
{
    if (text.isEmpty() || text[0] < QChar(first) || text[0] > QChar(last))
        return std::nullopt;
    const int value = text[0].unicode() - u'0';
    text = text.sliced(1);
    return value;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// An integer as the console writes one: an optional minus sign, then "0" or
// digits without a leading zero. QString::toLongLong alone would also take
// blanks, a "+" and leading zeros.
std::optional<qint64> plainDecimal(QStringView text)
{
    const QStringView digits = text.startsWith(u'-') ? text.sliced(1) : text;
    if (digits.isEmpty() || (digits[0] == u'0' && (digits.size() > 1 || digits.size() < text.size())))
        return std::nullopt;
    for (QChar c : digits) {
        if (!isAsciiDigit(c))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

namespace CardTexts {

std::optional<CardMessage> parseCardMessage(QStringView text)
{
    CardMessage card;
    std::optional<int> one, two, state;
    if (!take(text, GameTexts::kCardOpen) || !(one = takeDigit(text, u'0', u'5')) || !take(text, GameTexts::kCardPig2)
        || !(two = takeDigit(text, u'0', u'5')) || !take(text, GameTexts::kCardState)
        || !(state = takeDigit(text, u'0', u'3')) || !take(text, GameTexts::kCardScore))
        return std::nullopt;
    card.pigOne = *one;
    card.pigTwo = *two;
    card.playstate = *state;
    if (text.isEmpty())
        return card;
    card.score = plainDecimal(text);
    if (!card.score)
        return std::nullopt;
    return card;
}

std::optional<RoundMarker> parseMarker(QStringView text)
{
    if (!take(text, GameTexts::kMarkerOpen))
        return std::nullopt;
    qsizetype digits = 0;
    while (digits < text.size() && isAsciiDigit(text[digits]))
        ++digits;
    const auto round = plainDecimal(text.first(digits));
    text = text.sliced(digits);
    // The console counts rounds from 1.
    if (!round || *round < 1 || !take(text, GameTexts::kMarkerPrompt))
        return std::nullopt;
    return RoundMarker{*round, text.toString()};
}

std::optional<QString> parseConfirmation(QStringView text)
{
    if (!take(text, GameTexts::kConfirmation))
        return std::nullopt;
    return text.toString();
}

QString positionName(int code)
{
    const auto &names = GameTexts::kPositionNames;
    return code >= 0 && code < int(std::size(names)) ? names[code].toString() : QString();
}

QString playstateName(int playstate)
{
    static constexpr QStringView kNames[] = {u"passed", u"pigged out", u"rolled", u"no choice yet"};
    return playstate >= 0 && playstate < int(std::size(kNames)) ? kNames[playstate].toString() : QString();
}

} // namespace CardTexts
