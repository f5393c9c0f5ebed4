// A status as the client reports it: read as a number, stored as decimal
// text, and deciding whether a send goes out again.
#include "fuzzcheck.h"
#include "fuzzworld.h"
#include "reference.h"

#include "chatlink/cp1252.h"
#include "chatlink/numbertext.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace {

// The number at the start of the text, read the way the client reads it:
// blanks, tabs and line feeds count for nothing wherever they stand. nullopt
// when the digits give no finite double.
std::optional<double> leadingNumber(const QString &text)
{
    std::string s;
    for (QChar c : text) {
        if (c != u' ' && c != u'\t' && c != u'\n')
            s += c.unicode() < 0x80 ? char(c.unicode()) : '\x7f';
    }
    std::string number;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        number += s[i++];
    std::size_t digits = 0;
    auto takeDigits = [&] {
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits)
            number += s[i];
    };
    takeDigits();
    if (i < s.size() && s[i] == '.') {
        number += s[i++];
        takeDigits();
    }
    if (digits == 0)
        return 0.0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        number += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            number += s[i++];
        const std::size_t mantissa = digits;
        takeDigits();
        if (digits == mantissa)
            number += '0';
    }
    if (number[0] == '+')
        number.erase(0, 1);
    double v = 0.0;
    const auto r = std::from_chars(number.data(), number.data() + number.size(), v);
    if (r.ec != std::errc() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray status(reinterpret_cast<const char *>(data), qsizetype(size));
    FuzzWorld world;
    world.chat.onStatus(status);
    const QString stored = world.chat.lastStatus();
    FUZZ_CHECK(stored == ChatLink::readStatusNumber(Cp1252::decode(status)));
    FUZZ_CHECK(!stored.isEmpty() && !stored.startsWith(u' '));

    const std::optional<double> number = leadingNumber(Cp1252::decode(status));
    if (number) {
        // Decimal text keeps fifteen digits, so a number that close to 6 is
        // stored as "6"; right at the rounding edge either is fair.
        const double off = std::fabs(*number - 6.0);
        if (off < 4e-15)
            FUZZ_CHECK(stored == u"6");
        else if (off > 6e-15)
            FUZZ_CHECK(stored != u"6");
        // Stored to fifteen digits, it reads back as the same number; below the
        // normal range a double holds too few digits to say.
        if (std::isnormal(*number))
            FUZZ_CHECK(std::fabs(NumberText::leadingNumber(stored) - *number) <= 1e-14 * std::fabs(*number));
        if (*number == std::floor(*number) && std::fabs(*number) < 1e15)
            FUZZ_CHECK(Reference::plainDecimal(stored));
    } else {
        FUZZ_CHECK(stored != u"6");
    }

    // A client that answers every send with this status: "6" repeats the send
    // up to the bound, anything else lets it go out once.
    world.link.queueStatuses(QList<QByteArray>(ChatLink::kMaxRepeats + 5, status));
    world.chat.sayPublic(QStringLiteral("x"));
    FUZZ_CHECK(world.link.sends().size() == (stored == u"6" ? ChatLink::kMaxRepeats + 1 : 1));
    return 0;
}
