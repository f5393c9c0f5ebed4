#include "chatlink/chatlogreader.h"
#include "chatlink/cp1252.h"
#include "chatlink/pigshost.h"
#include "chatlink/recordingwadapi.h"
#include "chatlink/textline.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>


namespace {

struct Reader
{
    QTemporaryDir dir;
    RecordingWadapi wadapi;
    PigsHost host{wadapi, {}};
    ChatLogReader reader{host, dir.filePath(QStringLiteral("temp.tmp"))};
    Reader() { host.openLink(); }

    QStringList read(const QByteArray &chat)
    {
        wadapi.setChatText(chat);
        reader.ReadChatLog();
        return reader.WAList().toStringList();
    }
};

} // namespace

class TestChatLogReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void splitting_data();
    void splitting();
    void neverDeliveredGivesText();
    void scratchFileBytes();
    void symlinkAtScratchNameIsNotFollowed();
    void unwritableDirectoryStillReads();
    void espLine_data();
    void espLine();
    void lineAtOffset();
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

void TestChatLogReader::neverDeliveredGivesText()
{
    Reader r;
    r.wadapi.setSilent(true);
    r.reader.ReadChatLog();
    QCOMPARE(r.reader.WAList().toStringList(), QStringList{"Text"});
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
    PigsHost host(wadapi, {});
    host.openLink();
    ChatLogReader reader(host, blocker + QStringLiteral("/temp.tmp"));
    wadapi.setChatText(QByteArray("one\r\n  \r\ntwo\rthree"));
    reader.ReadChatLog();
    QCOMPARE(reader.WAList().toStringList(), (QStringList{"one", "two", "three"}));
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
    const QString text = QStringLiteral("ab\r\n  \r\ncd\r");
    l.assign(text, Cp1252::encode(text));
    QCOMPARE(l.size(), 2);
    QCOMPARE(l.lineAtOffset(0), 0);
    QCOMPARE(l.lineAtOffset(1), 0);
    QCOMPARE(l.lineAtOffset(2), -1); // the CR
    QCOMPARE(l.lineAtOffset(5), -1); // the dropped blank line
    QCOMPARE(l.lineAtOffset(8), 1);
    QCOMPARE(l.lineAtOffset(10), -1);
}

QTEST_APPLESS_MAIN(TestChatLogReader)
#include "tst_chatlogreader.moc"
