/*
 * Finds needles and single bytes in a long byte text while comparing as little as it can. indexOf
 * and lastIndexOf ask rareByteAt for one byte of the needle, let memchr or memrchr run to it, and
 * compare the whole needle only there. allOfAny sweeps a range once for several bytes, sixty-four
 * a step where SSE2 or AVX2 is there, with a plain loop for the tail and for other counts of
 * wanted bytes. The sweeps agree on count and offsets, so a change to one belongs in the others
 * too.
 */
#include "bytesearch.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <string.h> // memrchr

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// The target attribute and __builtin_cpu_supports need GCC or Clang; the processor itself is asked
// at run time.
#define HOG_HAS_AVX2_PATH 1
#endif

namespace {

// Offsets count from s, not from begin, so the wide sweeps can hand their tail over here and
// append the result as it is.
qsizetype allOfAnyByteByByte(const char *s, qsizetype begin, qsizetype end, QByteArrayView bytes, qsizetype *hits)
{
    qsizetype count = 0;
    for (qsizetype i = begin; i < end; ++i) {
        if (std::find(bytes.begin(), bytes.end(), s[i]) != bytes.end())
            hits[count++] = i;
    }
    return count;
}

#if defined(__SSE2__)
template<int N>
qsizetype allOfAnySse2(const char *s, qsizetype begin, qsizetype end, QByteArrayView bytes, qsizetype *hits)
{
    __m128i wanted[N];
    for (int k = 0; k < N; ++k)
        wanted[k] = _mm_set1_epi8(bytes[k]);
    auto maskAt = [&](qsizetype at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + at));
        __m128i m = _mm_cmpeq_epi8(v, wanted[0]);
        for (int k = 1; k < N; ++k)
            m = _mm_or_si128(m, _mm_cmpeq_epi8(v, wanted[k]));
        return quint64(unsigned(_mm_movemask_epi8(m)));
    };
    qsizetype count = 0, i = begin;
    for (; i + 64 <= end; i += 64) {
        // Each mask covers sixteen bytes, so a wanted byte at i + 20 is bit 4 of the second mask
        // and bit 20 of m.
        quint64 m = maskAt(i) | maskAt(i + 16) << 16 | maskAt(i + 32) << 32 | maskAt(i + 48) << 48;
        // Clearing the lowest set bit each time gives the offsets in ascending order.
        for (; m; m &= m - 1)
            hits[count++] = i + std::countr_zero(m);
    }
    return count + allOfAnyByteByByte(s, i, end, bytes, hits + count);
}
#endif

#if defined(HOG_HAS_AVX2_PATH)
// The same, a register twice as wide, and with no branch for a hit: the
// first two offsets of every sixty-four bytes are written whether they are
// hits or not, and the count moves on by the hits, so a hit costs no
// mispredicted branch. (No lambda inside: it would not be compiled for the
// wider registers.)
template<int N>
__attribute__((target("avx2,bmi,popcnt"))) qsizetype allOfAnyAvx2(const char *s, qsizetype begin, qsizetype end,
                                                                  QByteArrayView bytes, qsizetype *hits)
{
    __m256i wanted[N];
    for (int k = 0; k < N; ++k)
        wanted[k] = _mm256_set1_epi8(bytes[k]);
    qsizetype count = 0, i = begin;
    for (; i + 64 <= end; i += 64) {
        const __m256i lowBytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + i));
        const __m256i highBytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + i + 32));
        __m256i low = _mm256_cmpeq_epi8(lowBytes, wanted[0]);
        __m256i high = _mm256_cmpeq_epi8(highBytes, wanted[0]);
        for (int k = 1; k < N; ++k) {
            low = _mm256_or_si256(low, _mm256_cmpeq_epi8(lowBytes, wanted[k]));
            high = _mm256_or_si256(high, _mm256_cmpeq_epi8(highBytes, wanted[k]));
        }
        // The cast to unsigned comes first: a match in byte 31 makes the int negative, and
        // widening that directly would set all the upper bits.
        quint64 m = quint64(unsigned(_mm256_movemask_epi8(low))) | quint64(unsigned(_mm256_movemask_epi8(high))) << 32;
        const int found = std::popcount(m);
        // A bit above the block keeps the count of trailing zeros in it.
        constexpr quint64 stop = quint64(1) << 63;
        // With only bit 5 set, the slots get i + 5 and i + 63; found is 1, so the next write falls
        // on the second slot. A real hit at bit 63 reads the same with or without the stop bit.
        hits[count] = i + std::countr_zero(m | stop);
        m &= m - 1;
        hits[count + 1] = i + std::countr_zero(m | stop);
        if (found > 2) [[unlikely]] {
            qsizetype more = count + 2;
            // m still holds the second hit here, so the loop clears it before it writes the third.
            for (m &= m - 1; m; m &= m - 1)
                hits[more++] = i + std::countr_zero(m);
        }
        count += found;
    }
    return count + allOfAnyByteByByte(s, i, end, bytes, hits + count);
}
#endif

template<int N>
qsizetype allOfAnyWide(const char *s, qsizetype begin, qsizetype end, QByteArrayView bytes, qsizetype *hits)
{
#if defined(HOG_HAS_AVX2_PATH)
    // Asked once for each N. The three features must match the target attribute of allOfAnyAvx2,
    // or the processor could meet an instruction it lacks.
    static const bool avx2 =
        __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt");
    if (avx2)
        return allOfAnyAvx2<N>(s, begin, end, bytes, hits);
#endif
#if defined(__SSE2__)
    return allOfAnySse2<N>(s, begin, end, bytes, hits);
#else
    return allOfAnyByteByByte(s, begin, end, bytes, hits);
#endif
}

} // namespace

namespace ByteSearch {

qsizetype rareByteAt(QByteArrayView needle)
{
    for (qsizetype i = 0; i < needle.size(); ++i) {
        // Plain char may be signed, and then no byte would compare as 0x80 or more without the
        // cast.
        if (static_cast<unsigned char>(needle[i]) >= 0x80)
            return i;
    }
    return 0;
}

qsizetype indexOf(QByteArrayView text, QByteArrayView needle, qsizetype from)
{
    const qsizetype k = rareByteAt(needle);
    const char rare = needle[k];
    const char *s = text.data();
    // at is where the rare byte may stand, k past the needle's start. With a needle of 3, k = 2
    // and a text of 10, from = 4 starts the scan at 6, and 9 is the last place that leaves room.
    for (qsizetype at = std::max<qsizetype>(from, 0) + k; at + needle.size() - k <= text.size();) {
        const void *hit = std::memchr(s + at, rare, size_t(text.size() - at));
        if (!hit)
            return -1;
        const qsizetype p = static_cast<const char *>(hit) - s;
        // The rest of the needle would run past the text, and any later hit stands nearer still to
        // the end.
        if (p + needle.size() - k > text.size())
            return -1;
        if (std::memcmp(s + p - k, needle.data(), size_t(needle.size())) == 0)
            return p - k;
        // Moves on by one byte only, so overlapping candidates are not missed.
        at = p + 1;
    }
    return -1;
}

qsizetype lastIndexOf(QByteArrayView text, QByteArrayView needle, qsizetype end)
{
    const qsizetype k = rareByteAt(needle);
    const unsigned char rare = static_cast<unsigned char>(needle[k]);
    const char *s = text.data();
    // Candidates for the rare byte lie in [k, limit).
    for (qsizetype limit = std::min(end, text.size() - needle.size() + 1) + k; limit > k;) {
        const void *hit = ::memrchr(s + k, rare, size_t(limit - k));
        if (!hit)
            return -1;
        const qsizetype p = static_cast<const char *>(hit) - s;
        if (std::memcmp(s + p - k, needle.data(), size_t(needle.size())) == 0)
            return p - k;
        limit = p;
    }
    return -1;
}

qsizetype allOfAny(const char *s, qsizetype begin, qsizetype end, QByteArrayView bytes, qsizetype *hits)
{
    // The count becomes a template argument, so the compares per block are fixed when compiled.
    switch (bytes.size()) {
    case 1:
        return allOfAnyWide<1>(s, begin, end, bytes, hits);
    case 2:
        return allOfAnyWide<2>(s, begin, end, bytes, hits);
    case 3:
        return allOfAnyWide<3>(s, begin, end, bytes, hits);
    case 4:
        return allOfAnyWide<4>(s, begin, end, bytes, hits);
    default:
        return allOfAnyByteByByte(s, begin, end, bytes, hits);
    }
}

} // namespace ByteSearch
