#include "irclinereader.h"

namespace {

// Drops a UTF-8 character that the cut left without its last bytes. Text in
// another encoding may lose up to three bytes more than the bound asks, and
// only on a line that is cut anyway.
void dropBrokenTail(QByteArray &bytes)
{
    for (qsizetype back = 1; back <= 4 && back <= bytes.size(); ++back) {
        const uchar c = uchar(bytes.at(bytes.size() - back));
        if ((c & 0xC0) == 0x80)
            continue;
        const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (length > back)
            bytes.chop(back);
        return;
    }
}

} // namespace

void IrcLineReader::clear()
{
    m_partial.clear();
    m_cut = false;
    m_tagsAllowed = false;
}

void IrcLineReader::feed(QByteArrayView bytes, const LineHandler &onLine)
{
    while (!bytes.isEmpty()) {
        const qsizetype lf = bytes.indexOf('\n');
        const QByteArrayView piece = lf < 0 ? bytes : bytes.first(lf);
        if (!m_cut) {
            const QByteArrayView start = m_partial.isEmpty() ? piece : QByteArrayView(m_partial);
            const bool tagged = m_tagsAllowed && start.startsWith('@');
            // One byte more for the CR before the LF.
            const qsizetype room = (tagged ? kMaxTags + kMaxBody : kMaxBody) + 1 - m_partial.size();
            m_cut = piece.size() > room;
            m_partial += piece.first(std::min(piece.size(), room));
        }
        if (lf < 0)
            break;
        bytes = bytes.sliced(lf + 1);
        if (!onLine(finish()))
            return;
    }
}

QByteArray IrcLineReader::finish()
{
    QByteArray line = std::move(m_partial);
    m_partial = QByteArray();
    m_cut = false;
    if (line.endsWith('\r'))
        line.chop(1);
    if (m_tagsAllowed && line.startsWith('@')) {
        const qsizetype blank = line.indexOf(' ');
        if (blank < 0 || blank + 1 > kMaxTags) {
            // Tags past their allowance: what follows them is lost, and the
            // line holds no command.
            line.truncate(kMaxTags);
        } else if (line.size() - (blank + 1) > kMaxBody) {
            line.truncate(blank + 1 + kMaxBody);
            dropBrokenTail(line);
        }
        return line;
    }
    if (line.size() > kMaxBody) {
        line.truncate(kMaxBody);
        dropBrokenTail(line);
    }
    return line;
}
