#include "linelist.h"

#include "bytesearch.h"
#include "cp1252.h"
#include "linewatch.h"

#include <algorithm>
#include <bit>
#include <cstring>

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

// Whether the length bytes at a and at b are the same: for the short
// needles and line beginnings of a look, two loads each instead of a call.
bool sameBytes(const char *a, const char *b, qsizetype length)
{
    if (length < 8 || length > 16)
        return std::memcmp(a, b, size_t(length)) == 0;
    quint64 a0, b0, a1, b1;
    std::memcpy(&a0, a, 8);
    std::memcpy(&b0, b, 8);
    std::memcpy(&a1, a + length - 8, 8);
    std::memcpy(&b1, b + length - 8, 8);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

// The offset just after the last CR before at, 0 for none: the beginning
// of the line around a byte, which stands a few bytes back.
qsizetype afterLastCr(const char *s, qsizetype at)
{
    qsizetype i = at;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    for (; i >= 16; i -= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i - 16));
        if (const unsigned m = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr))))
            return i - 16 + 32 - std::countl_zero(m);
    }
#endif
    for (; i > 0; --i) {
        if (s[i - 1] == '\r')
            return i;
    }
    return 0;
}

// Where the line around the byte at begins in the n bytes of s: after the
// last CR before it, and after the LF of that line end when one follows.
qsizetype lineBeginAt(const char *s, qsizetype n, qsizetype at)
{
    qsizetype begin = afterLastCr(s, at);
    if (begin > 0 && begin < n && s[begin] == '\n')
        ++begin;
    return begin;
}

// Where the line that runs through the byte at from ends: at the first CR
// from there on, or at the end of the n bytes of s.
qsizetype lineEndFrom(const char *s, qsizetype n, qsizetype from)
{
    const void *cr = std::memchr(s + from, '\r', size_t(n - from));
    return cr ? static_cast<const char *>(cr) - s : n;
}

} // namespace

void LineList::assign(QByteArray bytes, LineWatch *watch)
{
    start(std::move(bytes), watch);
    finish();
}

void LineList::start(QByteArray bytes, LineWatch *watch)
{
    m_bytes = std::move(bytes);
    m_lines.clear();
    m_lineBegin = m_cut = 0;
    m_looked = m_bytes.size();
    m_uncut = watch != nullptr;
    m_watch = watch;
    m_needles.clear();
    m_rareBytes.clear();
    m_needlesByRare.clear();
    if (!watch)
        return;
    for (LineWatch::Needle &needle : watch->needles()) {
        // A needle that holds a CR stands in no line.
        if (needle.text.isEmpty() || needle.text.contains('\r'))
            continue;
        const qsizetype rareAt = ByteSearch::rareByteAt(needle.text);
        qsizetype byRare = m_rareBytes.indexOf(needle.text[rareAt]);
        if (byRare < 0) {
            byRare = m_rareBytes.size();
            m_rareBytes.append(needle.text[rareAt]);
            m_needlesByRare.emplace_back();
        }
        m_needlesByRare[size_t(byRare)].push_back(qsizetype(m_needles.size()));
        const bool blank = needle.text.count(' ') == needle.text.size();
        m_needles.push_back({std::move(needle.text), std::move(needle.lineStart), rareAt, blank});
    }
}

void LineList::cutTo(qsizetype end)
{
    Q_ASSERT(!m_watch);
    cut(end);
}

void LineList::finish()
{
    if (m_watch) {
        lookBackTo(0);
        m_watch = nullptr;
        return;
    }
    cut(m_bytes.size());
    cutLast();
}

void LineList::cutRest() const
{
    cut(m_bytes.size());
    cutLast();
    m_uncut = false;
}

// A line runs up to a CR, and a LF right after the CR belongs to the line end.
void LineList::cut(qsizetype end) const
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
void LineList::cutLast() const
{
    const char *s = m_bytes.constData();
    const qsizetype n = m_bytes.size();
    qsizetype k = m_lineBegin;
    while (k < n && s[k] == ' ')
        ++k;
    if (k < n)
        m_lines.push_back({m_lineBegin, n - m_lineBegin});
    m_lineBegin = m_cut = n;
}

// The hits of the needles' rare bytes from the last back, each one
// compared; the first whole needle in a kept line that begins as asked shows
// the line, and the look goes on before the line's beginning.
void LineList::lookBackTo(qsizetype begin)
{
    Q_ASSERT(m_watch);
    const char *s = m_bytes.constData();
    const qsizetype n = m_bytes.size();
    begin = std::max<qsizetype>(begin, 0);
    qsizetype end = m_looked;
    if (end <= begin || m_rareBytes.isEmpty()) {
        m_looked = std::min(end, begin);
        return;
    }
    // Where the line of the last hit begins: the hits of one line are
    // looked at one after the other.
    qsizetype lineBegin = -1;
    // The hits are found a few kilobytes at a time, which bounds the list of
    // them however long the text.
    constexpr qsizetype kHitsAtOnce = 16 * 1024;
    m_hits.resize(size_t(kHitsAtOnce + 2));
    while (end > begin) {
        const qsizetype from = std::max(begin, end - kHitsAtOnce);
        for (qsizetype k = ByteSearch::allOfAny(s, from, end, m_rareBytes, m_hits.data()); k-- > 0;) {
            const qsizetype hit = m_hits[size_t(k)];
            if (hit >= end)
                continue;
            const qsizetype rare =
                qsizetype(std::find(m_rareBytes.cbegin(), m_rareBytes.cend(), s[hit]) - m_rareBytes.cbegin());
            QByteArrayView line;
            for (const qsizetype i : m_needlesByRare[size_t(rare)]) {
                const Needle &needle = m_needles[size_t(i)];
                const qsizetype at = hit - needle.rareAt;
                if (at < 0 || at + needle.text.size() > n
                    || !sameBytes(s + at, needle.text.constData(), needle.text.size()))
                    continue;
                if (lineBegin < 0 || at < lineBegin)
                    lineBegin = lineBeginAt(s, n, at);
                // Begun on the LF of a line end, or in a line not asked for.
                const qsizetype starts = needle.lineStart.size();
                if (at < lineBegin
                    || (s[lineBegin] != ' '
                        && (n - lineBegin < starts || !sameBytes(s + lineBegin, needle.lineStart.constData(), starts))))
                    continue;
                line = QByteArrayView(s + lineBegin, lineEndFrom(s, n, at + needle.text.size()) - lineBegin);
                if (!needle.blank || std::any_of(line.begin(), line.end(), [](char c) { return c != ' '; }))
                    break;
                line = {};
            }
            if (line.isNull())
                continue;
            if (!m_watch->seen(line)) {
                m_looked = 0;
                return;
            }
            // Whatever else the line holds has been seen with it. Its
            // beginning may lie before this piece: the next look goes on
            // from there.
            end = lineBegin;
        }
        end = std::min(end, from);
    }
    m_looked = std::min(end, begin);
}

void LineList::clear()
{
    m_bytes.clear();
    m_lines.clear();
    m_lineBegin = m_cut = m_looked = 0;
    m_uncut = false;
    m_watch = nullptr;
    m_needles.clear();
    m_rareBytes.clear();
    m_needlesByRare.clear();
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
    complete();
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
    const qsizetype begin = lineBeginAt(s, n, offset);
    const qsizetype end = lineEndFrom(s, n, offset);
    return QByteArrayView(m_bytes).sliced(begin, end - begin);
}

QByteArrayView LineList::keptLineHolding(qsizetype offset, qsizetype length) const
{
    const char *s = m_bytes.constData();
    if (offset < 0 || length <= 0 || offset + length > m_bytes.size() || std::memchr(s + offset, '\r', size_t(length)))
        return {};
    const QByteArrayView line = lineAround(offset);
    // Begun on the LF of a line end, or blank.
    if (s + offset < line.data() || std::all_of(line.begin(), line.end(), [](char c) { return c == ' '; }))
        return {};
    return line;
}
