#include "linelist.h"

#include "cp1252.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <string.h> // memrchr

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__GNUC__)
#define HOG_INLINE_LAMBDA __attribute__((always_inline))
#else
#define HOG_INLINE_LAMBDA
#endif

namespace {

// Calls lineEndsAt(cr) for every CR in s[from, to), in order. A chat text has
// many short lines, so the CRs are found sixty-four bytes at a time in one
// sweep rather than by a search per line; most rounds then hold a line end,
// which keeps the branches predictable.
template<typename Emit>
void findCrs(const unsigned char *s, qsizetype from, qsizetype to, Emit lineEndsAt)
{
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    auto crsIn = [&](qsizetype at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + at));
        return quint64(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr))));
    };
    for (; i + 64 <= to; i += 64) {
        quint64 hits = crsIn(i) | crsIn(i + 16) << 16 | crsIn(i + 32) << 32 | crsIn(i + 48) << 48;
        for (; hits; hits &= hits - 1)
            lineEndsAt(i + std::countr_zero(hits));
    }
#endif
    for (; i < to; ++i) {
        if (s[i] == '\r')
            lineEndsAt(i);
    }
}

} // namespace

void LineList::assign(QByteArray bytes)
{
    start(std::move(bytes));
    finish();
}

void LineList::start(QByteArray bytes)
{
    m_bytes = std::move(bytes);
    m_lines.clear();
    m_lineBegin = 0;
    m_cut = 0;
}

// A line runs up to a CR, and a LF right after the CR belongs to the line end.
void LineList::cutTo(qsizetype end)
{
    const auto *s = reinterpret_cast<const unsigned char *>(m_bytes.constData());
    const qsizetype n = m_bytes.size();
    end = std::min(end, n);
    if (end <= m_cut)
        return;
    qsizetype begin = m_lineBegin;
    // Inlined wherever it is called: it runs once per line, and the call
    // costs about a sixth of the press.
    auto lineEndsAt = [&](qsizetype cr) HOG_INLINE_LAMBDA {
        if (cr > begin) {
            qsizetype k = begin;
            while (k < cr && s[k] == ' ')
                ++k;
            if (k < cr)
                m_lines.push_back({begin, cr - begin});
        }
        begin = cr + 1;
        if (begin < n && s[begin] == '\n')
            ++begin;
    };
    findCrs(s, m_cut, end, lineEndsAt);
    m_lineBegin = begin;
    m_cut = end;
}

// The last line, which no CR ends.
void LineList::finish()
{
    cutTo(m_bytes.size());
    const char *s = m_bytes.constData();
    const qsizetype n = m_bytes.size();
    qsizetype k = m_lineBegin;
    while (k < n && s[k] == ' ')
        ++k;
    if (k < n)
        m_lines.push_back({m_lineBegin, n - m_lineBegin});
    m_lineBegin = m_cut = n;
}

void LineList::clear()
{
    m_bytes.clear();
    m_lines.clear();
    m_lineBegin = m_cut = 0;
}

QString LineList::at(qsizetype i) const
{
    return Cp1252::decode(bytesAt(i));
}

QStringList LineList::toStringList() const
{
    QStringList out;
    out.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        out.append(at(i));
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

QByteArrayView LineList::lineAround(qsizetype offset) const
{
    const char *s = m_bytes.constData();
    const qsizetype n = m_bytes.size();
    const void *before = offset > 0 ? ::memrchr(s, '\r', size_t(offset)) : nullptr;
    qsizetype begin = before ? static_cast<const char *>(before) - s + 1 : 0;
    if (before && begin < n && s[begin] == '\n')
        ++begin;
    const void *after = std::memchr(s + offset, '\r', size_t(n - offset));
    const qsizetype end = after ? static_cast<const char *>(after) - s : n;
    return QByteArrayView(m_bytes).sliced(begin, end - begin);
}
