#pragma once

#include "chatlink/roomtexts.h"

#include <QStringView>

// The fixed texts that players, cards and the room rely on, byte for byte.
namespace GameTexts {

inline constexpr QStringView kMarkerOpen = RoomTexts::kMarkerOpen;
// Opens with RoomTexts::kMarkerClose, the marker's closing frame.
inline constexpr QStringView kMarkerPrompt = u"«¦Rnd»Please choose to ROLL or PASS now, ";
inline constexpr QStringView kCardOpen = u"HogtumbleøPIG1ø";
inline constexpr QStringView kCardPig2 = u"PIG2ø";
inline constexpr QStringView kCardState = u"PIG3ø";
inline constexpr QStringView kCardScore = u"PIG4ø";

inline constexpr QStringView kRollTag = RoomTexts::kRollTag;
inline constexpr QStringView kPassTag = RoomTexts::kPassTag;
inline constexpr QStringView kRegistrationTag = RoomTexts::kRegistrationTag;

inline constexpr QStringView kCallForRegistrations = u"Register now for ×Hogtumble×";
inline constexpr QStringView kConfirmation = u"^º¤º^¤^¤º¤º^ You're Registered. ^º¤º^¤^¤º¤º^ ÝÔÙ÷";
inline constexpr QStringView kRegistrationsClosed = u"Registrations are closed!";
// Said before a card is sent its registration again in a game under way.
inline constexpr QStringView kFixingCard = u"Fixing broken player card...";

// The positions' names wherever a player reads them (the console's own
// captions); the scoring lines name doubles in the room's words.
inline constexpr QStringView kPositionNames[] = {u"Side", u"Back", u"Trotter", u"Snout", u"Leaning", u"Other Side"};

inline constexpr QStringView kEasyChosen = u"Easy Odds Mode has been chosen.";
inline constexpr QStringView kNormalChosen = u"Normal Odds Mode has been chosen.";

} // namespace GameTexts
