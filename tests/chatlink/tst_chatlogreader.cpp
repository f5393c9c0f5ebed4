#include "chatlink/chatlink.h"
#include "chatlink/chatlogreader.h"
#include "chatlink/cp1252.h"
#include "chatlink/textline.h"
#include "support/recordingwadapi.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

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
    void unwritableDirectoryStillReads();
    void espLine_data();
    void espLine();
    void lineAtOffset();
    void doneReadingLetsGoWhereTheBackendKeepsTheText_data();
    void doneReadingLetsGoWhereTheBackendKeepsTheText();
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

QTEST_APPLESS_MAIN(TestChatLogReader)
#include "tst_chatlogreader.moc"
