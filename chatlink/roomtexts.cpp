/*
 * Encodes each tag on its first call only; later calls return a reference to the same static
 * array.
 */
#include "roomtexts.h"

#include "cp1252.h"

namespace RoomTexts {

const QByteArray &rollTagBytes()
{
    // Œ and œ take one byte each here, 0x8C and 0x9C.
    static const QByteArray tag = Cp1252::encode(kRollTag);
    return tag;
}

const QByteArray &passTagBytes()
{
    static const QByteArray tag = Cp1252::encode(kPassTag);
    return tag;
}

const QByteArray &registrationTagBytes()
{
    static const QByteArray tag = Cp1252::encode(kRegistrationTag);
    return tag;
}

} // namespace RoomTexts
