#include "transcript.h"

#include "cp1252.h"
#include "roomtexts.h"
#include "textline.h"

Transcript::Transcript(qsizetype maxLines, QObject *parent)
    : QObject(parent)
    , m_maxLines(maxLines)
{}

const QString &Transcript::rollTag()
{
    static const QString tag = RoomTexts::kRollTag.toString();
    return tag;
}

const QString &Transcript::passTag()
{
    static const QString tag = RoomTexts::kPassTag.toString();
    return tag;
}

const QString &Transcript::registrationTag()
{
    static const QString tag = RoomTexts::kRegistrationTag.toString();
    return tag;
}

bool Transcript::holdsRoundMarker(QStringView text)
{
    constexpr QStringView open = RoomTexts::kMarkerOpen;
    constexpr QStringView close = RoomTexts::kMarkerClose;
    // Found by its rarest character, which a single-character search finds
    // fast: a flood passes through here line by line.
    const qsizetype inOpen = open.indexOf(u'¦');
    for (qsizetype bar = text.indexOf(u'¦', inOpen); bar >= 0; bar = text.indexOf(u'¦', bar + 1)) {
        const qsizetype at = bar - inOpen;
        if (!text.sliced(at).startsWith(open))
            continue;
        const qsizetype digits = at + open.size();
        qsizetype end = digits;
        while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
            ++end;
        if (end > digits && text.sliced(end).startsWith(close))
            return true;
    }
    return false;
}

QString Transcript::cleanText(QString text)
{
    // Every control character, not only CR and LF, and the Unicode line and
    // paragraph separators: the room's text is shown to people as well as
    // scanned by the console.
    for (QChar &c : text) {
        // Most of a room's text is printable ASCII.
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
            continue;
        if (c == u'\r' || c == u'\n' || c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph)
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

void Transcript::setOwnName(const QString &name)
{
    m_ownName = cleanName(name);
    m_ownPrefix = m_ownName.isEmpty() ? QByteArray() : Cp1252::encode(QString(m_ownName % u": "));
}

void Transcript::add(QString line)
{
    if (line.size() > kMaxLineLength) {
        line.truncate(kMaxLineLength);
        // Half a character would be no character at all.
        if (line.back().isHighSurrogate())
            line.chop(1);
        // A cut line would keep the whole line's memory.
        line.squeeze();
    }
    m_linesSize += lineSize(line);
    m_lines.push_back(line);
    trim();
    Q_EMIT lineAdded(line);
}

void Transcript::setMaxLines(qsizetype maxLines)
{
    m_maxLines = maxLines;
    trim();
}

void Transcript::setMaxBytes(qsizetype maxBytes)
{
    m_maxBytes = maxBytes;
    trim();
}

void Transcript::trim()
{
    const auto over = [this] {
        return (m_maxLines > 0 && qsizetype(m_lines.size()) > m_maxLines)
            || (m_maxBytes > 0 && textSize() > m_maxBytes);
    };
    while (!m_lines.empty() && over()) {
        QString line = std::move(m_lines.front());
        m_lines.pop_front();
        m_linesSize -= lineSize(line);
        keep(m_leftCount++, std::move(line));
    }
}

bool Transcript::isOwnMarkerLine(const QString &line) const
{
    if (!holdsRoundMarker(line))
        return false;
    // Compared as the readers compare: in the bytes of the chat text.
    return m_ownPrefix.isEmpty() || Cp1252::encode(line).startsWith(m_ownPrefix);
}

bool Transcript::isCurrentPlayer(const QByteArray &sender) const
{
    // The marker ends in the name of the player it asks.
    return m_markerSeq != 0 && m_markerBytes.endsWith(QByteArray(1, ' ').append(sender));
}

void Transcript::keep(quint64 seq, QString line)
{
    // Only the latest marker counts: every marker has its own round number,
    // so an older one is never the one the turn driver looks for.
    if (isOwnMarkerLine(line)) {
        if (m_markerSeq != 0) {
            const auto old = m_kept.find(m_markerSeq - 1);
            m_keptSize -= lineSize(old->second.line);
            m_kept.erase(old);
        }
        m_markerSeq = seq + 1;
        m_markerBytes = Cp1252::encode(line);
        m_keptSize += lineSize(line);
        m_kept.emplace(seq, Kept{std::move(line), {}, true, false, false});
    } else if (const auto esp = EspLine::parse(line); esp && esp->sender) {
        // A line with both tags reads as PASS wherever it stands, so the
        // whole line is kept, not the tag alone.
        const bool choice = esp->trimmed.contains(rollTag()) || esp->trimmed.contains(passTag());
        const bool registration = esp->trimmed.contains(registrationTag());
        if (!choice && !registration)
            return;
        QByteArray sender = Cp1252::encode(*esp->sender);
        // The latest tagged line of a sender is the one that counts: a
        // choice is overruled by the next, a registration is one however
        // often it is sent.
        SenderLines had = m_senders.value(sender);
        if (choice && had.choice != 0) {
            release(had.choice - 1, true);
            had.choice = 0;
        }
        if (registration && had.registration != 0) {
            release(had.registration - 1, false);
            had.registration = 0;
        }
        m_keptSize += lineSize(line);
        m_kept.emplace(seq, Kept{std::move(line), sender, false, choice, registration});
        m_senders.insert(sender, SenderLines{choice ? seq + 1 : had.choice, registration ? seq + 1 : had.registration});
        while (m_senders.size() > kMaxKeptSenders && dropOldestSender()) {}
    } else {
        return;
    }
    while (m_maxBytes > 0 && m_keptSize > m_maxBytes / 2 && dropOldestSender()) {}
}

void Transcript::release(quint64 seq, bool choice)
{
    const auto it = m_kept.find(seq);
    (choice ? it->second.choice : it->second.registration) = false;
    if (!it->second.choice && !it->second.registration) {
        m_keptSize -= lineSize(it->second.line);
        m_kept.erase(it);
    }
}

void Transcript::dropSender(const QByteArray &sender)
{
    const SenderLines lines = m_senders.take(sender);
    for (const quint64 seq : {lines.choice, lines.registration}) {
        if (const auto it = m_kept.find(seq - 1); seq != 0 && it != m_kept.end()) {
            m_keptSize -= lineSize(it->second.line);
            m_kept.erase(it);
        }
    }
}

bool Transcript::dropOldestSender()
{
    // Whoever the kept marker asks keeps their lines: theirs is the choice
    // the next press reads.
    for (const auto &[seq, kept] : m_kept) {
        if (!kept.marker && !isCurrentPlayer(kept.sender)) {
            dropSender(QByteArray(kept.sender));
            return true;
        }
    }
    return false;
}

QString Transcript::text() const
{
    QString out;
    out.reserve(textSize());
    for (const auto &[seq, kept] : m_kept) {
        out += kept.line;
        out += u"\r\n";
    }
    for (const QString &l : m_lines) {
        out += l;
        out += u"\r\n";
    }
    return out;
}

QStringList Transcript::lines() const
{
    QStringList out;
    out.reserve(size());
    for (const auto &[seq, kept] : m_kept)
        out.append(kept.line);
    out.append(QStringList(m_lines.begin(), m_lines.end()));
    return out;
}

QByteArray Transcript::bytes() const
{
    // Line by line: a press then costs no copy of the whole text in UTF-16.
    QByteArray out;
    out.reserve(textSize());
    const auto append = [&out](const QString &line) {
        Cp1252::encode(line, out);
        out += "\r\n";
    };
    for (const auto &[seq, kept] : m_kept)
        append(kept.line);
    for (const QString &l : m_lines)
        append(l);
    return out;
}
