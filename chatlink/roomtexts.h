#pragma once

#include <QByteArray>
#include <QStringView>

// The texts of the game that the chat text must keep as they stand: what
// players send to choose and to register, and the round marker's frame. The
// game says and reads them; the link's transcript keeps the lines that hold
// them.
namespace RoomTexts {

inline constexpr QStringView kRollTag = u"ŒROLLthepigsœ";
inline constexpr QStringView kPassTag = u"ŒHogtumbleœ";
inline constexpr QStringView kRegistrationTag = u"®egister<wave> plz¯";
inline constexpr QStringView kMarkerOpen = u"«Rnd¦»";
inline constexpr QStringView kMarkerClose = u"«¦Rnd»";

// The tags as the chat text's Windows-1252 bytes, where the readers look
// for them.
const QByteArray &rollTagBytes();
const QByteArray &passTagBytes();
const QByteArray &registrationTagBytes();

} // namespace RoomTexts
