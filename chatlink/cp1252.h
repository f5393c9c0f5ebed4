#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// Windows-1252, the code page of the chat link. Qt only converts it through
// ICU, which is not always there, so the 32 bytes that differ from Latin-1
// are mapped here.
namespace Cp1252 {

// The five unassigned bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to the C1
// control of the same value, as Windows does.
QString decode(QByteArrayView bytes);
// The same into text, reusing its buffer when nothing else shares it: a long
// chat text fetched again and again then costs no fresh memory each time.
void decode(QByteArrayView bytes, QString &text);
// The same, appended to text.
void appendDecoded(QByteArrayView bytes, QString &text);

// A character the code page cannot hold becomes '?'.
QByteArray encode(QStringView text);
// The same, appended to out: a text made of many lines is encoded into one
// buffer, with no array of its own for each line.
void encode(QStringView text, QByteArray &out);
// The bytes of text, or none when the code page cannot hold all of it: then
// no chat text that crossed the link can contain it.
std::optional<QByteArray> encodeExactly(QStringView text);

} // namespace Cp1252
