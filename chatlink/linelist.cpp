#include "linelist.h"

#include "textline.h"

#include <QStringList>

#include <algorithm>

void LineList::assign(QString text)
{
    m_text = std::move(text);
    m_lines.clear();
    const QStringView all(m_text);
    const qsizetype n = all.size();
    qsizetype begin = 0;
    while (begin < n) {
        qsizetype cr = all.indexOf(u'\r', begin);
        if (cr < 0)
            cr = n;
        const QStringView line = all.sliced(begin, cr - begin);
        if (!isBlank(line))
            m_lines.push_back({begin, cr - begin});
        begin = cr + 1;
        if (cr < n - 1 && all[cr + 1] == u'\n')
            ++begin;
    }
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
