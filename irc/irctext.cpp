#include "irctext.h"

#include "chatlink/cp1252.h"

#include <QStringDecoder>
#include <QTextBoundaryFinder>

namespace IrcText {

QString decode(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return Cp1252::decode(bytes);
}

QByteArray encode(QStringView text, Encoding encoding)
{
    if (encoding == Encoding::Cp1252)
        return Cp1252::encode(text);
    return text.toUtf8();
}

QString forWire(QString text)
{
    for (QChar &c : text) {
        if (c == u'\r' || c == u'\n' || c == u'\0')
            c = u' ';
    }
    if (text.startsWith(u'\x01'))
        text[0] = u' ';
    return text;
}

namespace {

QList<qsizetype> graphemeEnds(QStringView text)
{
    QList<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        ends.append(at);
    return ends;
}

QList<qsizetype> codePointEnds(QStringView text)
{
    QList<qsizetype> ends;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ends.append(i + 1);
    }
    return ends;
}

// Packs units into pieces; a grapheme wider than the limit on its own is cut
// again between its code points.
void pack(QStringList &out, QStringView text, qsizetype maxBytes, Encoding encoding, bool byGrapheme)
{
    const QList<qsizetype> ends = byGrapheme ? graphemeEnds(text) : codePointEnds(text);
    qsizetype start = 0, prev = 0, bytes = 0;
    for (qsizetype at : ends) {
        const QStringView unit = text.sliced(prev, at - prev);
        const qsizetype size = encode(unit, encoding).size();
        if (bytes + size > maxBytes && prev > start) {
            // Servers drop the blanks at the end of a line: a cut after
            // blanks moves before them, and they open the next piece.
            qsizetype cut = prev;
            while (cut > start && text[cut - 1] == u' ')
                --cut;
            if (cut == start)
                cut = prev;
            out.append(text.sliced(start, cut - start).toString());
            start = cut;
            bytes = encode(text.sliced(cut, prev - cut), encoding).size();
            // Blanks that do not fit with the unit go alone, rather than over
            // the limit or, before a unit wider than it, nowhere.
            if (bytes > 0 && bytes + size > maxBytes) {
                out.append(text.sliced(start, prev - start).toString());
                start = prev;
                bytes = 0;
            }
        }
        if (size > maxBytes) {
            if (byGrapheme)
                pack(out, unit, maxBytes, encoding, false);
            else
                // Wider than the limit as one code point: it goes alone rather
                // than as bytes that no reader could decode.
                out.append(unit.toString());
            start = at;
            bytes = 0;
        } else {
            bytes += size;
        }
        prev = at;
    }
    if (start < text.size())
        out.append(text.sliced(start).toString());
}

} // namespace

QStringList split(QStringView text, qsizetype maxBytes, Encoding encoding)
{
    QStringList out;
    pack(out, text, maxBytes, encoding, true);
    return out;
}

std::optional<Ctcp> parseCtcp(QByteArrayView text)
{
    if (!text.startsWith('\x01'))
        return std::nullopt;
    text = text.sliced(1);
    if (text.endsWith('\x01'))
        text.chop(1);
    const qsizetype blank = text.indexOf(' ');
    Ctcp c;
    c.command = (blank < 0 ? text : text.first(blank)).toByteArray();
    if (blank >= 0)
        c.argument = text.sliced(blank + 1).toByteArray();
    return c;
}

QByteArray ctcp(QByteArrayView command, QByteArrayView argument)
{
    QByteArray out = '\x01' + command.toByteArray();
    if (!argument.isEmpty())
        out += ' ' + argument.toByteArray();
    out += '\x01';
    return out;
}

CaseMapping caseMapping(QByteArrayView value)
{
    if (value == "ascii")
        return CaseMapping::Ascii;
    if (value == "strict-rfc1459")
        return CaseMapping::StrictRfc1459;
    return CaseMapping::Rfc1459;
}

QString fold(QStringView name, CaseMapping mapping)
{
    QString out = name.toString();
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        const bool brackets = mapping != CaseMapping::Ascii && (u == u'[' || u == u']' || u == u'\\');
        const bool caret = mapping == CaseMapping::Rfc1459 && u == u'^';
        if ((u >= u'A' && u <= u'Z') || brackets || caret)
            c = QChar(char16_t(u + 32));
    }
    return out;
}

bool sameName(QStringView a, QStringView b, CaseMapping mapping)
{
    return a.size() == b.size() && fold(a, mapping) == fold(b, mapping);
}

} // namespace IrcText
