#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

// The non-blank lines of one Windows-1252 chat text, in order, each with its
// own blanks and without its line end. The lines are views into the text's
// bytes, which are shared, not copied: a long chat text costs no allocation
// per line, and no line is decoded until somebody reads it.
class LineList
{
public:
    LineList() = default;

    // A line ends at CR LF or at a lone CR; a lone LF stays in its line.
    // Lines of blanks only are dropped. CR, LF and blank are bytes of their
    // own in the code page, so the lines are found in the bytes.
    void assign(QByteArray bytes);
    void clear();

    // The same in steps, for a text that is checked piece by piece: start,
    // then cutTo the end of each piece in turn, then finish. Each piece's
    // lines are cut while its bytes are still in the cache.
    void start(QByteArray bytes);
    void cutTo(qsizetype end);
    void finish();

    qsizetype size() const { return qsizetype(m_lines.size()); }
    bool isEmpty() const { return m_lines.empty(); }
    QByteArrayView bytesAt(qsizetype i) const
    {
        return QByteArrayView(m_bytes).sliced(m_lines[i].begin, m_lines[i].length);
    }
    QString at(qsizetype i) const;
    QStringList toStringList() const;

    // The bytes the lines are cut from, and the index of the line holding the
    // byte at offset, or -1 when that byte lies in no kept line.
    const QByteArray &bytes() const { return m_bytes; }
    qsizetype lineAtOffset(qsizetype offset) const;
    // The line that holds the byte at offset, found from the bytes around
    // it by the same rule, for a byte that is no CR and no LF of a line end:
    // a look at one line instead of a search through the list, for a text
    // found by a scan of the bytes. A blank line is not passed over here.
    QByteArrayView lineAround(qsizetype offset) const;

private:
    struct Span
    {
        qsizetype begin;
        qsizetype length;
    };
    QByteArray m_bytes;
    std::vector<Span> m_lines;
    qsizetype m_lineBegin = 0; // where the line that is not cut yet begins
    qsizetype m_cut = 0;       // the bytes before this are looked through
};
