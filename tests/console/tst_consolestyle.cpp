// The console's group-box frame against the one Fusion draws from its
// picture, and its caption on the frame's line.
#include "console/consolestyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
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
            largest = std::max(
                {largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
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
    void captionSitsOnTheLine_data();
    void captionSitsOnTheLine();
    void otherStylesDrawTheirOwn();
};

void TestConsoleStyle::frameLooksLikeFusions_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<QSize>("size");
    QTest::newRow("untitled") << "" << false << QSize(120, 60);
    QTest::newRow("checkable, untitled") << "" << true << QSize(90, 40);
    QTest::newRow("checkable, titled") << "Players" << true << QSize(120, 60);
    QTest::newRow("tall and narrow") << "" << false << QSize(30, 200);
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

void TestConsoleStyle::captionSitsOnTheLine_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QSize>("size");
    QTest::newRow("wide") << "Players" << QSize(120, 60);
    QTest::newRow("the box's own width") << "Delay (Lag adjustment)" << QSize(70, 40);
}

void TestConsoleStyle::captionSitsOnTheLine()
{
    QFETCH(QString, title);
    QFETCH(QSize, size);
    ConsoleStyle console(QStyleFactory::create("Fusion"));
    QGroupBox box(title);
    box.setStyle(&console);
    box.resize(size);
    const QImage image = render(&console, title, false, size);

    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = title;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect frame = console.subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, &box);
    const QRect caption = console.subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    QVERIFY(caption.top() < frame.top() && frame.top() < caption.bottom());

    // The top left corner lies outside the frame and the caption.
    const QRgb background = image.pixel(0, 0);
    auto inked = [&](int x, int y) { return image.pixel(x, y) != background; };
    // The caption's letters reach above and below the line.
    bool above = false, below = false;
    for (int x = caption.left(); x <= caption.right(); ++x) {
        for (int y = caption.top(); y < frame.top(); ++y)
            above = above || inked(x, y);
        for (int y = frame.top() + 1; y <= caption.bottom(); ++y)
            below = below || inked(x, y);
    }
    QVERIFY(above && below);
    // The line runs up to the caption, stops at it and goes on after it.
    QVERIFY(inked(frame.left() + 3, frame.top()));
    QVERIFY(!inked(caption.left(), frame.top()));
    QVERIFY(!inked(frame.left() + 3, frame.top() - 1));
    if (caption.right() + 3 < frame.right())
        QVERIFY(inked(caption.right() + 2, frame.top()));
}

void TestConsoleStyle::otherStylesDrawTheirOwn()
{
    std::unique_ptr<QStyle> windows(QStyleFactory::create("Windows"));
    QVERIFY(windows);
    ConsoleStyle console(QStyleFactory::create("Windows"));
    QCOMPARE(render(&console, "Players", false, QSize(120, 60)),
             render(windows.get(), "Players", false, QSize(120, 60)));
}

QTEST_MAIN(TestConsoleStyle)
#include "tst_consolestyle.moc"
