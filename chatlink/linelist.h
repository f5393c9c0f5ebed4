#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <vector>

// The non-blank lines of one chat text, in order, each with its own blanks
// and without its line end. The lines are views into one buffer, so a long
// chat text costs one allocation, not one per line.
class LineList
{
public:
    LineList() = default;

    // A line ends at CR LF or at a lone CR; a lone LF stays in its line.
    // Lines of blanks only are dropped. The lines are found in the bytes the
    // text was decoded from, one character per byte, where CR, LF and blank
    // are the bytes of their own (as Windows-1252 has them): half the memory
    // to look through.
    void assign(QString text, QByteArrayView bytes);
    void clear();

    qsizetype size() const { return qsizetype(m_lines.size()); }
    bool isEmpty() const { return m_lines.empty(); }
    QStringView at(qsizetype i) const { return QStringView(m_text).sliced(m_lines[i].begin, m_lines[i].length); }
    QStringList toStringList() const;

    // The buffer the lines are cut from, and the index of the line holding the
    // character at offset, or -1 when that character lies in no kept line.
    const QString &text() const { return m_text; }
    qsizetype lineAtOffset(qsizetype offset) const;

private:
    struct Span
    {
        qsizetype begin;
        qsizetype length;
    };
    QString m_text;
    std::vector<Span> m_lines;
};
