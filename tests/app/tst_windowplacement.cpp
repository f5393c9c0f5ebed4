// Every window the program opens, on screens of the sizes hosts have: inside
// the available area, beside the console where there is room, and the
// standings of a full game whole. The screen's size comes from
// HOG_TEST_SCREEN ("800x600"), 1024x768 when it is not set.
#include "app/backends.h"
#include "app/hostprogram.h"
#include "app/scoreboardcompanion.h"
#include "connect/joinhint.h"

#include "console/consolewindow.h"
#include "gamescript.h"
#include "scoreboard/builtincharts.h"
#include "scoreboard/scoreboardmodel.h"
#include "support/scratchhome.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QSize screenSize()
{
    const QByteArray given = qgetenv("HOG_TEST_SCREEN");
    const QList<QByteArray> parts = given.split('x');
    if (parts.size() == 2 && parts[0].toInt() > 0 && parts[1].toInt() > 0)
        return {parts[0].toInt(), parts[1].toInt()};
    return {1024, 768};
}

// Every cell of the table lies in its viewport, and nothing scrolls.
QString wholeTable(const QTableView &table)
{
    if (table.horizontalScrollBar()->isVisible())
        return u"a horizontal scroll bar"_s;
    if (table.verticalScrollBar()->isVisible())
        return u"a vertical scroll bar"_s;
    const QRect shown = table.viewport()->rect();
    const QAbstractItemModel &model = *table.model();
    for (int r = 0; r < model.rowCount(); ++r) {
        for (int c = 0; c < model.columnCount(); ++c) {
            const QModelIndex index = model.index(r, c);
            const QRect cell = table.visualRect(index);
            if (!shown.contains(cell))
                return u"cell %1,%2 is not shown whole"_s.arg(r).arg(c);
            // Its text is not cut either.
            const QString text = index.data().toString();
            const int needed = table.fontMetrics().horizontalAdvance(text);
            if (!text.isEmpty() && cell.width() < needed)
                return u"cell %1,%2 cuts \"%3\""_s.arg(r).arg(c).arg(text);
        }
    }
    return {};
}

} // namespace

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyWindowInsideTheScreen();

private:
    ScratchHome m_home;
};

void TestWindowPlacement::initTestCase()
{
    QVERIFY(m_home.isValid());
    ChartKit::setLoader(builtInChartsLoader());
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), screenSize());
}

void TestWindowPlacement::everyWindowInsideTheScreen()
{
    // The program's start as make run makes it: the simulated room beside
    // the console, the scoreboard beyond.
    QCommandLineParser parser;
    HostProgram::addOptions(parser);
    Backends::addOptions(parser);
    QVERIFY(parser.parse({u"hogtumble"_s, u"--seed"_s, u"7"_s}));
    Backends::Choice backend = Backends::makeBackend(parser);
    QVERIFY2(backend.link, qPrintable(backend.error));
    HostProgram program(*backend.link);
    QString why;
    QVERIFY2(program.start(&why), qPrintable(why));
    program.openBeside(backend.companion);
    ScoreboardModel model;
    ScoreboardCompanion companion(program, model, m_home.filePath(u"games.sqlite"_s), true);
    // The longest the scoreboard says: how to join an IRC room, by card and by words.
    companion.setJoinHint(
        JoinHint::forRoom({u"irc.example.net:6697"_s, u"#pigs"_s, u"Hoster"_s, true, false, QString()}, true));
    QTRY_VERIFY(companion.window() && companion.window()->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(companion.window()));

    const QRect area = program.window()->screen()->availableGeometry();
    QList<QWidget *> windows{program.window()};
    for (const std::unique_ptr<QWidget> &other : program.companions())
        windows.append(other.get());
    QCOMPARE(windows.size(), 3);
    for (const QWidget *w : std::as_const(windows)) {
        QVERIFY2(area.contains(w->frameGeometry()),
                 qPrintable(u"%1 at %2,%3 %4x%5 is outside %6x%7"_s.arg(w->objectName())
                                .arg(w->frameGeometry().x())
                                .arg(w->frameGeometry().y())
                                .arg(w->frameGeometry().width())
                                .arg(w->frameGeometry().height())
                                .arg(area.width())
                                .arg(area.height())));
    }
    // None stands over the console where the screen has room beside it.
    for (const QWidget *w : std::as_const(windows).mid(1)) {
        if (area.width() >= windows[0]->frameGeometry().width() + w->frameGeometry().width() + 12)
            QVERIFY2(!w->frameGeometry().intersects(windows[0]->frameGeometry()), qPrintable(w->objectName()));
    }
    // Where the screen has room for all, none stands over another.
    const int side = windows[0]->frameGeometry().width() + windows[1]->frameGeometry().width()
        + windows[2]->frameGeometry().width() + 24;
    if (area.width() >= side) {
        for (int i = 0; i < windows.size(); ++i) {
            for (int j = i + 1; j < windows.size(); ++j)
                QVERIFY(!windows[i]->frameGeometry().intersects(windows[j]->frameGeometry()));
        }
    }

    // A full game of twelve, one of them a long nick, the current one
    // prompted a while ago, told to the scoreboard alone: its standings
    // follow the reports, not the console's empty roster.
    model.setRoster(nullptr);
    GameScript game(model);
    QVERIFY(game.run(u"regs Ann Bo Cy Di Ed Flo Gus Hal Ivy Jo Kim Hogtumbler_W; close; odds normal; "
                     u"roll 100 3 3; pass"_s));
    QCOMPARE(model.standings().size(), 12);
    auto *standings = companion.window()->findChild<QTableView *>(u"standings"_s);
    QVERIFY(standings);
    QCoreApplication::processEvents();
    QCOMPARE(standings->model()->rowCount(), 12);
    const QString cut = wholeTable(*standings);
    QVERIFY2(cut.isEmpty(), qPrintable(cut));

    // History, Statistics and the dice table show every column.
    for (int tab : {ScoreboardWindow::kHistoryTab, ScoreboardWindow::kStatisticsTab, ScoreboardWindow::kFairDiceTab}) {
        companion.window()->tabs()->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        for (QTableWidget *table : companion.window()->tabs()->currentWidget()->findChildren<QTableWidget *>()) {
            QVERIFY(!table->horizontalScrollBar()->isVisible());
            const QHeaderView *header = table->horizontalHeader();
            QVERIFY2(header->length() <= table->viewport()->width() + 1, qPrintable(table->objectName()));
            for (int c = 0; c < header->count(); ++c) {
                const int label = header->fontMetrics().horizontalAdvance(table->horizontalHeaderItem(c)->text());
                QVERIFY2(header->sectionSize(c) >= label,
                         qPrintable(table->objectName() + u" column "_s + QString::number(c)));
            }
        }
    }
    // Their tabs did not widen the window past the screen.
    const QRect board = companion.window()->frameGeometry();
    QVERIFY2(area.contains(board),
             qPrintable(u"the scoreboard is now %1x%2 at %3,%4"_s.arg(board.width())
                            .arg(board.height())
                            .arg(board.x())
                            .arg(board.y())));
}

int main(int argc, char **argv)
{
    // The offscreen platform with a screen of the size asked for.
    QTemporaryDir dir;
    const QSize size = screenSize();
    const QString config = dir.filePath(u"screen.json"_s);
    QFile file(config);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly))
        return 1;
    file.write(u"{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2, "
               u"\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}"_s.arg(size.width())
                   .arg(size.height())
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", (u"offscreen:configfile="_s + config).toLocal8Bit());
    QApplication app(argc, argv);
    TestWindowPlacement test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowplacement.moc"
