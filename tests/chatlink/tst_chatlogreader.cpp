#include "chatlink/bytesearch.h"
#include "chatlink/chatlink.h"
#include "chatlink/chatlogreader.h"
#include "chatlink/cp1252.h"
#include "chatlink/linewatch.h"
#include "chatlink/textline.h"
#include "support/recordingwadapi.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

struct Reader
{
    QTemporaryDir dir;
    RecordingWadapi wadapi;
    ChatLink chat{wadapi, {}};
    ChatLogReader reader{chat, dir.filePath(QStringLiteral("temp.tmp"))};
    Reader() { chat.openLink(); }

    QStringList read(const QByteArray &text)
    {
        wadapi.setChatText(text);
        reader.readChatLog();
        return reader.lines().toStringList();
    }

    QByteArray scratch() const
    {
        QFile f(reader.scratchPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }
};

// The lines of a chat text by the rules, one byte at a time.
QStringList referenceLines(const QByteArray &text)
{
    QStringList out;
    QByteArray line;
    auto end = [&] {
        if (line.count(' ') != line.size())
            out.append(Cp1252::decode(line));
        line.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            line += text[i];
            continue;
        }
        end();
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    end();
    return out;
}

// Lines of every length up to 97, some blank, some ended by a lone CR, some
// holding a lone LF, until the text has n bytes.
QByteArray mixedText(qsizetype n)
{
    QByteArray t;
    for (int k = 0; t.size() < n; ++k) {
        const int len = k % 97;
        t += QByteArray(len, k % 11 == 0 ? ' ' : char('a' + k % 26));
        if (k % 13 == 0)
            t += '\n';
        t += k % 7 == 0 ? "\r" : "\r\n";
    }
    t.truncate(n);
    return t;
}

// Hands over what it is shown, and stops after a number of lines when told.
class Watch : public LineWatch
{
public:
    explicit Watch(QList<Needle> needles, qsizetype stopAfter = -1)
        : m_needles(std::move(needles))
        , m_stopAfter(stopAfter)
    {}
    QList<Needle> needles() override
    {
        ++asked;
        seenLines.clear();
        return m_needles;
    }
    bool seen(QByteArrayView line) override
    {
        seenLines.append(line.toByteArray());
        return m_stopAfter < 0 || seenLines.size() < m_stopAfter;
    }
    QList<QByteArray> seenLines;
    int asked = 0;

private:
    QList<Needle> m_needles;
    qsizetype m_stopAfter;
};

// What a watch is to see: the lines of the plain reading that hold a needle
// and begin as it asks, or with a blank, from the last back.
QList<QByteArray> linesHolding(const QByteArray &text, const QList<LineWatch::Needle> &needles)
{
    LineList plain;
    plain.assign(text);
    QList<QByteArray> out;
    for (qsizetype i = plain.size() - 1; i >= 0; --i) {
        const QByteArrayView line = plain.bytesAt(i);
        const bool held = std::any_of(needles.begin(), needles.end(), [&](const LineWatch::Needle &n) {
            return line.contains(n.text) && (line.startsWith(n.lineStart) || line.startsWith(' '));
        });
        if (held)
            out.append(line.toByteArray());
    }
    return out;
}

const QByteArray kTag = QByteArrayLiteral("\x8CROLLthepigs\x9C");
const QByteArray kMarker = QByteArrayLiteral("\xAB\xA6Rnd\xBBPlease choose");

// The needles of a press, and some whose rare byte is not their first, or
// which only blanks make up, or which begin with a LF (inside a line after a
// lone one, not after a CR) or hold a line end.
const QList<LineWatch::Needle> kNeedles = {
    // clang-format off
    {kTag, "ESP from "},
    {QByteArrayLiteral("\x8CHogtumble\x9C"), "ESP from "},
    {kMarker, "Host: "},
    {QByteArrayLiteral("pigs\xA6"), {}},
    {QByteArrayLiteral("  "), {}},
    {QByteArrayLiteral("\nlol"), {}},
    {QByteArrayLiteral("x\r\ny"), {}},
    // clang-format on
};

// Lines of every kind, several needles among them, some across the line
// ends, in an order that the seed sets.
QByteArray watchedText(qsizetype n, quint32 seed)
{
    const QList<QByteArray> parts = {
        "ESP from Bo: " + kTag,
        "ESP from Bo: " + kTag + " and again " + kTag,
        "Bo: " + kTag,
        "   ESP from Bo : " + kTag + "  ",
        "Host: " + kMarker + ", Bo",
        "Bo: Host: " + kMarker,
        "ESP from Al: \x8CHogtumble\x9C",
        "ESP from Al: \x8CHogtumble",
        "little pigs\xA6",
        "      ",
        "two  blanks",
        "x",
        "y and more",
        "chatter \xAB\xA6Rnd\xBB not quite",
        "lol",
        "",
    };
    const QList<QByteArray> ends = {"\r\n", "\r", "\n", "\n\r\n", "\r\n\r\n"};
    QByteArray t;
    for (quint32 r = seed; t.size() < n;) {
        r = r * 1103515245u + 12345u;
        t += parts[qsizetype(r >> 16) % parts.size()];
        r = r * 1103515245u + 12345u;
        t += ends[qsizetype(r >> 16) % ends.size()];
    }
    t.truncate(n);
    return t;
}

// Bytes this process has handed to write() so far, by the kernel's count;
// -1 where it keeps none.
qint64 bytesWritten()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

} // namespace

class TestChatLogReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void splitting_data();
    void splitting();
    void splittingInPieces_data() { splitting_data(); }
    void splittingInPieces();
    void longTextAcrossPieces_data();
    void longTextAcrossPieces();
    void neverDeliveredGivesText();
    void scratchFileBytes();
    void scratchFileIsPrivateAndGoesWithTheReader();
    void symlinkAtScratchNameIsNotFollowed();
    void scratchFileChangedBetweenFetches_data();
    void scratchFileChangedBetweenFetches();
    void scratchFileChangedInPlace_data();
    void scratchFileChangedInPlace();
    void scratchFileKeepsWhatItHolds_data();
    void scratchFileKeepsWhatItHolds();
    void unwritableDirectoryStillReads();
    void espLine_data();
    void espLine();
    void lineAtOffset();
    void doneReadingLetsGoWhereTheBackendKeepsTheText_data();
    void doneReadingLetsGoWhereTheBackendKeepsTheText();
    void keptLineHolding();
    void watchSeesWhatThePlainReadingHolds_data();
    void watchSeesWhatThePlainReadingHolds();
    void watchAcrossTheReadersPieces_data();
    void watchAcrossTheReadersPieces();
    void watchStopsWhenItHasSeenEnough();
    void watchStartsOverOnOtherBytes();
    void allOfAnyFindsEveryHit_data();
    void allOfAnyFindsEveryHit();
};

void TestChatLogReader::splitting_data()
{
    QTest::addColumn<QByteArray>("chat");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("crlf, empty and blank lines")
        << QByteArray("one\r\n\r\n   \r\ntwo\r\nthree") << QStringList{"one", "two", "three"};
    QTest::newRow("blanks kept") << QByteArray("  a b  \r\n") << QStringList{"  a b  "};
    QTest::newRow("lone cr ends a line") << QByteArray("a\rb\r\rc") << QStringList{"a", "b", "c"};
    QTest::newRow("lone lf stays inside") << QByteArray("a\nb\nc\n") << QStringList{"a\nb\nc\n"};
    QTest::newRow("lf then crlf") << QByteArray("a\n\r\nb") << QStringList{"a\n", "b"};
    QTest::newRow("tabs are not blank") << QByteArray("\t\r\n \t \r\n") << QStringList{"\t", " \t "};
    QTest::newRow("empty text") << QByteArray() << QStringList{};
    QTest::newRow("only line ends") << QByteArray("\r\n\r\r\n") << QStringList{};
    QTest::newRow("windows-1252") << QByteArray("ESP from Bo: \x8CROLLthepigs\x9C")
                                  << QStringList{QStringLiteral("ESP from Bo: ŒROLLthepigsœ")};
    QTest::newRow("cr at the very end") << QByteArray("x\r") << QStringList{"x"};
}

void TestChatLogReader::splitting()
{
    QFETCH(QByteArray, chat);
    QFETCH(QStringList, lines);
    Reader r;
    QCOMPARE(r.read(chat), lines);
    // A fetch starts over.
    QCOMPARE(r.read("z"), QStringList{"z"});
}

void TestChatLogReader::splittingInPieces()
{
    QFETCH(QByteArray, chat);
    QFETCH(QStringList, lines);
    for (qsizetype piece = 1; piece <= chat.size(); ++piece) {
        LineList l;
        l.start(chat);
        for (qsizetype at = piece; at < chat.size(); at += piece)
            l.cutTo(at);
        l.finish();
        QVERIFY2(l.toStringList() == lines, QByteArray::number(piece).constData());
    }
}

void TestChatLogReader::longTextAcrossPieces_data()
{
    constexpr qsizetype P = ChatLogReader::kScratchPiece;
    QTest::addColumn<QByteArray>("chat");
    // Mixed lines up to pos, then tail: the tail's first byte stands at pos.
    auto at = [](qsizetype pos, const QByteArray &tail) -> QByteArray { return mixedText(pos) + tail; };
    QTest::newRow("cr last of a piece, lf first of the next") << at(P - 1, "\r\nlast");
    QTest::newRow("cr lf ends a piece") << at(P - 2, "\r\nlast");
    QTest::newRow("cr first of a piece") << at(P, "\rx");
    QTest::newRow("lone lf first of a piece") << at(P - 1, "x\ny\r\n");
    QTest::newRow("blank line across") << at(P - 3, "\r\n      \r\nz");
    QTest::newRow("esp line across") << at(P - 5, "\r\nESP from Bo: \x8CROLLthepigs\x9C\r\n");
    QTest::newRow("appended cr lf across") << mixedText(P - 1);
    QTest::newRow("appended cr lf fills the piece") << mixedText(P - 2);
    QTest::newRow("several pieces") << mixedText(3 * P + 12345);
}

void TestChatLogReader::longTextAcrossPieces()
{
    QFETCH(QByteArray, chat);
    Reader r;
    QCOMPARE(r.read(chat), referenceLines(chat));
    QCOMPARE(r.scratch(), chat + "\r\n");
    // The same file written over with a shorter text.
    const QByteArray shorter = chat.first(chat.size() / 3);
    QCOMPARE(r.read(shorter), referenceLines(shorter));
    QCOMPARE(r.scratch(), shorter + "\r\n");
}

void TestChatLogReader::neverDeliveredGivesText()
{
    Reader r;
    r.wadapi.setSilent(true);
    r.reader.readChatLog();
    QCOMPARE(r.reader.lines().toStringList(), QStringList{"Text"});
}

void TestChatLogReader::scratchFileBytes()
{
    Reader r;
    r.read("a\r\n\x9C\n");
    QFile f(r.reader.scratchPath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("a\r\n\x9C\n\r\n"));
    f.close();
    r.read("");
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("\r\n"));
}

void TestChatLogReader::scratchFileIsPrivateAndGoesWithTheReader()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("temp.tmp"));
    {
        RecordingWadapi wadapi;
        ChatLink chat{wadapi, {}};
        chat.openLink();
        ChatLogReader reader(chat, path);
        // Even a umask that lets everyone read makes no difference.
        const mode_t mask = ::umask(0);
        wadapi.setChatText(QByteArray("ESP from Amy: a secret\r\n"));
        reader.readChatLog();
        ::umask(mask);
        struct stat st = {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
    }
    QVERIFY(!QFileInfo::exists(path));
}

void TestChatLogReader::symlinkAtScratchNameIsNotFollowed()
{
    Reader r;
    const QString target = r.dir.filePath(QStringLiteral("precious"));
    {
        QFile t(target);
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("keep me");
    }
    QVERIFY(QFile::link(target, r.reader.scratchPath()));
    QCOMPARE(r.read("hello"), QStringList{"hello"});
    QFile t(target);
    QVERIFY(t.open(QIODevice::ReadOnly));
    QCOMPARE(t.readAll(), QByteArray("keep me"));
    QVERIFY(!QFileInfo(r.reader.scratchPath()).isSymLink());
}

void TestChatLogReader::scratchFileChangedBetweenFetches_data()
{
    // What someone else sharing the directory does to the file between two
    // fetches, and the file that must not change.
    QTest::addColumn<QString>("change");
    QTest::newRow("deleted") << "rm";
    QTest::newRow("symbolic link in its place") << "symlink";
    QTest::newRow("linked to another name") << "hardlink";
    QTest::newRow("another file in its place") << "replace";
    QTest::newRow("written into") << "append";
}

void TestChatLogReader::scratchFileChangedBetweenFetches()
{
    QFETCH(QString, change);
    Reader r;
    const QString path = r.reader.scratchPath();
    const QString other = r.dir.filePath(QStringLiteral("other"));
    QCOMPARE(r.read("first text, a longer one\r\n"), QStringList{"first text, a longer one"});
    QByteArray otherHolds;
    if (change == u"rm") {
        QVERIFY(QFile::remove(path));
    } else if (change == u"symlink") {
        QFile f(other);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("keep me") == 7);
        f.close();
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(other, path));
        otherHolds = "keep me";
    } else if (change == u"hardlink") {
        QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()) == 0);
        otherHolds = "first text, a longer one\r\n\r\n";
    } else if (change == u"replace") {
        QVERIFY(QFile::rename(path, other));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("theirs") == 6);
        otherHolds = "first text, a longer one\r\n\r\n";
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::Append) && f.write("ESP from Bo: \x8CROLLthepigs\x9C") > 0);
    }
    QCOMPARE(r.read("second"), QStringList{"second"});
    QCOMPARE(r.scratch(), QByteArray("second\r\n"));
    QVERIFY(!QFileInfo(path).isSymLink());
    if (!otherHolds.isNull()) {
        QFile f(other);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), otherHolds);
    }
}

void TestChatLogReader::scratchFileChangedInPlace_data()
{
    constexpr qsizetype P = ChatLogReader::kScratchPiece;
    QTest::addColumn<qsizetype>("at");
    QTest::addColumn<bool>("watched");
    for (const bool watched : {false, true}) {
        const char *how = watched ? ", watched" : "";
        QTest::addRow("first byte%s", how) << qsizetype(0) << watched;
        QTest::addRow("in a piece's first page%s", how) << qsizetype(P + 100) << watched;
        QTest::addRow("after a piece's first page%s", how) << qsizetype(2 * P + 5000) << watched;
        QTest::addRow("last byte of the text%s", how) << qsizetype(3 * P + 99) << watched;
        QTest::addRow("the cr lf after it%s", how) << qsizetype(3 * P + 100) << watched;
    }
}

// A byte of the file changed between two fetches of the same text, the
// file's length the same: the next fetch still leaves exactly the text in it
// and reads the text's lines.
void TestChatLogReader::scratchFileChangedInPlace()
{
    QFETCH(qsizetype, at);
    QFETCH(bool, watched);
    const QByteArray text = mixedText(3 * ChatLogReader::kScratchPiece + 100);
    Reader r;
    QCOMPARE(r.read(text), referenceLines(text));
    {
        QFile f(r.reader.scratchPath());
        QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(at));
        QVERIFY(f.write("#", 1) == 1);
    }
    QVERIFY(r.scratch() != text + "\r\n");
    Watch watch({{QByteArrayLiteral("zz"), {}}});
    r.reader.readChatLog(watched ? &watch : nullptr);
    QCOMPARE(r.scratch(), text + "\r\n");
    QCOMPARE(r.reader.lines().toStringList(), referenceLines(text));
    if (watched)
        QCOMPARE(watch.seenLines, linesHolding(text, {{QByteArrayLiteral("zz"), {}}}));
}

void TestChatLogReader::scratchFileKeepsWhatItHolds_data()
{
    constexpr qsizetype P = ChatLogReader::kScratchPiece;
    const QByteArray text = mixedText(3 * P + 100);
    QTest::addColumn<QByteArray>("next");
    QTest::addColumn<qsizetype>("mostWritten");
    QTest::addColumn<bool>("watched");
    for (const bool watched : {false, true}) {
        const char *how = watched ? ", watched" : "";
        QTest::addRow("the same text again%s", how) << text << qsizetype(0) << watched;
        // Only the piece the new line begins in and what follows it.
        QTest::addRow("a line came at the end%s", how)
            << QByteArray(text + "\r\nESP from Bo: " + kTag) << qsizetype(P + 40) << watched;
        QTest::addRow("a piece's worth came at the end%s", how)
            << QByteArray(text + mixedText(P)) << qsizetype(2 * P + 2) << watched;
    }
}

// What the file holds already from the last fetch is not written again: the
// press after a line has come would otherwise write the whole text anew.
void TestChatLogReader::scratchFileKeepsWhatItHolds()
{
    QFETCH(QByteArray, next);
    QFETCH(qsizetype, mostWritten);
    QFETCH(bool, watched);
    Reader r;
    const QByteArray text = mixedText(3 * ChatLogReader::kScratchPiece + 100);
    QCOMPARE(r.read(text), referenceLines(text));
    const qint64 before = bytesWritten();
    if (before < 0)
        QSKIP("the kernel counts no bytes written here");
    r.wadapi.setChatText(next);
    Watch watch({{kTag, {}}});
    r.reader.readChatLog(watched ? &watch : nullptr);
    QCOMPARE_LE(bytesWritten() - before, mostWritten);
    QCOMPARE(r.scratch(), next + "\r\n");
    QCOMPARE(r.reader.lines().toStringList(), referenceLines(next));
    if (watched)
        QCOMPARE(watch.seenLines, linesHolding(next, {{kTag, {}}}));
}

void TestChatLogReader::unwritableDirectoryStillReads()
{
    // Root writes into any directory, so the scratch file is put under a
    // regular file, where nobody can create it.
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("file"));
    {
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    RecordingWadapi wadapi;
    ChatLink chat(wadapi, {});
    chat.openLink();
    ChatLogReader reader(chat, blocker + QStringLiteral("/temp.tmp"));
    wadapi.setChatText(QByteArray("one\r\n  \r\ntwo\rthree"));
    reader.readChatLog();
    QCOMPARE(reader.lines().toStringList(), (QStringList{"one", "two", "three"}));
}

void TestChatLogReader::espLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("isEsp");
    QTest::addColumn<bool>("hasSender");
    QTest::addColumn<QString>("sender");
    QTest::newRow("plain") << "ESP from Truffle: hi" << true << true << "Truffle";
    QTest::newRow("blanks around") << "   ESP from   Bacon   :x  " << true << true << "Bacon";
    QTest::newRow("blank inside name") << "ESP from Big Ham: x" << true << true << "Big Ham";
    QTest::newRow("first colon") << "ESP from A:B: x" << true << true << "A";
    QTest::newRow("empty sender") << "ESP from : x" << true << true << "";
    QTest::newRow("no colon") << "ESP from Truffle hi" << true << false << "";
    QTest::newRow("no blank after from") << "ESP fromTruffle: x" << false << false << "";
    QTest::newRow("small letters") << "esp from Truffle: x" << false << false << "";
    QTest::newRow("capital From") << "ESP From Truffle: x" << false << false << "";
    QTest::newRow("tab before") << "\tESP from Truffle: x" << false << false << "";
    QTest::newRow("public line") << "Truffle: ESP from Bacon: x" << false << false << "";
    QTest::newRow("prefix only") << "ESP from " << false << false << "";
    QTest::newRow("tab kept in name") << "ESP from \tBo: x" << true << true << "\tBo";
}

void TestChatLogReader::espLine()
{
    QFETCH(QString, line);
    QFETCH(bool, isEsp);
    QFETCH(bool, hasSender);
    QFETCH(QString, sender);
    const auto esp = EspLine::parse(line);
    QCOMPARE(esp.has_value(), isEsp);
    if (!esp)
        return;
    QCOMPARE(esp->sender.has_value(), hasSender);
    if (hasSender) {
        QCOMPARE(esp->sender->toString(), sender);
        QVERIFY(!esp->sender->contains(u':'));
    }
    QCOMPARE(esp->trimmed.toString(), trimBlanks(line).toString());
}

void TestChatLogReader::lineAtOffset()
{
    LineList l;
    l.assign(QByteArrayLiteral("ab\r\n  \r\ncd\r"));
    QCOMPARE(l.size(), 2);
    QCOMPARE(l.lineAtOffset(0), 0);
    QCOMPARE(l.lineAtOffset(1), 0);
    QCOMPARE(l.lineAtOffset(2), -1); // the CR
    QCOMPARE(l.lineAtOffset(5), -1); // the dropped blank line
    QCOMPARE(l.lineAtOffset(8), 1);
    QCOMPARE(l.lineAtOffset(10), -1);

    // The line around a byte of a kept line is that line, whatever the line
    // ends around it (CR LF, a lone CR, a lone LF that stays in its line).
    QByteArray text;
    for (int i = 0; i < 300; ++i)
        text += QByteArray(1 + i % 7, char('a' + i % 26)) + (i % 5 == 0 ? "\r\n   \r" : i % 3 ? "\r\n" : "\n\r");
    l.assign(text);
    for (qsizetype offset = 0; offset < text.size(); ++offset) {
        if (const qsizetype line = l.lineAtOffset(offset); line >= 0)
            QCOMPARE(l.lineAround(offset), l.bytesAt(line));
    }
}

void TestChatLogReader::doneReadingLetsGoWhereTheBackendKeepsTheText_data()
{
    QTest::addColumn<bool>("backendKeeps");
    QTest::newRow("backend keeps the text") << true;
    QTest::newRow("backend keeps none") << false;
}

// Once a press is done, a text the backend keeps itself is held by nobody
// else; a backend that keeps none has it kept by the link for the next
// fetch that brings nothing.
void TestChatLogReader::doneReadingLetsGoWhereTheBackendKeepsTheText()
{
    QFETCH(bool, backendKeeps);
    struct Keeping : RecordingWadapi
    {
        bool keeps = false;
        bool keepsChatText() const override { return keeps; }
    };
    QTemporaryDir dir;
    Keeping wadapi;
    wadapi.keeps = backendKeeps;
    ChatLink chat(wadapi, {});
    ChatLogReader reader(chat, dir.filePath(u"temp.tmp"_qs));
    chat.openLink();
    const QByteArray text = QByteArrayLiteral("a: hello\r\nb: hi\r\n");
    wadapi.setChatText(text);
    reader.readChatLog();
    QCOMPARE(reader.lines().size(), 2);
    reader.doneReading();
    QCOMPARE(reader.lines().size(), backendKeeps ? 0 : 2);
    QCOMPARE(chat.chatTextBytes(), backendKeeps ? QByteArray() : text);
    // The next fetch reads the whole text either way.
    reader.readChatLog();
    QCOMPARE(reader.lines().toStringList(), (QStringList{u"a: hello"_qs, u"b: hi"_qs}));
}

// The kept line around a run of bytes, found from the bytes alone, is the
// line the list holds them in, or none when they stand in none.
void TestChatLogReader::keptLineHolding()
{
    const QByteArray text = watchedText(4000, 7) + "\r\n   \r\nend";
    LineList l;
    l.assign(text);
    for (qsizetype offset = 0; offset < text.size(); ++offset) {
        for (qsizetype length = 1; length <= 4 && offset + length <= text.size(); ++length) {
            const qsizetype line = l.lineAtOffset(offset);
            const bool whole = line >= 0 && l.lineAtOffset(offset + length - 1) == line;
            const QByteArrayView held = l.keptLineHolding(offset, length);
            QVERIFY2(held.isNull() == !whole, QByteArray::number(offset).constData());
            if (whole)
                QCOMPARE(held, l.bytesAt(line));
        }
    }
}

void TestChatLogReader::watchSeesWhatThePlainReadingHolds_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qsizetype>("piece");
    QTest::newRow("one tagged line") << QByteArray("a\r\nESP from Bo: " + kTag + "\r\nb") << qsizetype(1000);
    QTest::newRow("tag first and last") << QByteArray("ESP from Bo: " + kTag + "\r\nESP from Bo: " + kTag)
                                        << qsizetype(5);
    QTest::newRow("line begun by a lone lf") << QByteArray("a\r\n\nESP from Bo: " + kTag) << qsizetype(3);
    QTest::newRow("needle right after cr lf") << QByteArray("a\r\n" + kTag + "\r\n") << qsizetype(4);
    QTest::newRow("blank needle in a blank line") << QByteArray("a\r\n     \r\nb  c") << qsizetype(2);
    QTest::newRow("needle across a line end") << QByteArray("x\r\ny\r\nx\ry") << qsizetype(1);
    QTest::newRow("empty text") << QByteArray() << qsizetype(1);
    for (const qsizetype piece : {1, 7, 64, 65, 1000}) {
        for (const quint32 seed : {1u, 2u, 3u}) {
            QTest::addRow("generated, seed %u, pieces of %lld", seed, qlonglong(piece))
                << watchedText(3000, seed) << piece;
        }
    }
}

// Looked through in pieces from the last to the first, as the reader does,
// with every piece size, the text shows the watch the same lines as the
// plain reading does, and the lines are cut from it as before.
void TestChatLogReader::watchSeesWhatThePlainReadingHolds()
{
    QFETCH(QByteArray, text);
    QFETCH(qsizetype, piece);
    Watch watch(kNeedles);
    LineList l;
    l.start(text, &watch);
    for (qsizetype at = (text.size() - 1) / piece * piece; at > 0; at -= piece)
        l.lookBackTo(at);
    l.finish();
    QCOMPARE(watch.seenLines, linesHolding(text, kNeedles));
    QCOMPARE(l.toStringList(), referenceLines(text));
}

void TestChatLogReader::watchAcrossTheReadersPieces_data()
{
    constexpr qsizetype P = ChatLogReader::kScratchPiece;
    QTest::addColumn<QByteArray>("text");
    const QByteArray esp = "ESP from Bo: " + kTag;
    // The tag's rare byte, or its line's beginning, or its end at either
    // side of an edge between pieces.
    for (const qsizetype before : {0, 1, 5, 12, 13, 14, 20}) {
        QTest::addRow("tagged line ending %lld bytes after an edge", qlonglong(before))
            << QByteArray(mixedText(P - esp.size() + before) + "\r\n" + esp + "\r\nafter");
    }
    QTest::newRow("marker across an edge")
        << QByteArray(mixedText(P - 20) + "\r\nHost: " + kMarker + "\r\n" + mixedText(P));
    QTest::newRow("cr lf across an edge before the tag") << QByteArray(mixedText(P - 1) + "\r\n" + esp);
    QTest::newRow("generated, several pieces") << watchedText(3 * P + 4321, 11);
}

// Through the reader and its scratch file the same holds, whatever stands
// at the edges of its pieces; where the scratch file cannot be used, too.
void TestChatLogReader::watchAcrossTheReadersPieces()
{
    QFETCH(QByteArray, text);
    const QList<QByteArray> expected = linesHolding(text, kNeedles);
    QVERIFY(!expected.isEmpty());
    Reader r;
    r.wadapi.setChatText(text);
    Watch watch(kNeedles);
    r.reader.readChatLog(&watch);
    QCOMPARE(watch.seenLines, expected);
    QCOMPARE(r.scratch(), text + "\r\n");
    QCOMPARE(r.reader.lines().toStringList(), referenceLines(text));

    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("file"));
    QFile f(blocker);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    ChatLogReader inMemory(r.chat, blocker + QStringLiteral("/temp.tmp"));
    Watch again(kNeedles);
    inMemory.readChatLog(&again);
    QCOMPARE(again.seenLines, expected);
}

void TestChatLogReader::watchStopsWhenItHasSeenEnough()
{
    const QByteArray text = watchedText(3 * ChatLogReader::kScratchPiece, 5);
    const QList<QByteArray> all = linesHolding(text, kNeedles);
    QVERIFY(all.size() > 3);
    for (const qsizetype stop : {1, 2, 3}) {
        Reader r;
        r.wadapi.setChatText(text);
        Watch watch(kNeedles, stop);
        r.reader.readChatLog(&watch);
        QCOMPARE(watch.seenLines, all.first(stop));
        // The file and the lines are whole all the same.
        QCOMPARE(r.scratch(), text + "\r\n");
        QCOMPARE(r.reader.lines().toStringList(), referenceLines(text));
    }
}

// A look that starts over on other bytes asks for the needles again and
// shows only what those bytes hold.
void TestChatLogReader::watchStartsOverOnOtherBytes()
{
    const QByteArray first = watchedText(500, 1), second = watchedText(700, 2);
    Watch watch(kNeedles);
    LineList l;
    l.start(first, &watch);
    l.lookBackTo(250);
    l.assign(second, &watch);
    QCOMPARE(watch.asked, 2);
    QCOMPARE(watch.seenLines, linesHolding(second, kNeedles));
}

void TestChatLogReader::allOfAnyFindsEveryHit_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("every"); // one byte in so many is looked for
    for (const QByteArray &bytes : {QByteArray("\x8C"), QByteArray("\x8C\xAB"), QByteArray("\x8C\xAB\r"),
                                    QByteArray("\x8C\xAB\r "), QByteArray("abcde")}) {
        for (const int every : {1, 3, 40, 500})
            QTest::addRow("%lld bytes, one in %d", qlonglong(bytes.size()), every) << bytes << every;
    }
}

// Dense and sparse, at every alignment and length: the wide compares find
// what a look at each byte finds.
void TestChatLogReader::allOfAnyFindsEveryHit()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, every);
    QByteArray text(700, 'x');
    quint32 r = 99;
    for (char &c : text) {
        r = r * 1103515245u + 12345u;
        if ((r >> 16) % quint32(every) == 0)
            c = bytes[qsizetype(r >> 8) % bytes.size()];
    }
    std::vector<qsizetype> hits(text.size() + 2);
    for (qsizetype begin = 0; begin < 70; ++begin) {
        for (const qsizetype end : {begin, begin + 1, begin + 63, begin + 64, begin + 65, qsizetype(text.size())}) {
            QList<qsizetype> expected;
            for (qsizetype i = begin; i < end; ++i) {
                if (bytes.contains(text[i]))
                    expected.append(i);
            }
            const qsizetype count = ByteSearch::allOfAny(text.constData(), begin, end, bytes, hits.data());
            QCOMPARE(QList<qsizetype>(hits.begin(), hits.begin() + count), expected);
        }
    }
}

QTEST_APPLESS_MAIN(TestChatLogReader)
#include "tst_chatlogreader.moc"
