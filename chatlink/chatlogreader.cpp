#include "chatlogreader.h"

#include "chatlink.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstring>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace {

constexpr QByteArrayView kLineEnd = "\r\n";
constexpr QIODevice::OpenMode kFresh = QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered;

// The current directory may be shared with other users, so whatever sits at
// the name (a symbolic link included) is unlinked, never followed, and the
// file is created exclusively. It holds the whole chat, private messages
// included: its owner alone may read it, from the moment it exists.
bool createFresh(QFile &file)
{
    QFile::remove(file.fileName());
    return file.open(kFresh, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

ChatLogReader::ChatLogReader(ChatLink &chat, QString scratchPath)
    : m_chat(chat)
    , m_scratchPath(std::move(scratchPath))
{}

ChatLogReader::~ChatLogReader()
{
    // The chat text leaves with the console; a file someone else has put at
    // the name meanwhile is theirs.
    if (stillOurs())
        QFile::remove(m_scratchPath);
}

bool ChatLogReader::stillOurs() const
{
#if defined(Q_OS_UNIX)
    if (!m_file || !m_file->isOpen())
        return false;
    struct stat open = {}, named = {};
    if (::fstat(m_file->handle(), &open) != 0 || ::lstat(QFile::encodeName(m_scratchPath).constData(), &named) != 0)
        return false;
    // Only the name's one link: a file linked in somewhere else meanwhile is
    // left to whoever linked it.
    return S_ISREG(named.st_mode) && named.st_dev == open.st_dev && named.st_ino == open.st_ino && open.st_nlink == 1;
#else
    // Elsewhere an open file cannot be deleted, so none is kept open.
    return false;
#endif
}

bool ChatLogReader::makeFresh()
{
    m_file.reset();
    // A short file is written and deleted first: it proves that the name can
    // be both written and removed before the chat text goes in, since a later
    // fetch that cannot reuse the file has to remove it. A directory that
    // lets the file be made but not removed is found on these five bytes,
    // not after a long chat text has been written, and the text is then
    // split in memory.
    {
        QFile probe(m_scratchPath);
        if (!createFresh(probe) || probe.write("xxx\r\n", 5) != 5)
            return false;
        probe.close();
        if (!probe.remove())
            return false;
    }
    m_file = std::make_unique<QFile>(m_scratchPath);
    return createFresh(*m_file);
}

ChatLogReader::Trip ChatLogReader::roundTrip(const QByteArray &text, QByteArray &readBack, LineWatch *watch)
{
    readBack = QByteArray();
    // A file still ours is replaced by writing over it and cutting it to the
    // new length, which leaves it holding exactly what a new one would.
    if (!stillOurs() && !makeFresh()) {
        m_file.reset();
        return Trip::Failed;
    }
    QFile &file = *m_file;
    const qsizetype total = text.size() + kLineEnd.size();
    if (!m_piece)
        m_piece.reset(new char[kScratchPiece]);
    char *piece = m_piece.get();
    // Each piece is read back as soon as it is written, compared with the text
    // and cut into lines while it is in the cache: a long chat text then
    // crosses memory once instead of once for every step. The file holds the
    // same bytes in the end as when it is written whole first, and a long
    // text is never held a second time just to find it came back unchanged.
    // (Not mapped: a file cut short by someone else would end the program.)
    // A watch looks for the last lines first, so the pieces then go from the
    // last to the first: the look is over as soon as the watch has seen what
    // it needs, and the marker of the usual press stands near the end.
    bool ok = true;
    auto writeAndReadBack = [&](qsizetype at, QByteArrayView bytes) {
        ok = ok && file.seek(at) && file.write(bytes.data(), bytes.size()) == bytes.size() && file.seek(at);
        const qint64 got = ok ? file.read(piece, bytes.size()) : -1;
        ok = ok && got >= 0;
        return ok && got == bytes.size() && std::memcmp(piece, bytes.data(), size_t(got)) == 0;
    };
    // What the file holds already from the last fetch is not written again,
    // only read and compared: a text that has not moved since (no line has
    // come, or only at its end) then costs a read, and the pages of a long
    // text are not dirtied and written out for nothing. A page's worth is
    // read first, and after two pieces in a row that the file did not hold
    // the text is taken to have moved, so a moved text costs hardly more
    // than before. Bytes beyond the file's end cannot be held, and a piece
    // that reaches there is no sign of a moved text: a text that grew at its
    // end since the last fetch, as it has at nearly every press, keeps the
    // rest of its file, although its last piece and the CR LF after it are
    // new, and the look from the last piece back meets them first.
    const qint64 heldBefore = file.size();
    int notHeld = 0;
    auto holdsAlready = [&](qsizetype at, QByteArrayView bytes) {
        if (notHeld >= 2 || at + bytes.size() > heldBefore)
            return false;
        const qsizetype first = std::min<qsizetype>(bytes.size(), 4096);
        auto sameAs = [&](qsizetype from, qsizetype n) {
            return file.read(piece + from, n) == n && std::memcmp(piece + from, bytes.data() + from, size_t(n)) == 0;
        };
        const bool held = ok && file.seek(at) && sameAs(0, first) && sameAs(first, bytes.size() - first);
        notHeld = held ? 0 : notHeld + 1;
        return held;
    };
    m_lines.start(text, watch);
    bool same = holdsAlready(text.size(), kLineEnd) || writeAndReadBack(text.size(), kLineEnd);
    const qsizetype pieces = (text.size() + kScratchPiece - 1) / kScratchPiece;
    for (qsizetype i = 0; ok && i < pieces; ++i) {
        const qsizetype at = (watch ? pieces - 1 - i : i) * kScratchPiece;
        const QByteArrayView bytes = QByteArrayView(text).sliced(at, std::min(kScratchPiece, text.size() - at));
        same = (holdsAlready(at, bytes) || writeAndReadBack(at, bytes)) && same;
        if (same && watch)
            m_lines.lookBackTo(at);
        else if (same)
            m_lines.cutTo(at + bytes.size());
    }
    ok = ok && file.resize(total);
    if (ok && same && file.size() == total) {
        m_lines.finish();
        return Trip::Same;
    }
    if (ok) {
        ok = file.seek(0);
        if (ok) {
            readBack = file.readAll();
            ok = readBack.size() == total;
        }
    }
    if (!ok)
        m_file.reset();
    return ok ? Trip::Changed : Trip::Failed;
}

void ChatLogReader::doneReading()
{
    if (!m_chat.keepsChatText())
        return;
    m_lines.clear();
    m_chat.letGoOfChatText();
}

void ChatLogReader::readChatLog(LineWatch *watch)
{
    // The old lines share the old chat text; letting go of them first means
    // a long text is not held beside the next one.
    m_lines.clear();
    m_chat.fetchAllText();
    const QByteArray &bytes = m_chat.chatTextBytes();
    QByteArray fromFile;
    switch (roundTrip(bytes, fromFile, watch)) {
    case Trip::Same:
        break;
    case Trip::Changed:
        m_lines.assign(fromFile, watch);
        break;
    case Trip::Failed:
        std::fprintf(stderr, "hogtumble: cannot use the scratch file %s; reading the chat text in memory\n",
                     qUtf8Printable(m_scratchPath));
        m_lines.assign(bytes, watch);
        break;
    }
#if !defined(Q_OS_UNIX)
    m_file.reset();
#endif
}
