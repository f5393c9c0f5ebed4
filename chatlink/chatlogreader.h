#pragma once

#include "linelist.h"

#include <QString>

#include <memory>

class ChatLink;
class LineWatch;
class QFile;

// Fetches the client's whole chat text and splits it into its non-blank lines
// through the scratch file, which only its owner may read and which goes
// with the reader. Nothing carries over from one fetch to the next.
class ChatLogReader
{
public:
    // The scratch file is written and read back in pieces of this many bytes.
    static constexpr qsizetype kScratchPiece = 128 * 1024;

    explicit ChatLogReader(ChatLink &chat, QString scratchPath = QStringLiteral("temp.tmp"));
    ~ChatLogReader();

    // With a watch, the text is looked through for the watch's lines as it
    // is checked, and its lines are cut only when lines() is first read.
    void readChatLog(LineWatch *watch = nullptr);
    // The press is done with the lines: where the backend keeps the chat text
    // itself, they and the link's copy are let go of, so that the text is not
    // held twice until the next press (see ChatLink::letGoOfChatText).
    void doneReading();

    // The non-blank lines of the last fetch.
    const LineList &lines() const { return m_lines; }
    const QString &scratchPath() const { return m_scratchPath; }

private:
    enum class Trip {
        Same,    // the file gave the text back; lines() holds its lines
        Changed, // it gave back something else, now in readBack
        Failed,  // some step failed
    };
    // Writes the chat text and CR LF to the scratch file and reads it back.
    Trip roundTrip(const QByteArray &text, QByteArray &readBack, LineWatch *watch);
    // Whether the scratch path still names the file the last fetch wrote.
    bool stillOurs() const;
    bool makeFresh();

    ChatLink &m_chat;
    QString m_scratchPath;
    // The last fetch's file, kept open so that the next fetch can replace its
    // content in place: unlinking a long text and writing it anew costs the
    // kernel more than the whole rest of a press.
    std::unique_ptr<QFile> m_file;
    // Kept: a fresh one on every press would be fresh pages every time.
    std::unique_ptr<char[]> m_piece;
    LineList m_lines;
};
