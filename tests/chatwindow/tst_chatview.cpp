// A chat view keeps to the newest line, through new lines and a window made
// smaller or larger, unless the reader has scrolled back.
#include "chatwindow/chatview.h"

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

// One test body runs over eight rows: four changes of size, first with the view at the newest line
// and then scrolled back. The data function fills the columns and the body fetches them by the
// same names.
class TestChatView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void followsTheNewestLine_data();
    void followsTheNewestLine();
};

void TestChatView::followsTheNewestLine_data()
{
    QTest::addColumn<bool>("scrolledBack");
    QTest::addColumn<QSize>("resizedTo");
    QTest::addColumn<bool>("lineAfter");
    // Measured against the 400 by 200 the body starts from. The narrower size keeps the height at
    // 200, so what it tests is the rewrapping of lines.
    const QSize smaller(400, 90), larger(400, 320), narrower(150, 200);
    for (bool back : {false, true}) {
        const char *who = back ? "scrolled back" : "at the newest";
        QTest::addRow("%s, made smaller", who) << back << smaller << false;
        QTest::addRow("%s, made larger", who) << back << larger << false;
        QTest::addRow("%s, made narrower", who) << back << narrower << false;
        QTest::addRow("%s, made smaller, then a line", who) << back << smaller << true;
    }
}

void TestChatView::followsTheNewestLine()
{
    QFETCH(bool, scrolledBack);
    QFETCH(QSize, resizedTo);
    QFETCH(bool, lineAfter);
    ChatView view;
    view.resize(400, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    for (int i = 0; i < 200; ++i)
        view.addLine(QStringLiteral("line %1 of the room's chat, long enough to wrap in a narrow view").arg(i));
    QVERIFY(view.atNewest());
    QScrollBar *bar = view.verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    // Halfway leaves room above and below, so a jump either way would show.
    if (scrolledBack)
        bar->setValue(bar->maximum() / 2);
    // The text of the line is kept, not the bar's value, because rewrapping can give the same
    // place another value.
    const QString firstShown = view.cursorForPosition(QPoint(4, 4)).block().text();

    view.resize(resizedTo);
    // The window system may apply the size later, so wait for it before judging the view.
    QTRY_COMPARE(view.size(), resizedTo);
    if (lineAfter)
        view.addLine(QStringLiteral("the newest line"));

    QCOMPARE(view.atNewest(), !scrolledBack);
    if (!scrolledBack) {
        const QString newest = lineAfter ? QStringLiteral("the newest line")
                                         : QStringLiteral("line 199 of the room's chat, long enough to wrap in a "
                                                          "narrow view");
        // Four pixels above the lower edge falls on the last line in view.
        const QPoint bottom(4, view.viewport()->height() - 4);
        QCOMPARE(view.cursorForPosition(bottom).block().text(), newest);
    } else {
        // The reader's place stays where it was.
        QCOMPARE(view.cursorForPosition(QPoint(4, 4)).block().text(), firstShown);
    }
}

QTEST_MAIN(TestChatView)
#include "tst_chatview.moc"
