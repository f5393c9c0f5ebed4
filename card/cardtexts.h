#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The host's texts a card reads, taken apart strictly: anything that is not
// exactly what the console writes reads as nothing.
namespace CardTexts {

// "HogtumbleøPIG1ø<pig 1>PIG2ø<pig 2>PIG3ø<play state>PIG4ø<score>"
struct CardMessage
{
    int pigOne = 0; // position code 0 to 5
    int pigTwo = 0;
    int playstate = 0; // 0 passed, 1 pigged out, 2 rolled, 3 no choice yet
    // None when the console had no score to send (a player without a score
    // entry); the card then shows none rather than a made-up 0.
    std::optional<qint64> score;

    friend bool operator==(const CardMessage &, const CardMessage &) = default;
};

// "«Rnd¦»<round>«¦Rnd»Please choose to ROLL or PASS now, <player>"
struct RoundMarker
{
    qint64 round = 0;
    QString player;

    friend bool operator==(const RoundMarker &, const RoundMarker &) = default;
};

std::optional<CardMessage> parseCardMessage(QStringView text);
std::optional<RoundMarker> parseMarker(QStringView text);
// The avatar name a registration confirmation is addressed to.
std::optional<QString> parseConfirmation(QStringView text);

// "Side", "Back", "Trotter", "Snout", "Leaning", "Other Side"; empty for a
// code that is none.
QString positionName(int code);
QString playstateName(int playstate);

} // namespace CardTexts
