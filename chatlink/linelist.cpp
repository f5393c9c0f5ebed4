#include "linelist.h"

#include <QStringList>

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__GNUC__)
#define HOG_INLINE_LAMBDA __attribute__((always_inline))
#else
#define HOG_INLINE_LAMBDA
#endif

namespace {

// Calls lineEndsAt(cr) for every CR in s, in order. A chat text has many short
// lines, so the CRs are found sixty-four bytes at a time in one sweep
// rather than by a search per line; most rounds then hold a line end, which
// keeps the branches predictable.
template <typename Emit>
void findCrs(const unsigned char *s, qsizetype n, Emit lineEndsAt)
{
    qsizetype i = 0;
#if defined(__SSE2__)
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
#endif
    for (; i < n; ++i) {
        if (s[i] == '\r')
            lineEndsAt(i);
    }
}

// The non-blank lines of s as (begin, length): a line runs up to a CR, and
// a LF right after the CR belongs to the line end.
template <typename Push>
void cutLines(const unsigned char *s, qsizetype n, Push push)
{
    qsizetype begin = 0;
    // Inlined wherever it is called: it runs once per line, and the call
    // costs about a sixth of the press.
    auto lineEndsAt = [&](qsizetype cr) HOG_INLINE_LAMBDA {
        const qsizetype length = cr - begin;
        if (length > 0) {
            qsizetype k = begin;
            while (k < cr && s[k] == ' ')
                ++k;
            if (k < cr)
                push(begin, length);
        }
        begin = cr + 1;
        if (begin < n && s[begin] == '\n')
            ++begin;
    };
    findCrs(s, n, lineEndsAt);
    if (begin < n)
        lineEndsAt(n);
}

} // namespace

void LineList::assign(QString text, QByteArrayView bytes)
{
    Q_ASSERT(bytes.size() == text.size());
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
