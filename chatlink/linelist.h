#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

class LineWatch;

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
    //
    // With a watch, the text is looked through for the watch's lines
    // instead (see lookBackTo), and the lines are cut when first asked for.
    void assign(QByteArray bytes, LineWatch *watch = nullptr);
    void clear();

    // The same in steps, for a text that is checked piece by piece: start,
    // then cutTo the end of each piece in turn, then finish. Each piece's
    // lines are cut while its bytes are still in the cache. With a watch the
    // pieces go from the last to the first instead: lookBackTo the beginning
    // of each piece in turn, then finish.
    void start(QByteArray bytes, LineWatch *watch = nullptr);
    void cutTo(qsizetype end);
    void lookBackTo(qsizetype begin);
    void finish();

    qsizetype size() const
    {
        complete();
        return qsizetype(m_lines.size());
    }
    bool isEmpty() const { return size() == 0; }
    QByteArrayView bytesAt(qsizetype i) const
    {
        complete();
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
    // The kept line that holds all of the length bytes from offset, from the
    // bytes around them as lineAround; a null view when they stand in no
    // kept line (they cross a line end, or their line is blank).
    QByteArrayView keptLineHolding(qsizetype offset, qsizetype length) const;

private:
    struct Span
    {
        qsizetype begin;
        qsizetype length;
    };
    // Each needle of a watch, found by its rarest byte.
    struct Needle
    {
        QByteArray text;
        QByteArray lineStart;
        qsizetype rareAt;
        bool blank; // of blanks only
    };

    void complete() const
    {
        if (m_uncut)
            cutRest();
    }
    void cutRest() const;
    void cut(qsizetype end) const;
    void cutLast() const;

    QByteArray m_bytes;
    // Cut as the text is checked, or when first asked for after a watch.
    mutable std::vector<Span> m_lines;
    mutable qsizetype m_lineBegin = 0; // where the line that is not cut yet begins
    mutable qsizetype m_cut = 0;       // the bytes before this are cut
    mutable bool m_uncut = false;      // a watch looked through the text instead
    LineWatch *m_watch = nullptr;      // from start to finish only
    qsizetype m_looked = 0;            // the bytes from this on are looked through
    std::vector<Needle> m_needles;
    QByteArray m_rareBytes;        // the needles' rare bytes, each once
    std::vector<qsizetype> m_hits; // kept: the hits of one piece
    // For each rare byte in turn, the needles that have it.
    std::vector<std::vector<qsizetype>> m_needlesByRare;
};
