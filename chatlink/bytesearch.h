#pragma once

#include <QByteArrayView>

// Searches for a short needle in a long Windows-1252 text by the needle's
// rarest byte: a library scan for one byte passes over the text many times
// faster than a search for the whole needle, and only its hits are compared.
namespace ByteSearch {

// The byte of needle a chat text holds least often, as an index into it: a
// byte outside ASCII where there is one, since chatter is mostly ASCII.
qsizetype rareByteAt(QByteArrayView needle);

// Where a non-empty needle next begins in text at or after from; -1 for
// nowhere.
qsizetype indexOf(QByteArrayView text, QByteArrayView needle, qsizetype from);

// Where a non-empty needle last begins in text before end; -1 for nowhere.
qsizetype lastIndexOf(QByteArrayView text, QByteArrayView needle, qsizetype end);

// Writes to hits, in order, the offset of every byte of s[begin, end) that
// is one of bytes (up to kMaxBytesAtOnce of them), in one pass for all of
// them, and returns how many there are. hits has room for end - begin + 2
// offsets. The bytes are rare in a chat text: the pass is a sweep of wide
// compares, not a search that starts over after each hit.
inline constexpr qsizetype kMaxBytesAtOnce = 4;
qsizetype allOfAny(const char *s, qsizetype begin, qsizetype end, QByteArrayView bytes, qsizetype *hits);

} // namespace ByteSearch
