// The console's group-box frame against the one Fusion draws from its picture.
#include "console/consolestyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QStyleFactory>
#include <QTest>

#include <memory>

namespace {

QImage render(QStyle *style, const QString &title, bool checkable, QSize size)
{
    QGroupBox box(title);
    box.setStyle(style);
    box.setCheckable(checkable);
    box.resize(size);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    box.render(&image);
    return image;
}

// The largest difference of any colour channel of any pixel.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

} // namespace

class TestConsoleStyle : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void frameLooksLikeFusions_data();
    void frameLooksLikeFusions();
    void otherStylesDrawTheirOwn();
};

void TestConsoleStyle::frameLooksLikeFusions_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<QSize>("size");
    QTest::newRow("titled") << "Players" << false << QSize(120, 60);
    QTest::newRow("untitled") << "" << false << QSize(120, 60);
    QTest::newRow("checkable, untitled") << "" << true << QSize(90, 40);
    QTest::newRow("tall and narrow") << "Fixes" << false << QSize(30, 200);
}

void TestConsoleStyle::frameLooksLikeFusions()
{
    QFETCH(QString, title);
    QFETCH(bool, checkable);
    QFETCH(QSize, size);
    std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    ConsoleStyle console(QStyleFactory::create("Fusion"));
    const QImage theirs = render(fusion.get(), title, checkable, size);
    const QImage ours = render(&console, title, checkable, size);
    // A level or so off at the rounded corners; a frame a pixel out of place
    // is off by far more.
    const int off = largestDifference(theirs, ours);
    QVERIFY2(off <= 8, QByteArray::number(off).constData());
}

void TestConsoleStyle::otherStylesDrawTheirOwn()
{
    std::unique_ptr<QStyle> windows(QStyleFactory::create("Windows"));
    QVERIFY(windows);
    ConsoleStyle console(QStyleFactory::create("Windows"));
    QCOMPARE(render(&console, "Players", false, QSize(120, 60)), render(windows.get(), "Players", false, QSize(120, 60)));
}

QTEST_MAIN(TestConsoleStyle)
#include "tst_consolestyle.moc"
