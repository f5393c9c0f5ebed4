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
    // Writes the chat text and CR LF to a file created fresh at the scratch
    // path and reads it back; false when any step fails. readBack stays null
    // when the file gave back exactly what was written, and holds the file
    // when it did not.
    bool roundTrip(const QByteArray &text, QByteArray &readBack) const;

    PigsHost &m_host;
    QString m_scratchPath;
    LineList m_lines;
};
