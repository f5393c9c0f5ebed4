// The chat text as the client hands it over: fetched, written to the scratch
// file, read back and cut into lines, every line taken apart by the ESP rule.
#include "fuzzcheck.h"
#include "fuzzworld.h"
#include "reference.h"

#include "chatlink/cp1252.h"
#include "chatlink/textline.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    FuzzWorld world;
    world.link.setChatText(bytes);
    world.reader.readChatLog();

    const QString text = Cp1252::decode(bytes);
    FUZZ_CHECK(world.chat.chatText() == text);
    {
        QFile scratch(world.reader.scratchPath());
        FUZZ_CHECK(scratch.open(QIODevice::ReadOnly));
        FUZZ_CHECK(scratch.readAll() == bytes + "\r\n");
    }

    const LineList &list = world.reader.lines();
    const QStringList expected = Reference::lines(text);
    FUZZ_CHECK(list.toStringList() == expected);
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString line = list.at(i);
        FUZZ_CHECK(!isBlank(line));
        FUZZ_CHECK(!line.contains(u'\r'));
        const auto esp = EspLine::parse(line);
        const auto ref = Reference::esp(line);
        FUZZ_CHECK(esp.has_value() == ref.has_value());
        // The readers take the same line apart in its bytes.
        const auto inBytes = EspBytes::parse(list.bytesAt(i));
        FUZZ_CHECK(inBytes.has_value() == esp.has_value());
        if (inBytes && esp) {
            FUZZ_CHECK(Cp1252::decode(inBytes->trimmed) == esp->trimmed);
            FUZZ_CHECK(inBytes->sender.has_value() == esp->sender.has_value());
            if (inBytes->sender && esp->sender)
                FUZZ_CHECK(Cp1252::decode(*inBytes->sender) == *esp->sender);
        }
        if (!esp || !ref)
            continue;
        FUZZ_CHECK(esp->trimmed == ref->trimmed);
        FUZZ_CHECK(esp->sender.has_value() == ref->sender.has_value());
        if (esp->sender && ref->sender) {
            FUZZ_CHECK(*esp->sender == *ref->sender);
            FUZZ_CHECK(!esp->sender->contains(u':'));
            FUZZ_CHECK(trimBlanks(*esp->sender) == *esp->sender);
        }
    }

    // A fetch that brings nothing splits the last text again.
    world.link.setSilent(true);
    world.reader.readChatLog();
    FUZZ_CHECK(world.reader.lines().toStringList() == expected);
    return 0;
}
