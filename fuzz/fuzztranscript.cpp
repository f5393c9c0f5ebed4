// The room's chat text as the simulated room writes it, from names and texts
// that anyone in the room may choose, read back by the console. Each
// operation takes a byte for its kind and two for the lengths of a name and a
// text, UTF-8 or, with the kind's top bit set, raw UTF-16.
#include "fuzzcheck.h"
#include "fuzzworld.h"

#include "chatlink/cp1252.h"
#include "chatlink/textline.h"
#include "chatlink/transcript.h"

#include <deque>

namespace {

struct Entry
{
    bool espReceived = false;
    bool plainSender = false; // a name that needed no cleaning
    QString from;             // that name as it crossed the link
};

class Input
{
public:
    Input(const std::uint8_t *data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {}
    bool atEnd() const { return m_at >= m_size; }
    std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    QString text(std::size_t length, bool utf16)
    {
        length = std::min(length, m_size - m_at);
        const auto *p = reinterpret_cast<const char *>(m_data + m_at);
        m_at += length;
        if (!utf16)
            return QString::fromUtf8(p, qsizetype(length));
        QString out(qsizetype(length / 2), Qt::Uninitialized);
        for (qsizetype i = 0; i < out.size(); ++i)
            out[i] = QChar(char16_t(quint8(p[2 * i]) | quint8(p[2 * i + 1]) << 8));
        return out;
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// A name of printable ASCII, letters and digits, without a ":" or blanks
// around it and not starting as an ESP line does, needs no cleaning: it must
// go through as it is.
bool plainName(const QString &name)
{
    if (name.isEmpty() || name.contains(u':') || trimBlanks(name) != name || name.startsWith(EspLine::kPrefix)
        || name.startsWith(SentEspLine::kPrefix))
        return false;
    for (QChar c : name) {
        if (!(c >= u' ' && c <= u'~') && !c.isLetterOrNumber())
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Input in(data, size);
    Transcript transcript;
    std::deque<Entry> expected;
    int signalled = 0;
    QString lastSignalled;
    QObject::connect(&transcript, &Transcript::lineAdded, [&](const QString &line) {
        ++signalled;
        lastSignalled = line;
    });

    while (!in.atEnd()) {
        const std::uint8_t kind = in.byte();
        const std::size_t nameLength = in.byte();
        const std::size_t textLength = in.byte();
        const bool utf16 = kind & 0x80;
        const QString name = in.text(nameLength, utf16);
        const QString text = in.text(textLength, utf16);
        const int before = signalled;
        Entry entry;
        switch (kind % 5) {
        case 0:
            transcript.addPublic(name, text);
            break;
        case 1:
            transcript.addEspReceived(name, text);
            entry = {true, plainName(name), Cp1252::decode(Cp1252::encode(name))};
            break;
        case 2:
            transcript.addEspSent(name, text);
            break;
        case 3:
            transcript.addEvent(text);
            break;
        default:
            transcript.setMaxLines(qsizetype(nameLength % 8));
            while (transcript.maxLines() > 0 && qsizetype(expected.size()) > transcript.maxLines())
                expected.pop_front();
            FUZZ_CHECK(signalled == before);
            continue;
        }
        expected.push_back(entry);
        if (transcript.maxLines() > 0 && qsizetype(expected.size()) > transcript.maxLines())
            expected.pop_front();
        FUZZ_CHECK(signalled == before + 1);
        FUZZ_CHECK(!transcript.lines().isEmpty() && lastSignalled == transcript.lines().back());
    }

    // The recent lines follow the lines kept for the game after they left.
    const QStringList lines = transcript.lines();
    const qsizetype kept = transcript.keptCount();
    FUZZ_CHECK(lines.size() - kept == qsizetype(expected.size()));
    FUZZ_CHECK(transcript.textSize() == transcript.text().size());
    FUZZ_CHECK(transcript.text() == (lines.isEmpty() ? QString() : lines.join(u"\r\n") + u"\r\n"));
    for (const QString &line : lines)
        FUZZ_CHECK(!line.contains(u'\r') && !line.contains(u'\n'));

    // What the console reads of it: one entry per line, and an ESP line
    // exactly where the room received a private message.
    FuzzWorld world;
    world.link.setChatText(transcript.bytes());
    world.reader.readChatLog();
    const LineList &read = world.reader.lines();
    FUZZ_CHECK(read.size() == lines.size());
    for (qsizetype i = 0; i + kept < read.size() && i < qsizetype(expected.size()); ++i) {
        const QString line = read.at(i + kept);
        const auto esp = EspLine::parse(line);
        const Entry &e = expected[size_t(i)];
        FUZZ_CHECK(esp.has_value() == e.espReceived);
        if (!esp || !e.espReceived)
            continue;
        FUZZ_CHECK(esp->sender.has_value());
        if (esp->sender && e.plainSender)
            FUZZ_CHECK(*esp->sender == e.from);
    }
    return 0;
}
