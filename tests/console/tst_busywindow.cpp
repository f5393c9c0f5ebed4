// The window while an action waits out its lag delays, with the program's
// own waiter: it paints, shows a busy cursor, takes no input, and closes when
// the action is over.
#include "consoleworld.h"

#include "console/lagwaiter.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Counts the paints of one widget.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *watched) { watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A world whose sends really wait: 200 ms each at the slider's first step.
struct WaitingWorld
{
    LagWaiter waiter;
    QList<int> asked;
    ConsoleWorld w{[this](int ms) {
        asked.append(ms);
        waiter.wait(ms);
    }};
};

// Fires during the first lag wait of the action a click starts: the first
// wait lasts 200 ms.
constexpr int kInsideFirstWait = 50;

} // namespace

class TestBusyWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void waitLastsTheDelay();
    void inputDuringAWaitIsDropped();
    void clickQueuedDuringACallIsDropped();
    void paintsAndShowsBusyDuringAWait();
    void closeDuringAnActionWaitsForItsEnd();
};

void TestBusyWindow::waitLastsTheDelay()
{
    // The waiter on its own, outside any action of the window.
    QPushButton button(QStringLiteral("press"));
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicks(&button, &QPushButton::clicked);
    QTimer::singleShot(kInsideFirstWait, &button, [&] { QTest::mouseClick(&button, Qt::LeftButton); });

    LagWaiter waiter;
    QElapsedTimer clock;
    clock.start();
    waiter.wait(200);
    QVERIFY(clock.elapsed() >= 199);
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(clicks.count(), 0);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
}

void TestBusyWindow::inputDuringAWaitIsDropped()
{
    WaitingWorld world;
    ConsoleWorld &w = world.w;
    QVERIFY(w.click("showextra"));
    auto *listPlayers = w.find<QPushButton>("Command3");

    bool running = false, clicked = false;
    QTimer::singleShot(kInsideFirstWait, &w.window, [&] {
        running = w.window.isActionRunning();
        clicked = w.click("Command3") && w.click("DPlist") && w.click("hideextra") && w.stepSliderRight();
        QTest::keyClicks(w.find("ALERTset"), "5");
        listPlayers->setFocus();
        QTest::keyClick(listPlayers, Qt::Key_Space);
        // Assistive technology presses a button without any input event.
        listPlayers->click();
    });
    QVERIFY(w.click("Command3"));
    QVERIFY(running);
    QVERIFY(clicked);
    QCOMPARE(w.sends(), QStringList({"SAY - 0 Players are registered: -", "SAY --- End of List ---"}));
    QCOMPARE(world.asked, QList<int>({200, 200}));
    QVERIFY(w.find("extras")->isVisible());
    QCOMPARE(w.find<QScrollBar>("HScroll1")->value(), 1);
    QCOMPARE(w.find<QLineEdit>("ALERTset")->text(), "100");

    // Once the action is over the window takes clicks again.
    QVERIFY(!w.window.isActionRunning());
    QVERIFY(w.click("DPlist"));
    QCOMPARE(w.sends().size(), 3);
    QCOMPARE(w.sends().last(), "SAY Nobody has been drawn for a Door Prize.");
}

void TestBusyWindow::clickQueuedDuringACallIsDropped()
{
    // A backend can take its time inside a call; a click that reaches the
    // queue meanwhile, after the last wait, must not act once the action ends.
    QWidget *listPlayers = nullptr;
    int sends = 0;
    ConsoleWorld w([&](int) {
        if (++sends != 2 || !listPlayers)
            return;
        const QPointF at = QRectF(listPlayers->rect()).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QCoreApplication::postEvent(
                listPlayers,
                new QMouseEvent(type, at, listPlayers->mapToGlobal(at), Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
        }
    });
    QVERIFY(w.click("showextra"));
    listPlayers = w.find("Command3");
    QVERIFY(w.click("Command3"));
    QCoreApplication::processEvents();
    QCOMPARE(sends, 2);
    QCOMPARE(w.sends().size(), 2);
}

void TestBusyWindow::paintsAndShowsBusyDuringAWait()
{
    WaitingWorld world;
    ConsoleWorld &w = world.w;
    QVERIFY(w.click("showextra"));
    PaintCounter counter(&w.window);

    int paintsBefore = -1, paintsDuring = -1;
    bool busy = false;
    QTimer::singleShot(kInsideFirstWait, &w.window, [&] {
        busy = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        paintsBefore = counter.paints;
        w.window.update();
    });
    QTimer::singleShot(kInsideFirstWait + 100, &w.window, [&] {
        if (w.window.isActionRunning())
            paintsDuring = counter.paints;
    });
    QVERIFY(w.click("Command3"));
    QVERIFY(busy);
    QVERIFY(paintsBefore >= 0);
    QVERIFY(paintsDuring > paintsBefore);
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestBusyWindow::closeDuringAnActionWaitsForItsEnd()
{
    WaitingWorld world;
    ConsoleWorld &w = world.w;
    QVERIFY(w.click("showextra"));

    bool shownAfterClose = false;
    QStringList callsAtClose;
    QTimer::singleShot(kInsideFirstWait, &w.window, [&] {
        w.window.close();
        shownAfterClose = w.window.isVisible();
        callsAtClose = w.link.callNames();
    });
    w.forgetSends();
    QVERIFY(w.click("Command3"));
    QVERIFY(shownAfterClose);
    QVERIFY(callsAtClose.isEmpty());
    QVERIFY(!w.window.isVisible());
    QCOMPARE(w.link.callNames(), QStringList({"DapiCommunicate", "DapiCommunicate", "DapiUnregister", "KillDDE"}));
    QVERIFY(!w.chat.isOpen());
}

QTEST_MAIN(TestBusyWindow)
#include "tst_busywindow.moc"
