#include "cp1252.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// 0x80..0x9F; the unassigned ones map to themselves. Eight to a row, as
// code page tables are printed.
// clang-format off
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
// clang-format on

char encodeOne(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == c)
            return char(0x80 + i);
    }
    return '?';
}

// Whether four UTF-16 units are all ASCII.
bool allAscii(const char16_t *four)
{
    std::uint64_t w;
    std::memcpy(&w, four, sizeof w);
    return (w & 0xFF80FF80FF80FF80u) == 0;
}

// The bytes as text, into d, which has room for them.
void widen(QByteArrayView bytes, char16_t *d)
{
    const qsizetype n = bytes.size();
    // A chat text is long, mostly ASCII and decoded on every fetch, so it is
    // widened sixteen bytes at a time; only the few bytes of 0x80..0x9F, where
    // the code page is not Latin-1, are looked up one by one.
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i top3 = _mm_set1_epi8(char(0xE0));
    const __m128i c1 = _mm_set1_epi8(char(0x80));
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + i + 8), _mm_unpackhi_epi8(v, zero));
        // The bytes of 0x80..0x9F are those whose top three bits are 100.
        for (unsigned high = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, top3), c1))); high;
             high &= high - 1) {
            const qsizetype k = i + std::countr_zero(high);
            d[k] = kHigh[b[k] - 0x80];
        }
    }
#endif
    for (; i < n; ++i)
        d[i] = b[i] >= 0x80 && b[i] < 0xA0 ? kHigh[b[i] - 0x80] : char16_t(b[i]);
}

} // namespace

namespace Cp1252 {

QString decode(QByteArrayView bytes)
{
    QString text;
    decode(bytes, text);
    return text;
}

void decode(QByteArrayView bytes, QString &text)
{
    const qsizetype n = bytes.size();
    // A buffer much larger than the text is let go rather than kept.
    if (text.isDetached() && text.capacity() >= n && text.capacity() / 2 <= n)
        text.resize(n);
    else
        text = QString(n, Qt::Uninitialized);
    widen(bytes, reinterpret_cast<char16_t *>(text.data()));
}

void appendDecoded(QByteArrayView bytes, QString &text)
{
    const qsizetype at = text.size();
    text.resize(at + bytes.size());
    widen(bytes, reinterpret_cast<char16_t *>(text.data()) + at);
}

QByteArray encode(QStringView text)
{
    QByteArray out;
    encode(text, out);
    return out;
}

void encode(QStringView text, QByteArray &out)
{
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char *d = out.data() + start;
    const char16_t *s = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // Runs of ASCII, most of any chat line, are copied four at a time.
        if (i + 4 <= n && allAscii(s + i)) {
            for (int k = 0; k < 4; ++k)
                d[k] = char(s[i + k]);
            d += 4;
            i += 4;
            continue;
        }
        const QChar c(s[i]);
        // A character outside the BMP is one character: one "?", not two.
        if (c.isHighSurrogate() && i + 1 < n && QChar(s[i + 1]).isLowSurrogate())
            ++i;
        *d++ = c.isSurrogate() ? '?' : encodeOne(c.unicode());
        ++i;
    }
    out.truncate(d - out.constData());
}

std::optional<QByteArray> encodeExactly(QStringView text)
{
    QByteArray bytes = encode(text);
    if (decode(bytes) != text)
        return std::nullopt;
    return bytes;
}

} // namespace Cp1252
