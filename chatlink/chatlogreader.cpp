#include "chatlogreader.h"

#include "cp1252.h"
#include "pigshost.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace {

constexpr QByteArrayView kLineEnd = "\r\n";

// The current directory may be shared with other users, so whatever sits at
// the name (a symbolic link included) is unlinked, never followed, and the
// file is created exclusively.
bool createFresh(QFile &file)
{
    QFile::remove(file.fileName());
    return file.open(QIODevice::ReadWrite | QIODevice::NewOnly);
}

// Whether piece equals the bytes of text + CR LF that start at offset.
bool sameAs(QByteArrayView text, qsizetype offset, QByteArrayView piece)
{
    const qsizetype total = text.size() + kLineEnd.size();
    if (offset + piece.size() > total)
        return false;
    const qsizetype inText = std::clamp<qsizetype>(text.size() - offset, 0, piece.size());
    if (inText > 0 && std::memcmp(piece.data(), text.data() + offset, size_t(inText)) != 0)
        return false;
    for (qsizetype i = inText; i < piece.size(); ++i) {
        if (piece[i] != kLineEnd[offset + i - text.size()])
            return false;
    }
    return true;
}

} // namespace

ChatLogReader::ChatLogReader(PigsHost &host, QString scratchPath)
    : m_host(host)
    , m_scratchPath(std::move(scratchPath))
{
}

bool ChatLogReader::roundTrip(const QByteArray &text, QByteArray &readBack) const
{
    readBack = QByteArray();
    {
        QFile probe(m_scratchPath);
        if (!createFresh(probe) || probe.write("xxx\r\n", 5) != 5)
            return false;
        probe.close();
        if (!probe.remove())
            return false;
    }
    QFile file(m_scratchPath);
    if (!createFresh(file))
        return false;
    if (file.write(text) != text.size() || file.write(kLineEnd.data(), kLineEnd.size()) != kLineEnd.size()
        || !file.flush() || !file.seek(0))
        return false;
    // Compared a piece at a time: a long chat text is not held a second time
    // just to find that the file gave it back unchanged, as it always should.
    // (Not mapped: a file cut short by someone else would end the program.)
    const qsizetype total = text.size() + kLineEnd.size();
    qsizetype at = 0;
    std::array<char, 64 * 1024> piece;
    for (;;) {
        const qint64 got = file.read(piece.data(), qint64(piece.size()));
        if (got < 0)
            return false;
        if (got == 0 || !sameAs(text, at, QByteArrayView(piece.data(), got)))
            break;
        at += got;
    }
    if (at == total && file.atEnd())
        return true;
    if (!file.seek(0))
        return false;
    readBack = file.readAll();
    return readBack.size() == total;
}

void ChatLogReader::ReadChatLog()
{
    // The old lines share the old chat text; letting go of them first lets the
    // fetch reuse that text's memory for the new one.
    m_lines.clear();
    m_host.fetchAllText();
    const QString &text = m_host.worldsawaytext();
    const QByteArray &bytes = m_host.worldsawaytextBytes();
    QByteArray fromFile;
    const bool throughFile = roundTrip(bytes, fromFile);
    if (!throughFile) {
        std::fprintf(stderr, "hogtumble: cannot use the scratch file %s; reading the chat text in memory\n",
                     qUtf8Printable(m_scratchPath));
    }
    // A file that gave the text back unchanged leaves fromFile null: its lines
    // are the text's own (the CR LF only ends the last one), decoded already.
    if (throughFile && !fromFile.isNull())
        m_lines.assign(Cp1252::decode(fromFile), fromFile);
    else
        m_lines.assign(text, bytes);
}
