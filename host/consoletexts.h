/*
 * Holds the console's fixed wording as views on string literals, valid for the whole run: some are
 * whole lines, others are pieces with room for a name or number.
 */
#pragma once

#include <QStringView>

#include <array>

// What the console itself says in the room and shows to the host, exactly.
namespace ConsoleTexts {

inline constexpr QStringView kCaption = u"HGT Hoster 1.3";

// Adjacent literals join into one entry and only the commas part them, so a lost comma would merge
// two. The count of 5 must follow the list: a larger one leaves empty entries at the end.
inline constexpr std::array<QStringView, 5> kHelp = {
    u"REGS: Call/Get Regs to create the player list. Make sure everyone that wants to play gets "
    u"registered before the game starts, as there is no late registration allowed.",
    u"Normal Odds Mode: Side: 35%, Other Side: 30%, Razorback: 22%, Trotter:  8%, Snouter: 3%, Leaner: 2%",
    u"Easy Odds Mode: Side 1:6, Other Side 1:6, Razorback 1:6, Trotter 1:6, Snouter 1:6, Leaner 1:6",
    u"PIGS button: Press this to move gameplay along. This button checks for ESPs and makes public "
    u"announcements.",
    u"ALERT AMMOUNT: When a player's score reaches this number, an alert will be made. You can use this "
    u"to determine winners (In a typical game of Hogtumble, the winner is the first person to 100 points.)",
};

inline constexpr QStringView kPlayersHeadOpen = u"- ";
inline constexpr QStringView kPlayersHeadClose = u" Players are registered: -";
inline constexpr QStringView kPlayersEnd = u"--- End of List ---";
inline constexpr QStringView kScoresHead = u"Listing Scores...";
// The spaces at both ends belong to the text: Bob and 45 put around it give "Bob with a score of
// 45".
inline constexpr QStringView kScoreJoin = u" with a score of ";
inline constexpr QStringView kScoresEnd = u"--- End ---";
inline constexpr QStringView kSkipping = u"Skipping player's turn.";
inline constexpr QStringView kRemoving = u"Removing player ";

inline constexpr QStringView kDrawing = u"Drawing a player at random...";
inline constexpr QStringView kNoPlayers = u"Error - No players!";
inline constexpr QStringView kNoNamesLeft = u"Error - there are no names left to be drawn!";
// The closing space lets the name follow directly.
inline constexpr QStringView kWinnerIs = u"And the winner is ";
inline constexpr QStringView kNobodyDrawn = u"Nobody has been drawn for a Door Prize.";
inline constexpr QStringView kWinnersHead = u"The following players have won a Door Prize:";
inline constexpr QStringView kWinnersEnd = u"--- end of list ---";

} // namespace ConsoleTexts
