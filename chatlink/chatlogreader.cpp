#include "chatlogreader.h"

#include "cp1252.h"
#include "pigshost.h"

#include <QFile>

#include <cstdio>

namespace {

// The current directory may be shared with other users, so whatever sits at
// the name (a symbolic link included) is unlinked, never followed, and the
// file is created exclusively.
bool createFresh(QFile &file)
{
    QFile::remove(file.fileName());
    return file.open(QIODevice::ReadWrite | QIODevice::NewOnly);
}

} // namespace

ChatLogReader::ChatLogReader(PigsHost &host, QString scratchPath)
    : m_host(host)
    , m_scratchPath(std::move(scratchPath))
{
}

bool ChatLogReader::roundTrip(const QByteArray &bytes, QByteArray &readBack) const
{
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
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.seek(0))
        return false;
    readBack = file.readAll();
    return readBack.size() == bytes.size();
}

void ChatLogReader::ReadChatLog()
{
    m_host.fetchAllText();
    QByteArray bytes = m_host.worldsawaytextBytes();
    bytes.append("\r\n", 2);
    QByteArray fromFile;
    if (roundTrip(bytes, fromFile)) {
        bytes = std::move(fromFile);
    } else {
        std::fprintf(stderr, "hogtumble: cannot use the scratch file %s; reading the chat text in memory\n",
                     qUtf8Printable(m_scratchPath));
    }
    m_lines.assign(Cp1252::decode(bytes));
}
