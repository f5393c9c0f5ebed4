#include "transcript.h"

#include "cp1252.h"
#include "roomtexts.h"
#include "textline.h"

#include <algorithm>
#include <cstring>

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

namespace {

// The marker's frame in the text or in its bytes: every character of it is
// one of the code page's, so the two find the same markers.
template<typename View, typename Char>
bool holdsMarker(View text, View open, View close, Char bar, Char zero, Char nine)
{
    // Found by its rarest character, which a single-character search finds
    // fast: a flood passes through here line by line.
    const qsizetype inOpen = open.indexOf(bar);
    for (qsizetype at = text.indexOf(bar, inOpen); at >= 0; at = text.indexOf(bar, at + 1)) {
        const qsizetype begin = at - inOpen;
        if (!text.sliced(begin).startsWith(open))
            continue;
        const qsizetype digits = begin + open.size();
        qsizetype end = digits;
        while (end < text.size() && text[end] >= zero && text[end] <= nine)
            ++end;
        if (end > digits && text.sliced(end).startsWith(close))
            return true;
    }
    return false;
}

} // namespace

bool Transcript::holdsRoundMarker(QStringView text)
{
    return holdsMarker(text, RoomTexts::kMarkerOpen, RoomTexts::kMarkerClose, QChar(u'¦'), QChar(u'0'), QChar(u'9'));
}

bool Transcript::holdsRoundMarker(QByteArrayView bytes)
{
    static const QByteArray open = Cp1252::encode(RoomTexts::kMarkerOpen);
    static const QByteArray close = Cp1252::encode(RoomTexts::kMarkerClose);
    return holdsMarker(bytes, QByteArrayView(open), QByteArrayView(close), '\xA6', '0', '9');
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
    // A public line of someone called "ESP from X" would read as an ESP,
    // and one of "ESP to X" as an ESP the host sent.
    if (name.startsWith(EspLine::kPrefix) || name.startsWith(SentEspLine::kPrefix))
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
    add(SentEspLine::kPrefix % cleanName(to) % u": " % cleanText(text));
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
        // A cut line the code page cannot hold is kept as it came, and
        // would keep the whole line's memory.
        line.squeeze();
    }
    const qsizetype need = line.size() + 2;
    if (!m_text.isDetached()) {
        renew(need);
    } else if (m_text.capacity() - m_text.size() < need) {
        // What is gone is given back in place, and the buffer grows where
        // that is not enough, in place too where the allocator can: never
        // two buffers at once.
        const qsizetype waste = m_front + m_keptGaps + m_hole;
        const qsizetype live = m_text.size() - waste;
        compact();
        if (waste < need || waste < live / 8)
            m_text.reserve(live + need + slack(live));
    }
    const qsizetype before = m_text.size();
    Cp1252::encode(line, m_text);
    const QByteArrayView bytes = QByteArrayView(m_text).sliced(before);
    // Most lines are the code page's own; the others keep their text.
    const bool exact = bytes.size() == line.size()
        && (!std::memchr(bytes.data(), '?', size_t(bytes.size())) || Cp1252::decode(bytes) == line);
    const Line entry{qint32(bytes.size()), qint32(line.size())};
    m_text.append("\r\n", 2);
    if (!exact)
        m_inexact.emplace(m_leftCount + m_lines.size(), line);
    m_linesSize += lineSize(entry);
    m_lines.push_back(entry);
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
        const Line line = m_lines.front();
        m_lines.pop_front();
        m_linesSize -= lineSize(line);
        const quint64 seq = m_leftCount++;
        QString inexact;
        if (!m_inexact.empty()) {
            if (const auto it = m_inexact.find(seq); it != m_inexact.end()) {
                inexact = std::move(it->second);
                m_inexact.erase(it);
            }
        }
        keep(seq, line, std::move(inexact));
    }
}

bool Transcript::isOwnMarkerLine(QByteArrayView line) const
{
    // Compared as the readers compare: in the bytes of the chat text.
    return holdsRoundMarker(line) && (m_ownPrefix.isEmpty() || line.startsWith(m_ownPrefix));
}

bool Transcript::isCurrentPlayer(const QByteArray &sender) const
{
    // The marker ends in the name of the player it asks.
    return m_markerSeq != 0 && m_markerBytes.endsWith(QByteArray(1, ' ').append(sender));
}

// The line that leaves the recent ones stands first among them; it is either
// kept where it stands, at the end of the kept lines, or let go.
void Transcript::keep(quint64 seq, Line line, QString inexact)
{
    const QByteArrayView bytes = recentBytes().first(line.bytes);
    Kept kept{line, 0, std::move(inexact), {}, false, false, false};
    if (isOwnMarkerLine(bytes)) {
        // Only the latest marker counts: every marker has its own round
        // number, so an older one is never the one the turn driver looks for.
        m_markerBytes = bytes.toByteArray();
        kept.marker = true;
        if (m_markerSeq != 0)
            eraseKept(m_kept.find(m_markerSeq - 1));
        m_markerSeq = seq + 1;
    } else if (const auto esp = EspBytes::parse(bytes); esp && esp->sender) {
        // A line with both tags reads as PASS wherever it stands, so the
        // whole line is kept, not the tag alone.
        kept.choice =
            esp->trimmed.contains(RoomTexts::rollTagBytes()) || esp->trimmed.contains(RoomTexts::passTagBytes());
        kept.registration = esp->trimmed.contains(RoomTexts::registrationTagBytes());
        if (!kept.choice && !kept.registration) {
            m_hole += byteSize(line);
            closeHole();
            return;
        }
        kept.sender = esp->sender->toByteArray();
        // The latest tagged line of a sender is the one that counts: a
        // choice is overruled by the next, a registration is one however
        // often it is sent.
        SenderLines had = m_senders.value(kept.sender);
        if (kept.choice && had.choice != 0) {
            release(had.choice - 1, true);
            had.choice = 0;
        }
        if (kept.registration && had.registration != 0) {
            release(had.registration - 1, false);
            had.registration = 0;
        }
        m_senders.insert(
            kept.sender,
            SenderLines{kept.choice ? seq + 1 : had.choice, kept.registration ? seq + 1 : had.registration});
    } else {
        m_hole += byteSize(line);
        closeHole();
        return;
    }
    // Moved up to the kept lines across whatever lies between.
    const qsizetype n = byteSize(line);
    if (m_hole > 0) {
        char *d = ownBuffer();
        std::memmove(d + m_front + m_keptRegion, d + m_front + m_keptRegion + m_hole, size_t(n));
    }
    kept.at = m_keptRegion;
    m_keptRegion += n;
    m_keptSize += lineSize(line);
    m_kept.emplace(seq, std::move(kept));
    while (m_senders.size() > kMaxKeptSenders && dropOldestSender()) {}
    while (m_maxBytes > 0 && m_keptSize > m_maxBytes / 2 && dropOldestSender()) {}
}

void Transcript::eraseKept(std::map<quint64, Kept>::iterator it)
{
    const qsizetype n = byteSize(it->second.line);
    m_keptSize -= lineSize(it->second.line);
    if (it->second.at + n == m_keptRegion) {
        // The last of the kept lines: what it held joins the gap after them.
        m_keptRegion -= n;
        m_hole += n;
    } else {
        m_keptGaps += n;
    }
    m_kept.erase(it);
    closeHole();
}

void Transcript::release(quint64 seq, bool choice)
{
    const auto it = m_kept.find(seq);
    (choice ? it->second.choice : it->second.registration) = false;
    if (!it->second.choice && !it->second.registration)
        eraseKept(it);
}

void Transcript::dropSender(const QByteArray &sender)
{
    const SenderLines lines = m_senders.take(sender);
    for (const quint64 seq : {lines.choice, lines.registration}) {
        if (const auto it = m_kept.find(seq - 1); seq != 0 && it != m_kept.end())
            eraseKept(it);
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

QByteArrayView Transcript::recentBytes() const
{
    return QByteArrayView(m_text).sliced(m_front + m_keptRegion + m_hole);
}

char *Transcript::ownBuffer() const
{
    // Shared with a fetch that still holds it: the fetch keeps what it took.
    if (!m_text.isDetached())
        renew(0);
    return m_text.data();
}

void Transcript::renew(qsizetype extra) const
{
    const QByteArrayView recent = recentBytes();
    const qsizetype kept = m_keptRegion - m_keptGaps;
    const qsizetype live = kept + recent.size();
    QByteArray fresh;
    fresh.reserve(live + extra + slack(live));
    fresh.resize(kept);
    packKept(fresh.data());
    fresh.append(recent);
    m_text = std::move(fresh);
    m_front = m_hole = m_keptGaps = 0;
    m_keptRegion = kept;
}

// Moves the text to the buffer's start with no gaps, in place.
void Transcript::compact() const
{
    if (m_front == 0 && m_hole == 0 && m_keptGaps == 0)
        return;
    char *d = ownBuffer();
    if (m_front == 0 && m_hole == 0 && m_keptGaps == 0)
        return;
    const QByteArrayView recent = recentBytes();
    packKept(d);
    const qsizetype kept = m_keptRegion - m_keptGaps;
    std::memmove(d + kept, recent.data(), size_t(recent.size()));
    m_text.resize(kept + recent.size());
    m_front = m_hole = m_keptGaps = 0;
    m_keptRegion = kept;
}

// The kept lines in their order, with no gaps, from to on; to is at or
// before where they stand now, or in another buffer.
void Transcript::packKept(char *to) const
{
    const char *from = m_text.constData() + m_front;
    qsizetype at = 0;
    for (auto &[seq, kept] : m_kept) {
        const qsizetype n = byteSize(kept.line);
        if (to + at != from + kept.at)
            std::memmove(to + at, from + kept.at, size_t(n));
        kept.at = at;
        at += n;
    }
}

// Closes the gaps among the kept lines once they outweigh the kept lines,
// and the hole after them once it does, so that every move is paid for by
// at least as many bytes that left.
void Transcript::closeHole() const
{
    if (m_keptRegion == m_keptGaps) {
        m_front += m_keptRegion + m_hole;
        m_keptRegion = m_keptGaps = m_hole = 0;
        return;
    }
    if (m_keptGaps > 0 && 2 * m_keptGaps >= m_keptRegion)
        packGaps();
    if (m_hole > 0 && m_hole >= m_keptRegion)
        moveKeptUp();
}

// The kept lines close up; their gaps join the hole after them.
void Transcript::packGaps() const
{
    char *d = ownBuffer();
    // ownBuffer may have closed them while it copied.
    if (m_keptGaps == 0)
        return;
    packKept(d + m_front);
    m_keptRegion -= m_keptGaps;
    m_hole += m_keptGaps;
    m_keptGaps = 0;
}

// The kept lines move up to the recent ones across the hole.
void Transcript::moveKeptUp() const
{
    char *d = ownBuffer();
    if (m_hole == 0)
        return;
    std::memmove(d + m_front + m_hole, d + m_front, size_t(m_keptRegion));
    m_front += m_hole;
    m_hole = 0;
}

// The text in one piece where it stands: the kept lines close up and join
// the recent ones, or, where they outweigh the recent lines, the recent ones
// move down to them. What moves is the lighter part; the text never moves
// as a whole, which would cost a full scrollback on every fetch.
void Transcript::join() const
{
    if (m_keptGaps > 0)
        packGaps();
    if (m_hole == 0)
        return;
    const QByteArrayView recent = recentBytes();
    if (m_keptRegion <= recent.size()) {
        moveKeptUp();
        return;
    }
    char *d = ownBuffer();
    if (m_hole == 0)
        return;
    const qsizetype at = m_front + m_keptRegion;
    std::memmove(d + at, d + at + m_hole, size_t(recent.size()));
    m_text.resize(at + recent.size());
    m_hole = 0;
}

// Each line in its order, the kept ones first: its bytes, and its own text
// when the code page cannot hold it (empty otherwise).
template<typename Each>
void Transcript::forEachLine(Each each) const
{
    const QByteArrayView kept = QByteArrayView(m_text).sliced(m_front);
    for (const auto &[seq, k] : m_kept)
        each(kept.sliced(k.at, k.line.bytes), k.inexact);
    QByteArrayView recent = recentBytes();
    quint64 seq = m_leftCount;
    static const QString none;
    for (const Line &l : m_lines) {
        const auto it = m_inexact.empty() ? m_inexact.end() : m_inexact.find(seq);
        each(recent.first(l.bytes), it == m_inexact.end() ? none : it->second);
        recent = recent.sliced(byteSize(l));
        ++seq;
    }
}

QString Transcript::text() const
{
    QString out;
    out.reserve(textSize());
    forEachLine([&out](QByteArrayView bytes, const QString &inexact) {
        if (inexact.isEmpty())
            Cp1252::appendDecoded(bytes, out);
        else
            out += inexact;
        out += u"\r\n";
    });
    return out;
}

QStringList Transcript::lines() const
{
    QStringList out;
    out.reserve(size());
    forEachLine([&out](QByteArrayView bytes, const QString &inexact) {
        out.append(inexact.isEmpty() ? Cp1252::decode(bytes) : inexact);
    });
    return out;
}

QByteArray Transcript::bytes() const
{
    // Handed over as it stands, shared, from where it starts in the buffer:
    // a fetch then costs no copy and moves at most the lighter part of the
    // text, and the next line copies the text only if the fetch still holds
    // it. What is gone before it is given back when the buffer runs out of
    // room at its end (see add), so a line's cost does not grow with the
    // scrollback.
    join();
    // A view into the buffer that owns its share of it, as QByteArray itself
    // makes one when its front is removed.
    QByteArray::DataPointer shared = m_text.data_ptr();
    shared.ptr += m_front;
    shared.size -= m_front;
    return QByteArray(std::move(shared));
}
