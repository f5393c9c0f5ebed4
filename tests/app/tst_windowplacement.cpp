// Every window the program opens, on screens of the sizes hosts have: inside
// the available area, beside the console where there is room, clear of each
// other where the screen holds them all, and the standings of a full game
// whole. The screen's size comes from HOG_TEST_SCREEN ("800x600"), 1024x768
// when it is not set.
#include "app/backends.h"
#include "app/chatcompanion.h"
#include "app/hostprogram.h"
#include "app/scoreboardcompanion.h"
#include "connect/joinhint.h"

#include "chatwindow/chatwindow.h"
#include "console/consolewindow.h"
#include "gamescript.h"
#include "room/roomwindow.h"
#include "room/simulatedroom.h"
#include "scoreboard/builtincharts.h"
#include "scoreboard/scoreboardmodel.h"
#include "support/scratchhome.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCommandLineParser>
#include <QFile>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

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

// The texts the chart draws, where they show: inside the view and inside
// every item above them that clips what it holds.
QList<std::pair<QString, QRectF>> shownTexts(const QChartView &view)
{
    const QRectF shown = view.mapToScene(view.viewport()->rect()).boundingRect();
    QList<std::pair<QString, QRectF>> texts;
    for (const QGraphicsItem *item : view.scene()->items()) {
        QString text;
        if (const auto *rich = qgraphicsitem_cast<const QGraphicsTextItem *>(item))
            text = rich->toPlainText();
        else if (const auto *simple = qgraphicsitem_cast<const QGraphicsSimpleTextItem *>(item))
            text = simple->text();
        if (text.isEmpty() || !item->isVisible())
            continue;
        const QRectF at = item->sceneBoundingRect();
        bool whole = shown.contains(at);
        for (const QGraphicsItem *above = item->parentItem(); whole && above; above = above->parentItem()) {
            if (above->flags() & QGraphicsItem::ItemClipsChildrenToShape)
                whole = above->sceneBoundingRect().contains(at);
        }
        if (whole)
            texts.append({text, at});
    }
    return texts;
}

// What of the course chart is not drawn whole on the screen: the turns'
// axis title in its place under the plot, and each entry of the legend
// beside the plot, none over another; empty when all is.
QString chartCut(const CourseView &chart, const QStringList &entries)
{
    const auto *view = chart.findChild<QChartView *>();
    if (!view)
        return u"no chart"_s;
    const QRectF plot = view->chart()->plotArea();
    const QList<std::pair<QString, QRectF>> texts = shownTexts(*view);
    const auto at = [&texts](const QString &what) {
        for (const auto &[text, rect] : texts) {
            if (text == what)
                return rect;
        }
        return QRectF();
    };
    const QRectF turn = at(u"Turn"_s);
    if (!turn.isValid() || turn.top() < plot.bottom())
        return u"the axis title \"Turn\" is not drawn whole under the plot (chart %1 px tall)"_s.arg(chart.height());
    QStringList missing;
    QList<QRectF> drawn;
    for (const QString &entry : entries) {
        const QRectF rect = at(entry);
        if (!rect.isValid() || rect.intersects(plot)
            || std::any_of(drawn.cbegin(), drawn.cend(), [&rect](const QRectF &r) { return r.intersects(rect); }))
            missing.append(entry);
        drawn.append(rect);
    }
    if (!missing.isEmpty())
        return u"the legend does not show %1 whole (chart %2x%3)"_s.arg(missing.join(u", "_s))
            .arg(chart.width())
            .arg(chart.height());
    return {};
}

// The program's start as make run makes it: the simulated room beside the
// console, the scoreboard beyond, saying the longest it says (how to join an
// IRC room, by card and by words).
struct Started
{
    explicit Started(const QString &gamesFile)
    {
        QCommandLineParser parser;
        HostProgram::addOptions(parser);
        Backends::addOptions(parser);
        if (!parser.parse({u"hogtumble"_s, u"--seed"_s, u"7"_s})) {
            why = parser.errorText();
            return;
        }
        backend = Backends::makeBackend(parser);
        if (!backend.link) {
            why = backend.error;
            return;
        }
        program = std::make_unique<HostProgram>(*backend.link);
        if (!program->start(&why))
            return;
        program->openBeside(backend.companion);
        companion = std::make_unique<ScoreboardCompanion>(*program, model, gamesFile, true);
        companion->setJoinHint(
            JoinHint::forRoom({u"irc.example.net:6697"_s, u"#pigs"_s, u"Hoster"_s, true, false, QString()}, true));
        if (!QTest::qWaitFor([this] { return companion->window() && companion->window()->isVisible(); })
            || !QTest::qWaitForWindowExposed(companion->window()))
            why = u"the scoreboard did not show"_s;
    }
    bool ok() const { return companion && why.isEmpty(); }

    Backends::Choice backend;
    std::unique_ptr<HostProgram> program;
    ScoreboardModel model;
    std::unique_ptr<ScoreboardCompanion> companion;
    QString why;
};

QString where(const QWidget &w)
{
    const QRect f = w.frameGeometry();
    const QString name = w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className()) : w.objectName();
    return u"%1 at %2,%3 %4x%5"_s.arg(name).arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height());
}

// The smallest a window may be, frame included.
QSize leastFrame(const QWidget &w)
{
    const QSize inner = w.minimumSizeHint().expandedTo(w.minimumSize());
    return inner + (w.frameGeometry().size() - w.size());
}

// Whether the screen holds every window beside the console at its least
// size, clear of the others with the gap between: all side by side right of
// the console, or stacked in the column right of it.
bool allFit(const QRect &area, const QList<QWidget *> &windows)
{
    const QRect console = windows.front()->frameGeometry();
    int widths = console.right() + 1, widest = 0, tallest = 0, heights = -12;
    for (const QWidget *w : windows.mid(1)) {
        const QSize least = leastFrame(*w);
        widths += 12 + least.width();
        widest = std::max(widest, least.width());
        tallest = std::max(tallest, least.height());
        heights += 12 + least.height();
    }
    const bool sideBySide = widths <= area.right() + 1 && console.top() + tallest <= area.bottom() + 1;
    const bool stacked = console.right() + 1 + 12 + widest <= area.right() + 1 && heights <= area.height();
    return sideBySide || stacked;
}

// Every window inside the available area and no smaller than it needs;
// where they all fit, none over another.
QString fitted(const QRect &area, const QList<QWidget *> &windows)
{
    for (const QWidget *w : windows) {
        if (!area.contains(w->frameGeometry()))
            return where(*w) + u" is outside %1x%2"_s.arg(area.width()).arg(area.height());
        const QSize least = leastFrame(*w);
        if (w->frameGeometry().width() < least.width() || w->frameGeometry().height() < least.height())
            return where(*w) + u" is smaller than its least %1x%2"_s.arg(least.width()).arg(least.height());
    }
    if (!allFit(area, windows))
        return {};
    for (int i = 0; i < windows.size(); ++i) {
        for (int j = i + 1; j < windows.size(); ++j) {
            if (windows[i]->frameGeometry().intersects(windows[j]->frameGeometry()))
                return where(*windows[i]) + u" and "_s + where(*windows[j]) + u" overlap"_s;
        }
    }
    return {};
}

// The size a window beside the console opens at, before anything places it.
QSize openingSize(const QWidget &w, ScoreboardModel &model)
{
    if (qobject_cast<const RoomWindow *>(&w)) {
        SimulatedRoom room;
        return RoomWindow(room).size();
    }
    if (qobject_cast<const ChatWindow *>(&w))
        return ChatWindow({}, u"#pigs"_s, {}).size();
    if (qobject_cast<const ScoreboardWindow *>(&w))
        return ScoreboardWindow(model, QString()).size();
    return {};
}

} // namespace

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyWindowInsideTheScreen_data();
    void everyWindowInsideTheScreen();
    void standingsWholeAndTheChartTakesTheRest_data();
    void standingsWholeAndTheChartTakesTheRest();

private:
    ScratchHome m_home;
};

void TestWindowPlacement::initTestCase()
{
    QVERIFY(m_home.isValid());
    ChartKit::setLoader(builtInChartsLoader());
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), screenSize());
}

void TestWindowPlacement::everyWindowInsideTheScreen_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("chat");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("centred");
    // Where the window system puts the console: at the top left with no
    // window manager, in the middle of the screen as many window managers
    // put a new window.
    for (const bool centred : {false, true}) {
        const char *console = centred ? ", console centred" : "";
        // The program's start as make run makes it: the simulated room
        // beside the console, the scoreboard beyond.
        QTest::addRow("simulated room%s", console) << QStringList{u"--seed"_s, u"7"_s} << false << 3 << centred;
        // On IRC the room's chat window opens where the simulated room would.
        QTest::addRow("chat%s", console) << QStringList{u"--backend"_s, u"none"_s} << true << 3 << centred;
        QTest::addRow("scoreboard alone%s", console) << QStringList{u"--backend"_s, u"none"_s} << false << 2 << centred;
    }
}

void TestWindowPlacement::everyWindowInsideTheScreen()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, chat);
    QFETCH(int, count);
    QFETCH(bool, centred);
    QCommandLineParser parser;
    HostProgram::addOptions(parser);
    Backends::addOptions(parser);
    QVERIFY(parser.parse(QStringList{u"hogtumble"_s} + arguments));
    Backends::Choice backend = Backends::makeBackend(parser);
    QVERIFY2(backend.link, qPrintable(backend.error));
    HostProgram program(*backend.link);
    QString why;
    QVERIFY2(program.start(&why), qPrintable(why));
    if (centred) {
        // Moved there before its first paint, as the window manager does: it
        // centres the frame it adds, and the window stands a pixel or two
        // off the middle.
        const QRect screen = program.window()->screen()->availableGeometry();
        program.window()->move(screen.center()
                               - QPoint(program.window()->width() / 2 + 2, program.window()->height() / 2));
    }
    if (backend.companion)
        program.openBeside(backend.companion);
    ChatCompanion chatCompanion(true);
    if (chat)
        chatCompanion.open(program, u"#pigs"_s, {}, nullptr);
    ScoreboardModel model;
    ScoreboardCompanion companion(program, model,
                                  m_home.filePath(QString::fromLatin1(QTest::currentDataTag()) + u".sqlite"_s), true);
    // The longest the scoreboard says: how to join an IRC room, by card and by words.
    companion.setJoinHint(
        JoinHint::forRoom({u"irc.example.net:6697"_s, u"#pigs"_s, u"Hoster"_s, true, false, QString()}, true));
    QTRY_VERIFY(companion.window() && companion.window()->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(companion.window()));

    const QRect area = program.window()->screen()->availableGeometry();
    const QRect console = program.window()->frameGeometry();
    QList<QWidget *> windows{program.window()};
    for (const std::unique_ptr<QWidget> &other : program.companions())
        windows.append(other.get());
    QCOMPARE(windows.size(), count);
    const QString placed = fitted(area, windows);
    QVERIFY2(placed.isEmpty(), qPrintable(placed));
    // The first the host looks at stands right of the console, at its top
    // (or higher, for more room, where the console stands lower), where the
    // screen has room for it there.
    if (console.right() + 1 + 12 + leastFrame(*windows[1]).width() <= area.right() + 1) {
        QCOMPARE(windows[1]->frameGeometry().left(), console.right() + 1 + 12);
        QVERIFY2(windows[1]->frameGeometry().top() <= console.top(), qPrintable(where(*windows[1])));
    }
    // None stands over the console where the screen has room beside it, on
    // the side that has the more.
    const int besideConsole = std::max(area.right() - console.right(), console.left() - area.left()) - 12;
    for (const QWidget *w : std::as_const(windows).mid(1)) {
        if (besideConsole >= w->frameGeometry().width())
            QVERIFY2(!w->frameGeometry().intersects(console), qPrintable(where(*w)));
    }
    // Where the screen holds every window as it opens beside the centred
    // console, the first right of it and the others left of it, each opens
    // whole and none stands over another or over the console.
    if (centred) {
        const int right = area.right() - console.right() - 12, left = console.left() - area.left() - 12;
        bool holdsAll = true;
        for (int i = 1; i < windows.size(); ++i) {
            const QSize opening = openingSize(*windows[i], model);
            holdsAll = holdsAll && opening.width() <= (i == 1 ? right : left)
                && console.top() + opening.height() <= area.bottom() + 1;
        }
        // Where the screen holds the windows beside the console clear of
        // each other, though one must cover part of the console, none
        // covers another.
        int across = -12;
        for (const QWidget *w : std::as_const(windows).mid(1))
            across += w->frameGeometry().width() + 12;
        if (across <= area.width()) {
            for (int i = 1; i < windows.size(); ++i) {
                for (int j = 1; j < i; ++j)
                    QVERIFY2(!windows[i]->frameGeometry().intersects(windows[j]->frameGeometry()),
                             qPrintable(where(*windows[i]) + u" over "_s + where(*windows[j])));
            }
        }
        if (holdsAll) {
            for (int i = 1; i < windows.size(); ++i) {
                QCOMPARE(windows[i]->size(), openingSize(*windows[i], model));
                QVERIFY2(!windows[i]->frameGeometry().intersects(console), qPrintable(where(*windows[i])));
                for (int j = 1; j < i; ++j)
                    QVERIFY(!windows[i]->frameGeometry().intersects(windows[j]->frameGeometry()));
            }
        }
    }
    // Where the screen has room for all right of the console at the left,
    // none stands over another.
    int side = -12;
    for (const QWidget *w : std::as_const(windows))
        side += w->frameGeometry().width() + 12;
    if (!centred && area.width() >= side) {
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
    // Nor did it grow over the windows beside it, where they all fit.
    const QString grown = fitted(area, windows);
    QVERIFY2(grown.isEmpty(), qPrintable(grown));
    // A size the host gives it is the host's: past the screen's bottom it
    // stays where it stands, and the others keep theirs.
    const QPoint at = companion.window()->pos();
    const auto othersNow = [&windows, &companion] {
        QList<QRect> frames;
        for (const QWidget *w : std::as_const(windows)) {
            if (w != companion.window())
                frames.append(w->frameGeometry());
        }
        return frames;
    };
    const QList<QRect> before = othersNow();
    companion.window()->resize(companion.window()->width(), area.height() + 100);
    QCoreApplication::processEvents();
    QCOMPARE(companion.window()->pos(), at);
    QCOMPARE(othersNow(), before);
}

void TestWindowPlacement::standingsWholeAndTheChartTakesTheRest_data()
{
    QTest::addColumn<QString>("players");
    QTest::addColumn<bool>("won");

    const QString four = u"Truffle Hamlet Wilbur Bacon"_s;
    const QString twelve = u"Ann Bo Cy Di Ed Flo Gus Hal Ivy Jo Kim Hogtumbler_W"_s;
    QTest::newRow("4 players") << four << false;
    QTest::newRow("4 players, won") << four << true;
    QTest::newRow("12 players") << twelve << false;
    QTest::newRow("12 players, won") << twelve << true;
}

// At the size the program opens it: every row and column of the standings,
// and the chart in what they leave, tall enough for its axis title and
// every entry of its legend, with the winner's banner on show or not.
void TestWindowPlacement::standingsWholeAndTheChartTakesTheRest()
{
    QFETCH(QString, players);
    QFETCH(bool, won);
    Started started(m_home.filePath(u"games.sqlite"_s));
    QVERIFY2(started.ok(), qPrintable(started.why));
    ScoreboardWindow &window = *started.companion->window();
    started.model.setRoster(nullptr);
    GameScript game(started.model);
    // The second player's bank reaches the alert, or stays short of it.
    QVERIFY(game.run(u"regs "_s + players + u"; close; odds normal; roll 20 3 3; pass; roll "_s
                     + (won ? u"100"_s : u"50"_s) + u" 3 3; pass"_s));
    const qsizetype count = players.split(u' ').size();
    QCOMPARE(started.model.standings().size(), count);
    auto *banner = window.findChild<QLabel *>(u"winnerBanner"_s);
    QVERIFY(banner);
    QCOMPARE(banner->isVisible(), won);
    auto *standings = window.findChild<QTableView *>(u"standings"_s);
    QVERIFY(standings);
    QVERIFY(window.courseChart());
    const QStringList entries = players.split(u' ') << u"Alert 100"_s;
    QTRY_COMPARE(chartCut(*window.courseChart(), entries), QString());
    QCOMPARE(standings->model()->rowCount(), count);
    const QString cut = wholeTable(*standings);
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
    // No empty rows kept from the chart.
    QVERIFY2(standings->viewport()->height() < (count + 1) * standings->rowHeight(0),
             qPrintable(QString::number(standings->viewport()->height())));
    QVERIFY(window.screen()->availableGeometry().contains(window.frameGeometry()));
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
