// One fuzz target's seeds and kept findings, each input a row: the target's
// invariants must hold for every one of them.
#include "fuzzcheck.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Shared by the whole file because fuzzFailed() is a free function and is handed no test object to
// report to.
QStringList failures;

// A missing folder gives an empty list, so a target without regressions is no error. Sorting by
// name keeps the row order steady.
QStringList inputsIn(const QString &folder)
{
    QStringList out;
    const QDir dir(QStringLiteral(HOG_FUZZ_DIR) % u'/' % folder % u"/" HOG_FUZZ_TARGET);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
        out.append(dir.filePath(name));
    return out;
}

} // namespace

// Notes the failure and returns, so the target runs on and one input can report several broken
// conditions.
void fuzzFailed(const char *condition, const char *file, int line)
{
    failures.append(QString::fromUtf8(file) % u':' % QString::number(line) % u": " % QString::fromUtf8(condition));
}

class FuzzCorpus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void seedsAreThere();
    void input_data();
    void input();
};

// Without this, a wrong or empty seed folder would merely leave input() with fewer rows or none.
void FuzzCorpus::seedsAreThere()
{
    QVERIFY2(!inputsIn(QStringLiteral("corpus")).isEmpty(), "no seed corpus for " HOG_FUZZ_TARGET);
}

void FuzzCorpus::input_data()
{
    QTest::addColumn<QString>("path");
    for (const QString &folder : {QStringLiteral("corpus"), QStringLiteral("regressions")}) {
        for (const QString &path : inputsIn(folder))
            QTest::newRow(qPrintable(folder % u'/' % QFileInfo(path).fileName())) << path;
    }
}

void FuzzCorpus::input()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    const QByteArray data = file.readAll();
    // The list outlives a row; left uncleared, one bad input would fail the ones after it.
    failures.clear();
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(data.constData()), std::size_t(data.size()));
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
}

QTEST_GUILESS_MAIN(FuzzCorpus)
#include "tst_fuzzcorpus.moc"
