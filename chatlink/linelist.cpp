#include "linelist.h"

#include <QStringList>

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Calls lineEndsAt(cr) for every CR in s, in order. A chat text has many short
// lines, so the CRs are found sixty-four characters at a time in one sweep
// rather than by a search per line; most rounds then hold a line end, which
// keeps the branches predictable.
template <typename Char, typename Emit>
void findCrs(const Char *s, qsizetype n, Emit lineEndsAt)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    if constexpr (sizeof(Char) == 1) {
        const __m128i cr = _mm_set1_epi8('\r');
        auto crsIn = [&](qsizetype at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + at));
            return quint64(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr))));
        };
        for (; i + 64 <= n; i += 64) {
            quint64 hits = crsIn(i) | crsIn(i + 16) << 16 | crsIn(i + 32) << 32 | crsIn(i + 48) << 48;
            for (; hits; hits &= hits - 1)
                lineEndsAt(i + std::countr_zero(hits));
        }
    } else {
        const __m128i cr = _mm_set1_epi16(short(u'\r'));
        auto crsIn = [&](qsizetype at) {
            const __m128i lo = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(s + at)), cr);
            const __m128i hi = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(s + at + 8)), cr);
            return quint64(unsigned(_mm_movemask_epi8(_mm_packs_epi16(lo, hi))));
        };
        for (; i + 64 <= n; i += 64) {
            quint64 hits = crsIn(i) | crsIn(i + 16) << 16 | crsIn(i + 32) << 32 | crsIn(i + 48) << 48;
            for (; hits; hits &= hits - 1)
                lineEndsAt(i + std::countr_zero(hits));
        }
    }
#endif
    for (; i < n; ++i) {
        if (s[i] == Char('\r'))
            lineEndsAt(i);
    }
}

// The non-blank lines of s as (begin, length): a line runs up to a CR, and
// a LF right after the CR belongs to the line end.
template <typename Char, typename Push>
void cutLines(const Char *s, qsizetype n, Push push)
{
    qsizetype begin = 0;
    // Inlined wherever it is called: it runs once per line.
    auto lineEndsAt = [&](qsizetype cr) __attribute__((always_inline)) {
        const qsizetype length = cr - begin;
        if (length > 0) {
            qsizetype k = begin;
            while (k < cr && s[k] == Char(' '))
                ++k;
            if (k < cr)
                push(begin, length);
        }
        begin = cr + 1;
        if (begin < n && s[begin] == Char('\n'))
            ++begin;
    };
    findCrs(s, n, lineEndsAt);
    if (begin < n)
        lineEndsAt(n);
}

} // namespace

void LineList::assign(QString text)
{
    m_text = std::move(text);
    m_lines.clear();
    cutLines(QStringView(m_text).utf16(), m_text.size(),
             [this](qsizetype begin, qsizetype length) { m_lines.push_back({begin, length}); });
}

void LineList::assign(QString text, QByteArrayView bytes)
{
    if (bytes.size() != text.size()) {
        assign(std::move(text));
        return;
    }
    m_text = std::move(text);
    m_lines.clear();
    cutLines(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(),
             [this](qsizetype begin, qsizetype length) { m_lines.push_back({begin, length}); });
}

void LineList::clear()
{
    m_text.clear();
    m_lines.clear();
}

QStringList LineList::toStringList() const
{
    QStringList out;
    out.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        out.append(at(i).toString());
    return out;
}

qsizetype LineList::lineAtOffset(qsizetype offset) const
{
    auto it = std::upper_bound(m_lines.begin(), m_lines.end(), offset,
                               [](qsizetype off, const Span &s) { return off < s.begin; });
    if (it == m_lines.begin())
        return -1;
    --it;
    if (offset >= it->begin + it->length)
        return -1;
    return qsizetype(it - m_lines.begin());
}
