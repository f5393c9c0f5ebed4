// Windows-1252 both ways: the input as link bytes, and the input as UTF-16
// text on its way to the link.
#include "fuzzcheck.h"

#include "chatlink/cp1252.h"

#include <QList>

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Every byte decoded alone; the whole input below goes through the paths
    // that take many bytes at once.
    static const QList<QChar> single = [] {
        QList<QChar> out;
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            const QString one = Cp1252::decode(QByteArrayView(&c, 1));
            out.append(one.size() == 1 ? one[0] : QChar(0xFFFF));
        }
        return out;
    }();

    // The byte each character came from, -1 for a character no byte gives.
    static const std::vector<int> byteOf = [] {
        std::vector<int> out(0x10000, -1);
        for (int b = 0; b < 256; ++b)
            out[single[b].unicode()] = b;
        return out;
    }();

    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = Cp1252::decode(bytes);
    FUZZ_CHECK(text.size() == bytes.size());
    for (qsizetype i = 0; i < text.size() && i < bytes.size(); ++i) {
        FUZZ_CHECK(text[i] == single[quint8(bytes[i])]);
        FUZZ_CHECK(!text[i].isSurrogate());
    }
    FUZZ_CHECK(Cp1252::encode(text) == bytes);

    QString units(qsizetype(size / 2), Qt::Uninitialized);
    for (qsizetype i = 0; i < units.size(); ++i)
        units[i] = QChar(char16_t(data[2 * i] | data[2 * i + 1] << 8));
    const QByteArray encoded = Cp1252::encode(units);
    // One byte per character, a pair of surrogates being one character; what
    // the code page holds comes back, everything else reads "?".
    qsizetype at = 0;
    for (qsizetype i = 0; i < units.size(); ++i, ++at) {
        const QChar c = units[i];
        const bool pair = c.isHighSurrogate() && i + 1 < units.size() && units[i + 1].isLowSurrogate();
        if (at >= encoded.size()) {
            FUZZ_CHECK(at < encoded.size());
            break;
        }
        const auto b = quint8(encoded[at]);
        if (pair || c.isSurrogate() || byteOf[c.unicode()] < 0)
            FUZZ_CHECK(b == '?');
        else
            FUZZ_CHECK(b == byteOf[c.unicode()]);
        if (pair)
            ++i;
    }
    FUZZ_CHECK(at == encoded.size());
    return 0;
}
