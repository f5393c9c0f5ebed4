// hogtumble --backup: what the host is told, and what is left on the disk,
// when the copy cannot be made.
#include "store/backupcommand.h"
#include "store/sqlitejournal.h"
#include "storefixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTextStream>

#include <optional>

using namespace Qt::StringLiterals;

class TestBackupCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void aCopyThatCannotBeMadeLeavesNothingAndSaysWhy_data();
    void aCopyThatCannotBeMadeLeavesNothingAndSaysWhy();

private:
    std::unique_ptr<StoreFixture> m_fx;
};

void TestBackupCommand::init()
{
    m_fx = std::make_unique<StoreFixture>();
}

void TestBackupCommand::cleanup()
{
    m_fx.reset();
}

void TestBackupCommand::aCopyThatCannotBeMadeLeavesNothingAndSaysWhy_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("target");  // under the test's folder
    QTest::addColumn<QString>("message"); // after "hogtumble: "
    // A file size limit cuts the copy off as a full disk would, though the
    // database hears of a failed write rather than of a full disk.
    QTest::newRow("a write fails halfway") << "size limit"
                                           << "copy.sqlite"
                                           << "cannot write the backup {copy}: writing it failed; check that its "
                                              "disk has room, then try again";
    QTest::newRow("its folder does not exist") << ""
                                               << "no/such/folder/copy.sqlite"
                                               << "cannot make the backup {copy}: its folder does not exist";
    // Said as a folder, though none is there: the copy is no file of that name.
    QTest::newRow("a name that ends in a slash") << ""
                                                 << "copies/"
                                                 << "the backup {copy} names a folder; give the copy's file name, "
                                                    "such as {copy}games-backup.sqlite";
    QTest::newRow("the games file is no database") << "noise"
                                                   << "copy.sqlite"
                                                   << "the games file {games} is damaged or is not a games file; "
                                                      "name another file with --data FILE";
}

// One line in the program's words, never the database's, and no file where
// the copy was to be: a half-written copy would look like a backup, and it
// would stand in the way of the next try.
void TestBackupCommand::aCopyThatCannotBeMadeLeavesNothingAndSaysWhy()
{
    QFETCH(QString, fault);
    QFETCH(QString, target);
    QFETCH(QString, message);
    const QString source = m_fx->file();
    const QString copy = m_fx->filePath(target);
    if (fault == "noise")
        QVERIFY(StoreFixture::writeNoise(source));
    else
        QVERIFY(StoreFixture::makeGamesFile(source));
    QString err;
    QTextStream errStream(&err);
    int status = -1;
    {
        // Past the games file's first pages, and not on a page's edge, so the
        // copy is made and then cut off in the middle of a page.
        std::optional<FileSizeLimit> limit;
        if (fault == "size limit") {
            limit.emplace(QFileInfo(source).size() / 2 + 1000);
            QVERIFY(limit->held());
        }
        status = BackupCommand::run(source, copy, errStream, u"hogtumble: "_s);
    }
    errStream.flush();
    QCOMPARE(status, 1);
    QCOMPARE(err, u"hogtumble: "_s + QString(message).replace(u"{games}"_s, source).replace(u"{copy}"_s, copy) + u'\n');
    QVERIFY2(!QFileInfo::exists(copy), qPrintable(copy));
    QVERIFY(!QFileInfo::exists(QDir::cleanPath(copy)));

    // Room again: the same command makes the copy.
    if (fault == "size limit") {
        err.clear();
        QCOMPARE(BackupCommand::run(source, copy, errStream, u"hogtumble: "_s), 0);
        QCOMPARE(err, QString());
        QCOMPARE(StoreFixture::scalar(copy, u"SELECT COUNT(*) FROM games"_s).toInt(), 1);
    }
}

QTEST_GUILESS_MAIN(TestBackupCommand)
#include "tst_backupcommand.moc"
