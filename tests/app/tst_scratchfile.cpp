// The scratch file the console writes the chat text to on every press: it
// holds private messages, so only its owner may read it, it stays out of the
// working folder when the user has a runtime folder, and it goes with the
// console.
#include "app/hostprogram.h"

#include "console/consolewindow.h"
#include "support/recordingwadapi.h"
#include "support/scratchhome.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

class TestScratchFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void privateAndGoneWithTheConsole();
};

void TestScratchFile::privateAndGoneWithTheConsole()
{
    ScratchHome home;
    QVERIFY(home.isValid());
    const QString runtime = home.filePath("runtime");
    QVERIFY(QDir().mkdir(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const mode_t mask = ::umask(022);
    QString scratch;
    {
        RecordingWadapi link;
        link.setChatText(QByteArray("ESP from Amy: a private word\r\n"));
        HostProgram program(link);
        QString why;
        QVERIFY2(program.start(&why), qPrintable(why));
        scratch = QFileInfo(program.scratchPath()).absoluteFilePath();
        QCOMPARE(QFileInfo(scratch).fileName(), QStringLiteral("temp.tmp"));
        QVERIFY2(scratch.startsWith(runtime + "/hogtumble/"), qPrintable(scratch));
        program.window()->game().takeRegistrations();
        struct stat st = {};
        QCOMPARE(::stat(QFile::encodeName(scratch).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        QCOMPARE(::stat(QFile::encodeName(runtime + "/hogtumble").constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0700));
        program.window()->close();
    }
    ::umask(mask);
    QVERIFY(!QFileInfo::exists(scratch));
    // The console's own folder goes with it.
    QVERIFY(!QFileInfo::exists(QFileInfo(scratch).absolutePath()));
    QVERIFY(!QFileInfo::exists(home.filePath("temp.tmp")));
    qunsetenv("XDG_RUNTIME_DIR");
}

QTEST_MAIN(TestScratchFile)
#include "tst_scratchfile.moc"
