// Lines from an IRC server, cut at LF as the connection cuts them: taken
// apart, put back together, and their text made safe for the wire.
#include "fuzzcheck.h"

#include "irc/ircmessage.h"
#include "irc/irctext.h"

#include <QTextBoundaryFinder>

namespace {

bool framingSafe(QByteArrayView b)
{
    return !b.contains('\r') && !b.contains('\n') && !b.contains('\0');
}

bool commandWord(QByteArrayView c)
{
    bool letters = !c.isEmpty(), digits = c.size() == 3;
    for (char ch : c) {
        letters = letters && ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'));
        digits = digits && ch >= '0' && ch <= '9';
    }
    return letters || digits;
}

qsizetype graphemes(const QString &s)
{
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s);
    qsizetype n = 0;
    while (f.toNextBoundary() >= 0)
        ++n;
    return n;
}

void checkLine(QByteArrayView line)
{
    if (const auto m = IrcMessage::parse(line)) {
        FUZZ_CHECK(!m->command.isEmpty() && !m->command.contains(' '));
        FUZZ_CHECK(!m->prefix.contains(' ') && !m->tags.contains(' '));
        for (qsizetype k = 0; k + 1 < m->params.size(); ++k)
            FUZZ_CHECK(!m->params[k].isEmpty() && !m->params[k].contains(' ') && !m->params[k].startsWith(':'));
        bool safe = commandWord(m->command);
        for (const QByteArray &p : m->params)
            safe = safe && framingSafe(p);
        const QByteArray again = m->serialize();
        // Whatever can be written again is written as one line that reads
        // back the same; what cannot is refused, never cut.
        FUZZ_CHECK(again.isEmpty() != safe);
        if (!again.isEmpty()) {
            FUZZ_CHECK(framingSafe(again));
            const auto back = IrcMessage::parse(again);
            FUZZ_CHECK(back && back->command == m->command && back->params == m->params);
        }
    }

    const QString text = IrcText::decode(line);
    const QString wire = IrcText::forWire(text);
    FUZZ_CHECK(wire.size() == text.size());
    FUZZ_CHECK(!wire.contains(u'\r') && !wire.contains(u'\n') && !wire.contains(QChar(0)));
    FUZZ_CHECK(!wire.startsWith(u'\x01'));
    for (const auto encoding : {IrcText::Encoding::Utf8, IrcText::Encoding::Cp1252}) {
        FUZZ_CHECK(framingSafe(IrcText::encode(wire, encoding)));
        const qsizetype limit = 1 + (line.isEmpty() ? 0 : quint8(line[0]) % 64);
        const QStringList pieces = IrcText::split(wire, limit, encoding);
        FUZZ_CHECK(pieces.join(QString()) == wire);
        for (const QString &piece : pieces) {
            FUZZ_CHECK(!piece.isEmpty());
            // A piece is over the limit only when it is one character as a
            // reader sees it, which is never cut.
            if (IrcText::encode(piece, encoding).size() > limit)
                FUZZ_CHECK(graphemes(piece) == 1);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QByteArray &line : input.split('\n'))
        checkLine(line);
    return 0;
}
