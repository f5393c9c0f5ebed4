#pragma once

#include "ircmessage.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

// Cuts what a server sends into lines, none longer than a server may send:
// 510 bytes before CR LF, and where the server has announced message tags,
// up to 8191 bytes of tags ("@", the tags and the blank after them) before
// those. The rest of a longer line is thrown away as it comes, so a line that
// never ends holds no more than that in memory.
class IrcLineReader
{
public:
    static constexpr qsizetype kMaxBody = IrcMessage::kMaxLine - 2; // without CR LF
    static constexpr qsizetype kMaxTags = 8191;

    void setTagsAllowed(bool allowed) { m_tagsAllowed = allowed; }

    // Hands each line that the bytes complete to onLine, without CR LF and
    // cut to the bound; a cut never ends inside a UTF-8 character. The bound
    // of a line is set when it starts, so what onLine learns of the server
    // counts from the next line on. When onLine returns false, the rest of
    // the bytes is not read.
    using LineHandler = std::function<bool(const QByteArray &line)>;
    void feed(QByteArrayView bytes, const LineHandler &onLine);
    // Back to the start of a line, as for a new connection: without tags
    // until the server grants them again.
    void clear();

    // The start of a line still without its end.
    qsizetype buffered() const { return m_partial.size(); }

private:
    QByteArray finish();

    QByteArray m_partial;
    bool m_cut = false; // what came after the bound is being thrown away
    bool m_tagsAllowed = false;
};
