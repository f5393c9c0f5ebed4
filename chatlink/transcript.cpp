#include "transcript.h"

#include "cp1252.h"
#include "textline.h"

Transcript::Transcript(qsizetype maxLines, QObject *parent)
    : QObject(parent)
    , m_maxLines(maxLines)
{
}

QString Transcript::cleanText(QString text)
{
    // Every control character, not only CR and LF, and the Unicode line and
    // paragraph separators: the room's text is shown to people as well as
    // scanned by the console.
    for (QChar &c : text) {
        if (c == u'\r' || c == u'\n' || c.category() == QChar::Other_Control
            || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            c = u' ';
    }
    return text;
}

QString Transcript::cleanName(QString name)
{
    name = cleanText(std::move(name));
    // The sender of an ESP line ends at its first ":" and loses its blanks,
    // so either would let one name pass for another.
    name.replace(u':', u'_');
    name = trimBlanks(name).toString();
    // A public line of someone called "ESP from X" would read as an ESP.
    if (name.startsWith(EspLine::kPrefix))
        name[3] = u'_';
    return name;
}

void Transcript::addPublic(const QString &name, const QString &text)
{
    add(cleanName(name) % u": " % cleanText(text));
}

void Transcript::addEspReceived(const QString &from, const QString &text)
{
    add(EspLine::kPrefix % cleanName(from) % u": " % cleanText(text));
}

void Transcript::addEspSent(const QString &to, const QString &text)
{
    add(u"ESP to " % cleanName(to) % u": " % cleanText(text));
}

void Transcript::addEvent(const QString &text)
{
    add(u"* " % cleanText(text));
}

void Transcript::add(QString line)
{
    m_lines.push_back(line);
    if (m_maxLines > 0 && qsizetype(m_lines.size()) > m_maxLines)
        m_lines.pop_front();
    Q_EMIT lineAdded(line);
}

void Transcript::setMaxLines(qsizetype maxLines)
{
    m_maxLines = maxLines;
    while (m_maxLines > 0 && qsizetype(m_lines.size()) > m_maxLines)
        m_lines.pop_front();
}

QString Transcript::text() const
{
    QString out;
    qsizetype total = 0;
    for (const QString &l : m_lines)
        total += l.size() + 2;
    out.reserve(total);
    for (const QString &l : m_lines) {
        out += l;
        out += u"\r\n";
    }
    return out;
}

QByteArray Transcript::bytes() const
{
    return Cp1252::encode(text());
}
