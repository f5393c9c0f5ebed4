#pragma once

#include "linelist.h"

#include <QString>

class PigsHost;

// Fetches the client's whole chat text and splits it into WAList through the
// scratch file. Nothing carries over from one fetch to the next.
class ChatLogReader
{
public:
    explicit ChatLogReader(PigsHost &host, QString scratchPath = QStringLiteral("temp.tmp"));

    void ReadChatLog();

    const LineList &WAList() const { return m_lines; }
    const QString &scratchPath() const { return m_scratchPath; }

private:
    // Writes the bytes to a file created fresh at the scratch path and reads
    // them back; false when any step fails.
    bool roundTrip(const QByteArray &bytes, QByteArray &readBack) const;

    PigsHost &m_host;
    QString m_scratchPath;
    LineList m_lines;
};
