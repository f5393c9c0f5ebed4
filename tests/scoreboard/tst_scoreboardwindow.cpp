// The scoreboard window on the model, offscreen: what the Game tab shows and
// exports, the New game button, and the tabs that read the games file when
// first shown.
#include "fakenighttable.h"
#include "fakenighttime.h"
#include "gamescript.h"
#include "scoreboard/builtincharts.h"
#include "scoreboard/fairdicepanel.h"
#include "scoreboard/scoreboardwindow.h"
#include "scoreboard/seatstyle.h"
#include "store/sqlitejournal.h"
#include "support/scratchhome.h"
#include "tabletext.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFile>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// Hands every report to the scoreboard and to a journal, as the console
// will: a game begins at the first REGS, each action commits and ends.
class Both : public GameListener
{
public:
    Both(GameListener &a, GameJournal &journal)
        : m_a(a)
        , m_journal(journal)
    {}
    void actionCommitted(const GameState &after, const JournalEvent &event) override
    {
        m_journal.commitOutcome(after, event);
        m_journal.endAction();
        m_a.actionCommitted(after, event);
    }
    void viewChanged(const GameState &after) override { m_a.viewChanged(after); }
    void gameBegun(const GameState &start) override
    {
        m_journal.beginGame(start);
        m_a.gameBegun(start);
    }
    void gameEnded(const QString &winner) override
    {
        m_journal.endGame(m_journal.gameId());
        m_a.gameEnded(winner);
    }

private:
    GameListener &m_a;
    GameJournal &m_journal;
};

const QString kGame = u"alert 30; regs Ann Cy Bo; close; odds normal; roll 10 2 2; pass; pigout 0 5;"
                      " roll 5 0 0; roll 7 1 0; pass; roll 25 3 3; pass; roll 6 0 0; pass"_s;

QList<qint64> drawnTotals(const CourseView *chart, const QString &player)
{
    QList<qint64> out;
    // No chart before the first turn has ended.
    if (!chart)
        return out;
    const std::optional<QList<QPointF>> line = chart->line(player);
    if (!line)
        return {QList<qint64>{-1}};
    const QList<QPointF> &points = *line;
    for (qsizetype i = 1; i < points.size(); ++i) {
        if (points[i].x() != double(i))
            return {QList<qint64>{-2}};
        out.append(qint64(points[i].y()));
    }
    return out;
}

// Two lines a host can tell apart: another colour or another dash.
bool lookAlike(const QPen &a, const QPen &b)
{
    return a.color() == b.color() && a.style() == b.style() && a.dashPattern() == b.dashPattern();
}

// "player,turn,total" rows back into totals by player.
QHash<QString, QList<qint64>> readCsv(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    QHash<QString, QList<qint64>> totals;
    const QList<QByteArray> lines = file.readAll().split('\n');
    *ok = *ok && lines.value(0) == "player,turn,total\r";
    for (const QByteArray &line : lines.mid(1)) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> f = line.chopped(1).split(',');
        *ok = *ok && f.size() == 3 && line.endsWith('\r');
        if (f.value(1) != "0")
            totals[QString::fromUtf8(f.value(0))].append(f.value(2).toLongLong());
    }
    return totals;
}

// A scoreboard on show, and a game to tell it.
struct ShownBoard
{
    explicit ShownBoard(const QString &gamesFile, QSize size = {})
        : window(model, gamesFile)
        , game(model)
    {
        if (size.isValid())
            window.resize(size);
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window);
    }
    ScoreboardModel model;
    ScoreboardWindow window;
    GameScript game;
    bool exposed = false;
};

// A scoreboard on show whose game a games file keeps, as the console keeps
// it: what a later run reads back.
struct KeptBoard
{
    explicit KeptBoard(const QString &path)
        : window(model, path)
    {
        opened = journal.open(path);
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window);
    }
    SqliteJournal journal;
    ScoreboardModel model;
    ScoreboardWindow window;
    Both both{model, journal};
    bool opened = false;
    bool exposed = false;
};

// A game in play on a table of its own, with a turn clock of 30 s on time
// the test moves; the first marker stands.
struct ClockedNight
{
    explicit ClockedNight(const QStringList &players)
        : night(table, time.nightTime(), settings())
    {
        table.players = players;
        table.night = &night;
        night.actionEnded();
    }
    static GameNight::Settings settings()
    {
        GameNight::Settings s;
        s.skipAfterMs = 30000;
        return s;
    }
    FakeTime time;
    FakeTable table;
    GameNight night;
};

} // namespace

class TestScoreboardWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ChartKit::setLoader(builtInChartsLoader()); }
    void init();
    void onlyTheGameTabAtStart();
    void standingsCurrentPlayerAndWinner();
    void chartAndExportsHoldTheTotals();
    void exportedChartFillsThePicture_data();
    void exportedChartFillsThePicture();
    void newGameButton();
    void chartAxesHoldTheLeader();
    void firstTurnDrawsTheAxes();
    void axisLabelsReadWhole_data();
    void screenShowsTheLinesAsDrawn_data();
    void screenShowsTheLinesAsDrawn();
    void standingsColumnsGrowForWhatTheyShow_data();
    void standingsColumnsGrowForWhatTheyShow();
    void axisLabelsReadWhole();
    void keptCourseReadsAsPlayed();
    void keptCourseKeepsTheSeats_data();
    void keptCourseKeepsTheSeats();
    void seatStylesDiffer_data();
    void seatStylesDiffer();
    void everySeatKeepsALineOfItsOwn();
    void historyStatisticsAndDiceFromTheFile();
    void historyShowsAPastGameWhole_data();
    void historyShowsAPastGameWhole();
    void allGamesCountEachGameOnce();
    void theGameNightsControlsAndMarks();
    void theNightHoldsWhileNewGameIsAsked();

private:
    ScratchHome m_dir;
};

void TestScoreboardWindow::init()
{
    QVERIFY(m_dir.isValid());
}

void TestScoreboardWindow::onlyTheGameTabAtStart()
{
    ScoreboardModel model;
    ScoreboardWindow window(model, m_dir.filePath(u"none.sqlite"_s));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (int tab : {ScoreboardWindow::kHistoryTab, ScoreboardWindow::kStatisticsTab, ScoreboardWindow::kFairDiceTab})
        QVERIFY(!window.isTabLoaded(tab));
    QVERIFY(!window.courseChart());
    // Reading the file did not make one either.
    QVERIFY(!QFile::exists(m_dir.filePath(u"none.sqlite"_s)));
    window.tabs()->setCurrentIndex(ScoreboardWindow::kHistoryTab);
    QVERIFY(window.isTabLoaded(ScoreboardWindow::kHistoryTab));
    QCOMPARE(window.findChild<QLabel *>(u"historyMessage"_s)->text(), u"No games yet."_s);
    QVERIFY(!QFile::exists(m_dir.filePath(u"none.sqlite"_s)));
}

void TestScoreboardWindow::standingsCurrentPlayerAndWinner()
{
    QDateTime now(QDate(2026, 12, 24), QTime(21, 0), QTimeZone::utc());
    ScoreboardModel model([&now] { return now; });
    ScoreboardWindow window(model, m_dir.filePath(u"games.sqlite"_s));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GameScript game(model);
    QVERIFY(game.run(u"regs Ann Cy Bo; close; odds normal; roll 10 2 2; pass; roll 8 0 0"_s));
    now = now.addSecs(42);
    model.memberLeft(u"Cy"_s);
    model.memberAccount(u"Cy"_s, u"cyacct"_s);
    auto *table = window.findChild<QTableView *>(u"standings"_s);
    QCOMPARE(table->model()->rowCount(), 3);
    QCOMPARE(cellText(table, 0, 1), u"Ann"_s);
    QCOMPARE(cellText(table, 2, 1), u"Cy (cyacct)"_s);
    QCOMPARE(cellText(table, 0, 2), u"10"_s);
    QCOMPARE(cellText(table, 1, 1), u"▶ Bo"_s);
    QCOMPARE(cellText(table, 1, 6), u"to play, roll 8, prompted 42 s ago"_s);
    QVERIFY(table->model()->index(1, 1).data(Qt::FontRole).value<QFont>().bold());
    QCOMPARE(cellText(table, 2, 6), u"left the room — skip or remove?"_s);
    auto *status = window.findChild<QLabel *>(u"statusLine"_s);
    QVERIFY(status->text().contains(u"Bo to play, roll 8, prompted 42 s ago"_s));
    // The time runs on with nothing played.
    now = now.addSecs(30);
    QTRY_VERIFY_WITH_TIMEOUT(status->text().contains(u"prompted 1 min 12 s ago"_s), 5000);
    QCOMPARE(cellText(table, 1, 6), u"to play, roll 8, prompted 1 min 12 s ago"_s);

    auto *banner = window.findChild<QLabel *>(u"winnerBanner"_s);
    QVERIFY(!banner->isVisible());
    QVERIFY(game.run(u"alert 15; pass; roll 30 1 1; pass"_s));
    QVERIFY(banner->isVisible());
    QCOMPARE(banner->text(), u"Winner: Cy — first to 15 points"_s);
}

void TestScoreboardWindow::theGameNightsControlsAndMarks()
{
    const QDateTime now(QDate(2026, 12, 24), QTime(21, 0), QTimeZone::utc());
    ScoreboardModel model([&now] { return now; });
    ScoreboardWindow window(model, m_dir.filePath(u"games.sqlite"_s));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GameScript game(model);
    QVERIFY(game.run(u"regs Ann Cy Bo; close; odds normal; roll 10 2 2; pass"_s));
    auto *handsFree = window.findChild<QCheckBox *>(u"handsFree"_s);
    auto *goOn = window.findChild<QPushButton *>(u"goOn"_s);
    QVERIFY(handsFree && goOn);
    QVERIFY(!handsFree->isVisible());
    QVERIFY(!goOn->isVisible());

    ClockedNight clocked({u"Ann"_s, u"Bo"_s, u"Cy"_s});
    FakeTime &time = clocked.time;
    FakeTable &table = clocked.table;
    GameNight &night = clocked.night;
    window.setGameNight(&night);
    QVERIFY(handsFree->isVisible());
    QVERIFY(!handsFree->isChecked());

    auto *standings = window.findChild<QTableView *>(u"standings"_s);
    const auto noteOf = [standings](const QString &name) {
        for (int r = 0; r < standings->model()->rowCount(); ++r) {
            if (cellText(standings, r, 1).endsWith(name))
                return cellText(standings, r, 6);
        }
        return u"(not listed)"_s;
    };
    // What the clock leaves, rounded up to the second, beside the turn.
    time.advance(12500);
    window.hide();
    window.show();
    QCOMPARE(noteOf(u"Bo"_s), u"to play, roll 0, prompted 0 s ago; 18 s left"_s);

    handsFree->click();
    QVERIFY(night.handsFree());

    // The clock skips Ann, Bo, Cy and Ann again.
    time.advance(17500 + 3 * 30000);
    QCOMPARE(table.said, (QStringList{u"skip Ann"_s, u"skip Bo"_s, u"skip Cy"_s, u"skip Ann"_s}));
    QCOMPARE(noteOf(u"Ann"_s), u"skipped twice — remove?"_s);
    QCOMPARE(noteOf(u"Cy"_s), QString());

    // Hands-free play waits after the alert until the host goes on.
    table.alert = true;
    table.press();
    QVERIFY(goOn->isVisible());
    goOn->click();
    QVERIFY(!night.isHalted());
    QVERIFY(!goOn->isVisible());
}

// Hands-free, the game played on under the question whether to end it: a
// skip (or a step, a win) came while the host read it.
void TestScoreboardWindow::theNightHoldsWhileNewGameIsAsked()
{
    ScoreboardModel model;
    ScoreboardWindow window(model, m_dir.filePath(u"games.sqlite"_s));
    window.show();
    GameScript game(model);
    QVERIFY(game.run(u"regs Ann Bo; close; odds normal"_s));
    ClockedNight clocked({u"Ann"_s, u"Bo"_s});
    FakeTime &time = clocked.time;
    FakeTable &table = clocked.table;
    window.setGameNight(&clocked.night);
    QStringList saidWhileAsked;
    bool answer = false;
    window.setConfirmer([&](const QString &) {
        time.advance(60000);
        saidWhileAsked = table.said;
        return answer;
    });
    QSignalSpy newGame(&window, &ScoreboardWindow::newGameRequested);
    connect(&window, &ScoreboardWindow::newGameRequested, &window, [&] { saidWhileAsked = table.said; });
    auto *button = window.findChild<QPushButton *>(u"newGame"_s);
    // No: the skip that fell due comes with the answer.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(saidWhileAsked, QStringList());
    QCOMPARE(table.said, QStringList{u"skip Ann"_s});
    // Yes: nothing comes before the new game.
    answer = true;
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(newGame.count(), 1);
    QCOMPARE(saidWhileAsked, QStringList{u"skip Ann"_s});
}

void TestScoreboardWindow::chartAndExportsHoldTheTotals()
{
    ScoreboardModel model;
    ScoreboardWindow window(model, m_dir.filePath(u"games.sqlite"_s));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GameScript game(model);
    QVERIFY(game.run(u"alert 30; regs Ann Cy Bo; close; odds normal"_s));
    QVERIFY(!window.courseChart());
    const auto totals = [&game] { return game.totalsAfterTurns(); };
    // Bank by bank, the lines hold exactly the totals so far.
    for (const QString &step : kGame.split(u';').mid(4)) {
        QVERIFY(game.step(step.trimmed()));
        for (const QString &name : {u"Ann"_s, u"Bo"_s, u"Cy"_s})
            QCOMPARE(drawnTotals(window.courseChart(), name), totals().value(name));
    }
    QVERIFY(totals().value(u"Ann"_s).size() >= 2);
    const QList<QPointF> rule = window.courseChart()->alertRule();
    QCOMPARE(rule.size(), 2);
    QCOMPARE(rule.at(0).y(), 30.0);
    QCOMPARE(rule.at(1).y(), 30.0);

    // The CSV button, as the host clicks it.
    const QString csv = m_dir.filePath(u"course.csv"_s);
    window.setFileChooser([&csv](const QString &, const QString &suggested, const QString &) {
        return suggested.endsWith(u".csv"_s) ? csv : QString();
    });
    QTest::mouseClick(window.findChild<QPushButton *>(u"exportCsv"_s), Qt::LeftButton);
    bool ok = false;
    QCOMPARE(readCsv(csv, &ok), totals());
    QVERIFY(ok);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), model.course().csv());

    const QString png = m_dir.filePath(u"course.png"_s);
    window.setFileChooser([&png](const QString &, const QString &, const QString &) { return png; });
    QTest::mouseClick(window.findChild<QPushButton *>(u"exportPng"_s), Qt::LeftButton);
    const QImage image(png);
    QVERIFY(!image.isNull());
    QVERIFY(image.width() >= 360 && image.height() >= 240);
    // A place that cannot be written says so.
    QVERIFY(!window.exportCsv(m_dir.filePath(u"no/such/folder/x.csv"_s)));
}

void TestScoreboardWindow::exportedChartFillsThePicture_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("picture");
    // As the program opens it beside the console on a screen of 1024 × 768,
    // where the chart is too small for a picture of its own.
    QTest::newRow("small window") << QSize(717, 566) << QSize(800, 500);
    QTest::newRow("large window") << QSize(1200, 1000) << QSize();
}

// The picture holds the chart laid out for the picture's size: its title at
// the top, the turns' axis at the foot, the lines and the legend between,
// not the window's chart scaled into a corner of it.
void TestScoreboardWindow::exportedChartFillsThePicture()
{
    QFETCH(QSize, window);
    QFETCH(QSize, picture);
    ShownBoard board(m_dir.filePath(u"games.sqlite"_s), window);
    QVERIFY(board.exposed);
    QVERIFY(board.game.run(u"alert 100; regs ann Bo cy Dee eve Fay gus Hal ivy Jo kit Lu; close; odds normal"_s));
    for (int turn = 0; turn < 60; ++turn)
        QVERIFY(board.game.run(u"roll %1 0 0; pass"_s.arg(5 + turn % 7)));
    QCoreApplication::processEvents();
    const QSize shown = board.window.courseChart()->size();
    const QString path = m_dir.filePath(u"chart.png"_s);
    QVERIFY(board.window.exportPng(path));
    const QImage image(path);
    QCOMPARE(image.size(), picture.isValid() ? picture : shown);
    // The rows that hold anything but the background.
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 200) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
        }
    }
    QVERIFY2(first >= 0 && first < image.height() / 10, qPrintable(QString::number(first)));
    QVERIFY2(last > image.height() * 9 / 10, qPrintable(QString::number(last)));
    // The window's chart is as it was.
    QCoreApplication::processEvents();
    QCOMPARE(board.window.courseChart()->size(), shown);
}

// The lines on the screen are kept from one paint to the next, a bank adding
// its stroke alone: after many banks, some moving the axes or changing the
// pens, the screen shows what an export, which draws every line, shows.
void TestScoreboardWindow::screenShowsTheLinesAsDrawn_data()
{
    QTest::addColumn<QString>("players");
    QTest::addColumn<int>("turns");
    QTest::addColumn<int>("every"); // turns between two looks
    QTest::newRow("three players") << u"Ann Bo Cy"_s << 150 << 1;
    // Seats past the colours have dashed lines, whose dashes go on from one
    // turn's stroke to the next; past the dotted turns the lines are thin.
    QTest::newRow("dashed lines") << u"Ann Bo Cy Di Ed Flo Gus Hal Ivy Jo"_s << 450 << 5;
}

void TestScoreboardWindow::screenShowsTheLinesAsDrawn()
{
    QFETCH(QString, players);
    QFETCH(int, turns);
    QFETCH(int, every);
    ShownBoard board(m_dir.filePath(u"games.sqlite"_s), QSize(900, 720));
    QVERIFY(board.exposed);
    ScoreboardWindow &window = board.window;
    GameScript &game = board.game;
    QVERIFY(game.run(u"regs "_s + players + u"; close; odds normal"_s));
    auto *view = window.courseChart() ? window.courseChart()->findChild<QChartView *>() : nullptr;
    const auto differing = [&]() -> qint64 {
        view = window.courseChart()->findChild<QChartView *>();
        const QRect plot = view->chart()->plotArea().toAlignedRect().adjusted(2, 2, -2, -2);
        // As the screen shows it, and as an export draws it.
        const QImage shown = view->viewport()->grab().toImage().copy(plot);
        QImage drawn(view->viewport()->size(), QImage::Format_ARGB32);
        drawn.fill(Qt::white);
        QPainter painter(&drawn);
        window.courseChart()->paintChart(painter, QRectF(QPointF(0, 0), QSizeF(drawn.size())));
        painter.end();
        drawn = drawn.copy(plot);
        // The alert's dashed rule is Qt's own, drawn a little differently
        // on the screen and in an export: its rows are left out.
        const QList<QPointF> rule = window.courseChart()->alertRule();
        const double ruleY = rule.isEmpty() ? -100.0
                                            : view->chart()->plotArea().bottom()
                - rule.first().y() / window.courseChart()->axisEnds().y() * view->chart()->plotArea().height()
                - plot.top();
        // A pixel of one that the other shows within a pixel of it: a line
        // drawn in one stroke and the same line drawn a turn at a time are
        // smoothed a little differently, which a dark line shows.
        const auto near = [](const QImage &one, const QImage &other, int x, int y) {
            const int grey = qGray(one.pixel(x, y));
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (other.valid(x + dx, y + dy) && std::abs(grey - qGray(other.pixel(x + dx, y + dy))) <= 96)
                        return true;
                }
            }
            return false;
        };
        qint64 differ = 0;
        for (int y = 0; y < shown.height(); ++y) {
            if (std::abs(y - ruleY) < 3)
                continue;
            for (int x = 0; x < shown.width(); ++x) {
                if (std::abs(qGray(shown.pixel(x, y)) - qGray(drawn.pixel(x, y))) > 96)
                    differ += !near(shown, drawn, x, y) || !near(drawn, shown, x, y);
            }
        }
        return differ;
    };
    // Past the dotted turns, the totals' axis moving as they grow, the window
    // resized.
    for (int turn = 0; turn < turns; ++turn) {
        const int points = 5 + (turn * 7) % 23;
        QVERIFY(game.run(u"roll %1 0 0; pass"_s.arg(points)));
        // The host makes the window smaller, and the plot with it.
        if (turn == turns * 3 / 5)
            window.resize(800, 640);
        QCoreApplication::processEvents();
        // What a stroke put wrong stays on the screen until the next redraw.
        if (turn % every != 0 && turn + 1 < turns)
            continue;
        const qint64 pixels = differing();
        QVERIFY2(pixels < 5, qPrintable(u"turn %1: %2 pixels of the plot differ"_s.arg(turn).arg(pixels)));
    }
    QVERIFY(view);
}

// A name or a number longer than any before shows whole, whether it came
// with the roster or with a rename or a bank later.
void TestScoreboardWindow::standingsColumnsGrowForWhatTheyShow_data()
{
    QTest::addColumn<QSize>("size");
    // The Note column takes what the others leave, which a window as it
    // opens does not leave a nick far longer than any it was made for.
    QTest::addColumn<bool>("noteWhole");
    QTest::newRow("as it opens") << QSize() << false;
    QTest::newRow("on a large screen") << QSize(1400, 900) << true;
}

void TestScoreboardWindow::standingsColumnsGrowForWhatTheyShow()
{
    QFETCH(QSize, size);
    QFETCH(bool, noteWhole);
    ShownBoard board(m_dir.filePath(u"games.sqlite"_s), size);
    QVERIFY(board.exposed);
    GameScript &game = board.game;
    auto *table = board.window.findChild<QTableView *>(u"standings"_s);
    QVERIFY(table);
    const auto cut = [table, noteWhole]() -> QString {
        QCoreApplication::processEvents();
        for (int r = 0; r < table->model()->rowCount(); ++r) {
            for (int c = 0; c + (noteWhole ? 0 : 1) < table->model()->columnCount(); ++c) {
                const QModelIndex index = table->model()->index(r, c);
                QFont font = table->font();
                font.setBold(index.data(Qt::FontRole).value<QFont>().bold());
                const int needed = QFontMetrics(font).horizontalAdvance(index.data().toString());
                if (table->columnWidth(c) < needed)
                    return index.data().toString();
            }
        }
        return {};
    };
    // A second REGS brings players below the rows the first one showed.
    QVERIFY(game.run(u"regs Ann Bo"_s));
    QCOMPARE(cut(), QString());
    QVERIFY(game.run(u"regs Ann Bo Cy Porkchop_the_Second"_s));
    QCOMPARE(cut(), QString());
    QVERIFY(game.run(u"close; odds normal; roll 5 0 0; pass"_s));
    QCOMPARE(cut(), QString());
    GameState renamed = game.snapshot();
    renamed.players[2] = u"Cy_with_a_much_longer_nick_than_any"_s;
    board.model.viewChanged(renamed);
    QCOMPARE(cut(), QString());
    renamed.scores[1] = 123456789012;
    board.model.viewChanged(renamed);
    QCOMPARE(cut(), QString());
}

void TestScoreboardWindow::chartAxesHoldTheLeader()
{
    ScoreboardModel model;
    ScoreboardWindow window(model, m_dir.filePath(u"games.sqlite"_s));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GameScript game(model);
    // Ann leads with two turns; Bo is the last to end one, with less.
    QVERIFY(game.run(u"alert 30; regs Ann Bo; close; odds normal; roll 80 3 3; pass; skip; roll 10 0 0; pass; "
                     u"roll 5 0 0; pass"_s));
    QVERIFY(window.courseChart());
    const QPointF ends = window.courseChart()->axisEnds();
    QCOMPARE(ends.x(), 2.0);
    QCOMPARE(ends.y(), 100.0);
}

void TestScoreboardWindow::firstTurnDrawsTheAxes()
{
    ScoreboardModel model;
    ScoreboardWindow window(model, m_dir.filePath(u"games.sqlite"_s));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GameScript game(model);
    QVERIFY(game.run(u"regs Ann Bo; close; odds normal; roll 5 0 0; pass"_s));
    QVERIFY(window.courseChart());
    auto *view = window.courseChart()->findChild<QChartView *>();
    QVERIFY(view);
    QCoreApplication::processEvents();
    // Under the plot the turns' ticks and the axis' title are drawn: dark
    // text in the band below it.
    const QRectF plot = view->chart()->plotArea();
    const QImage shown = view->grab().toImage();
    int dark = 0;
    for (int y = int(plot.bottom()) + 3; y < std::min(shown.height(), int(plot.bottom()) + 45); ++y) {
        for (int x = int(plot.left()); x < int(plot.right()); ++x)
            dark += qGray(shown.pixel(x, y)) < 110;
    }
    QVERIFY2(dark > 20, qPrintable(QString::number(dark)));
}

void TestScoreboardWindow::axisLabelsReadWhole_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("game");

    // As the program opens it beside the console on a screen of 1024 × 768,
    // and as small as it may be made.
    const QString fourPlayers = u"alert 100; regs Truffle Hamlet Wilbur Bacon; close; odds normal; "_s;
    QTest::newRow("1024x768, first turn") << QSize(717, 566) << fourPlayers + u"roll 5 0 0; pass"_s;
    QTest::newRow("1024x768, past the alert")
        << QSize(717, 566) << fourPlayers + u"roll 60 3 3; roll 55 3 3; pass; roll 40 3 3; pass"_s;
    QTest::newRow("1024x768, a thousand points")
        << QSize(717, 566) << fourPlayers + u"roll 600 3 3; roll 650 3 3; pass"_s;
    QTest::newRow("smallest") << QSize(1, 1) << fourPlayers + u"roll 600 3 3; roll 650 3 3; pass"_s;
}

// The totals' axis says its numbers whole: none cut to an ellipsis.
void TestScoreboardWindow::axisLabelsReadWhole()
{
    QFETCH(QSize, size);
    QFETCH(QString, game);
    ShownBoard board(m_dir.filePath(u"games.sqlite"_s), size);
    QVERIFY(board.exposed);
    QVERIFY(board.game.run(game));
    const ScoreboardWindow &window = board.window;
    QVERIFY(window.courseChart());
    auto *view = window.courseChart()->findChild<QChartView *>();
    QVERIFY(view);
    QCoreApplication::processEvents();
    // The labels left of the plot, as the chart lays them out: the totals'
    // ticks (the axis' title stands apart, turned on its side).
    const QRectF plot = view->chart()->plotArea();
    QStringList labels;
    qint64 highest = -1;
    for (const QGraphicsItem *item : view->scene()->items()) {
        const auto *text = qgraphicsitem_cast<const QGraphicsTextItem *>(item);
        if (!text || !text->isVisible() || text->rotation() != 0.0)
            continue;
        const QRectF at = text->sceneBoundingRect();
        if (at.right() > plot.left() + 1 || at.center().y() < plot.top() - at.height()
            || at.center().y() > plot.bottom() + at.height())
            continue;
        labels.append(text->toPlainText());
        bool number = false;
        highest = std::max(highest, text->toPlainText().toLongLong(&number));
        QVERIFY2(number, qPrintable(labels.join(u", "_s)));
    }
    QVERIFY2(labels.size() >= 2 && labels.contains(u"0"_s), qPrintable(labels.join(u", "_s)));
    // Up the axis, not only its foot.
    QVERIFY2(highest * 2 >= qint64(window.courseChart()->axisEnds().y()), qPrintable(labels.join(u", "_s)));
}

void TestScoreboardWindow::keptCourseReadsAsPlayed()
{
    // What a resumed game's scoreboard starts from: the course read back
    // from the file, Pig Outs, best turns and totals as they were played.
    const QString path = m_dir.filePath(u"kept.sqlite"_s);
    SqliteJournal journal;
    QVERIFY2(journal.open(path), qPrintable(journal.lastError()));
    ScoreboardModel played;
    Both both(played, journal);
    GameScript game(both);
    QVERIFY(game.run(u"alert 1000; regs Ann Bo; close; odds normal; roll 30 3 3; pass; roll 5 0 0; pigout 0 5; "
                     u"roll 5 0 0; pass; pigout 5 0"_s));
    QString error;
    const std::optional<GameCourse> kept = GameRecords(path).course(journal.gameId(), &error);
    QVERIFY(kept);
    QCOMPARE(kept->players(), played.course().players());
    for (const QString &name : played.course().players()) {
        const GameCourse::Player *was = played.course().player(name);
        const GameCourse::Player *read = kept->player(name);
        QVERIFY(read);
        QCOMPARE(read->pigOuts, was->pigOuts);
        QCOMPARE(read->turns, was->turns);
        QCOMPARE(read->bestTurn, was->bestTurn);
        QCOMPARE(read->points, was->points);
    }
    QCOMPARE(kept->player(u"Bo"_s)->pigOuts, 2);
    QCOMPARE(kept->player(u"Ann"_s)->pigOuts, 0);
    QCOMPARE(kept->player(u"Ann"_s)->bestTurn, 30);
}

void TestScoreboardWindow::keptCourseKeepsTheSeats_data()
{
    QTest::addColumn<QString>("game");
    const QString start = u"alert 500; regs ann Bo cy Dee; close; odds normal; roll 5 0 0; pass; "_s;
    QTest::newRow("nobody removed") << start + u"roll 5 0 0; pass"_s;
    // The file sorts names by their bytes, capitals first; the roster
    // without regard to case.
    QTest::newRow("a small letter's seat taken by a capital") << start + u"remove ann; roll 5 0 0; pass"_s;
    QTest::newRow("the later removed sat before") << start + u"remove cy; remove Bo; roll 5 0 0; pass"_s;
    QTest::newRow("the last seat") << start + u"remove Dee; roll 5 0 0; pass"_s;
    QTest::newRow("everybody") << start + u"remove Bo; remove Dee; remove ann; remove cy"_s;
}

// The course read back holds the players in the seats they played from, as
// the game's own course does: the first of a resumed game's chart is the
// first who played.
void TestScoreboardWindow::keptCourseKeepsTheSeats()
{
    QFETCH(QString, game);
    const QString path = m_dir.filePath(u"seats.sqlite"_s);
    SqliteJournal journal;
    QVERIFY2(journal.open(path), qPrintable(journal.lastError()));
    ScoreboardModel played;
    Both both(played, journal);
    QVERIFY(GameScript(both).run(game));
    QString error;
    const std::optional<GameCourse> kept = GameRecords(path).course(journal.gameId(), &error);
    QVERIFY2(kept, qPrintable(error));
    QCOMPARE(kept->players(), played.course().players());
}

void TestScoreboardWindow::seatStylesDiffer_data()
{
    QTest::addColumn<QColor>("ink");
    QTest::addColumn<QColor>("background");
    QTest::newRow("light chart") << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("dark chart") << QColor(Qt::white) << QColor(0x12, 0x12, 0x12);
}

// As many seats as have a way of their own: no two alike, none like the
// alert's dashed red rule, none in the chart's background colour.
void TestScoreboardWindow::seatStylesDiffer()
{
    QFETCH(QColor, ink);
    QFETCH(QColor, background);
    QPen alert(Qt::red);
    alert.setStyle(Qt::DashLine);
    for (qsizetype a = 0; a < SeatStyle::kDistinct; ++a) {
        const QPen pen = SeatStyle::pen(a, ink);
        QVERIFY2(!lookAlike(pen, alert), qPrintable(QString::number(a)));
        QVERIFY2(pen.color() != background, qPrintable(QString::number(a)));
        for (qsizetype b = a + 1; b < SeatStyle::kDistinct; ++b)
            QVERIFY2(!lookAlike(pen, SeatStyle::pen(b, ink)), qPrintable(u"seats %1 and %2"_s.arg(a).arg(b)));
    }
    // Past them, the same ways again in the same order.
    QCOMPARE(SeatStyle::pen(SeatStyle::kDistinct + 3, ink), SeatStyle::pen(3, ink));
}

// A full table: every player's line and legend entry drawn in a way of its
// own, kept by the player through the removal of another, a rename of
// their own and the game taken up again from the file.
void TestScoreboardWindow::everySeatKeepsALineOfItsOwn()
{
    const QString path = m_dir.filePath(u"seats.sqlite"_s);
    KeptBoard board(path);
    QVERIFY2(board.opened, qPrintable(board.journal.lastError()));
    QVERIFY(board.exposed);
    const ScoreboardWindow &window = board.window;
    GameScript game(board.both);
    // Nicks in small letters, as many are: the roster sorts them without
    // regard to case.
    const QStringList names = {u"ann"_s, u"Bo"_s,  u"cy"_s,  u"Dee"_s, u"eve"_s, u"Fay"_s,
                               u"gus"_s, u"Hal"_s, u"ivy"_s, u"Jo"_s,  u"kit"_s, u"Lu"_s};
    QVERIFY(game.run(u"alert 500; regs "_s + names.join(u' ') + u"; close; odds normal"_s));
    for (qsizetype i = 0; i < names.size(); ++i)
        QVERIFY(game.run(u"roll 5 0 0; pass"_s));
    QVERIFY(window.courseChart());
    const auto pensOf = [](const CourseView &chart, const QStringList &players) {
        QList<QPen> pens;
        for (const QString &name : players)
            pens.append(chart.linePen(name).value_or(QPen(Qt::NoPen)));
        return pens;
    };
    const auto legendOf = [](const CourseView &chart) {
        QList<std::pair<QString, QPen>> shown = chart.legend();
        // The alert's entry ends it.
        if (!shown.isEmpty() && shown.constLast().first.startsWith(u"Alert"_s))
            shown.removeLast();
        return shown;
    };
    const QList<QPen> pens = pensOf(*window.courseChart(), names);
    for (qsizetype a = 0; a < pens.size(); ++a) {
        QVERIFY2(pens[a].style() != Qt::NoPen, qPrintable(names[a]));
        for (qsizetype b = a + 1; b < pens.size(); ++b)
            QVERIFY2(!lookAlike(pens[a], pens[b]), qPrintable(names[a] + u" and "_s + names[b]));
    }
    QList<std::pair<QString, QPen>> legend;
    for (qsizetype i = 0; i < names.size(); ++i)
        legend.append({names[i], pens[i]});
    QCOMPARE(legendOf(*window.courseChart()), legend);

    // ann leaves the first seat, cy becomes Zed; everyone plays on.
    QVERIFY(game.run(u"remove ann; rename cy Zed"_s));
    for (qsizetype i = 0; i < names.size(); ++i)
        QVERIFY(game.run(u"roll 5 0 0; pass"_s));
    QStringList now = names;
    now[2] = u"Zed"_s;
    QCOMPARE(pensOf(*window.courseChart(), now), pens);
    legend[2].first = u"Zed"_s;
    QCOMPARE(legendOf(*window.courseChart()), legend);

    // Taken up again from the games file by another run.
    QString error;
    const std::optional<GameCourse> kept = GameRecords(path).course(board.journal.gameId(), &error);
    QVERIFY2(kept, qPrintable(error));
    ScoreboardModel resumed;
    ScoreboardWindow again(resumed, path);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    resumed.resume(game.snapshot(), *kept, {}, {});
    QVERIFY(again.courseChart());
    QCOMPARE(pensOf(*again.courseChart(), now), pens);
    // cy's turns before the rename are Zed's: one line, one legend entry.
    QCOMPARE(legendOf(*again.courseChart()), legend);
}

void TestScoreboardWindow::newGameButton()
{
    ScoreboardModel model;
    ScoreboardWindow window(model, m_dir.filePath(u"games.sqlite"_s));
    window.show();
    QStringList questions;
    bool answer = false;
    window.setConfirmer([&](const QString &question) {
        questions.append(question);
        return answer;
    });
    QSignalSpy asked(&window, &ScoreboardWindow::newGameRequested);
    auto *button = window.findChild<QPushButton *>(u"newGame"_s);
    // Nothing under way: nothing to confirm.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(asked.count(), 1);
    QVERIFY(questions.isEmpty());
    // A game under way ends only when the host says so.
    GameScript game(model);
    QVERIFY(game.run(u"alert 5; regs Ann Bo; close; odds normal; roll 5 0 0; pass"_s));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(asked.count(), 1);
    QCOMPARE(questions.size(), 1);
    QVERIFY(questions.first().contains(u"won by Ann"_s));
    answer = true;
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(asked.count(), 2);
}

void TestScoreboardWindow::historyStatisticsAndDiceFromTheFile()
{
    const QString path = m_dir.filePath(u"games.sqlite"_s);
    QHash<QString, QList<qint64>> kept;
    QList<std::pair<int, int>> keptPigs;
    {
        SqliteJournal journal;
        QVERIFY2(journal.open(path), qPrintable(journal.lastError()));
        ScoreboardModel played;
        Both both(played, journal);
        GameScript game(both);
        QVERIFY(game.run(kGame));
        both.gameEnded(played.winner());
        kept = game.totalsAfterTurns();
        keptPigs = game.pigs();
    }
    ScoreboardModel model;
    ScoreboardWindow window(model, path);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    window.tabs()->setCurrentIndex(ScoreboardWindow::kHistoryTab);
    auto *games = window.findChild<QTableWidget *>(u"historyGames"_s);
    QVERIFY(games);
    QCOMPARE(games->rowCount(), 1);
    QCOMPARE(games->item(0, 2)->text(), u"3"_s);
    QCOMPARE(games->item(0, 4)->text(), u"Ann"_s);
    QTest::mouseClick(games->viewport(), Qt::LeftButton, {}, games->visualItemRect(games->item(0, 0)).center());
    for (const QString &name : {u"Ann"_s, u"Bo"_s, u"Cy"_s})
        QCOMPARE(drawnTotals(window.historyChart(), name), kept.value(name));
    // The file keeps no alert amount: no rule, and no entry for one.
    QVERIFY(window.historyChart()->alertRule().isEmpty());
    QStringList entries;
    for (const auto &[name, pen] : window.historyChart()->legend())
        entries.append(name);
    QCOMPARE(entries, (QStringList{u"Ann"_s, u"Bo"_s, u"Cy"_s}));
    auto *past = window.findChild<QTableWidget *>(u"pastStandings"_s);
    QCOMPARE(past->rowCount(), 3);
    QCOMPARE(past->item(0, 1)->text(), u"Ann"_s);
    QCOMPARE(past->item(0, 2)->text(), u"35"_s);
    QCOMPARE(past->item(0, 6)->text(), u"winner"_s);

    window.tabs()->setCurrentIndex(ScoreboardWindow::kStatisticsTab);
    auto *stats = window.findChild<QTableWidget *>(u"statistics"_s);
    QVERIFY(stats);
    QCOMPARE(stats->rowCount(), 3);
    QCOMPARE(stats->item(0, 0)->text(), u"Ann"_s);
    QCOMPARE(stats->item(0, 2)->text(), u"1"_s); // wins

    // The ended game's pigs, and this game's as they are thrown.
    GameScript now(model);
    QVERIFY(now.run(u"regs Di Ed; close; odds normal; roll 1 2 3"_s));
    window.tabs()->setCurrentIndex(ScoreboardWindow::kFairDiceTab);
    FairDicePanel *dice = window.fairDice();
    QVERIFY(dice);
    FairnessTest::Counts expected{};
    for (const auto &[one, two] : keptPigs) {
        ++expected[std::size_t(one)];
        ++expected[std::size_t(two)];
    }
    ++expected[2];
    ++expected[3];
    dice->choose(FairDicePanel::Scope::AllGames, GameState::Odds::Normal);
    QCOMPARE(dice->shownLandings(), expected);
    QVERIFY(now.step(u"roll 1 4 4"_s));
    expected[4] += 2;
    QCOMPARE(dice->shownLandings(), expected);
    dice->choose(FairDicePanel::Scope::ThisGame, GameState::Odds::Normal);
    QCOMPARE(dice->shownLandings(), (FairnessTest::Counts{0, 0, 1, 1, 2, 0}));
}

void TestScoreboardWindow::historyShowsAPastGameWhole_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("games");
    QTest::newRow("1024x768, one game") << QSize(717, 566) << 1;
    QTest::newRow("1024x768, many games") << QSize(717, 566) << 9;
    QTest::newRow("large") << QSize(1200, 1000) << 2;
}

// A past game of a full table, selected: its chart with the axes' titles
// whole, beside the list of games and the game's final standings.
void TestScoreboardWindow::historyShowsAPastGameWhole()
{
    QFETCH(QSize, size);
    QFETCH(int, games);
    const QString path = m_dir.filePath(u"history-%1.sqlite"_s.arg(QTest::currentDataTag()));
    {
        SqliteJournal journal;
        QVERIFY2(journal.open(path), qPrintable(journal.lastError()));
        ScoreboardModel played;
        Both both(played, journal);
        for (int game = 0; game < games; ++game) {
            GameScript script(both);
            QVERIFY(script.run(u"alert 100; regs ann Bo cy Dee eve Fay gus Hal ivy Jo kit Lu; close; odds normal"_s));
            for (int turn = 0; turn < 30; ++turn)
                QVERIFY(script.run(u"roll %1 0 0; pass"_s.arg(5 + turn % 7)));
            both.gameEnded(played.winner());
        }
    }
    ShownBoard board(path, size);
    QVERIFY(board.exposed);
    board.window.tabs()->setCurrentIndex(ScoreboardWindow::kHistoryTab);
    QCoreApplication::processEvents();
    auto *list = board.window.findChild<QTableWidget *>(u"historyGames"_s);
    auto *past = board.window.findChild<QTableWidget *>(u"pastStandings"_s);
    QVERIFY(list && past);
    QCOMPARE(list->rowCount(), games);
    QVERIFY(list->viewport()->rect().contains(list->visualItemRect(list->item(0, 0))));
    QCOMPARE(past->rowCount(), 12);
    QVERIFY(past->viewport()->rect().contains(past->visualItemRect(past->item(0, 1))));
    auto *view = board.window.historyChart()->findChild<QChartView *>();
    QVERIFY(view);
    QStringList titles;
    for (const QGraphicsItem *item : view->scene()->items()) {
        const auto *text = qgraphicsitem_cast<const QGraphicsTextItem *>(item);
        if (text && text->isVisible() && !text->toPlainText().isEmpty() && !text->toPlainText().front().isDigit())
            titles.append(text->toPlainText());
    }
    titles.sort();
    QVERIFY2(titles.contains(u"Turn"_s) && titles.contains(u"Total"_s), qPrintable(titles.join(u", "_s)));
}

void TestScoreboardWindow::allGamesCountEachGameOnce()
{
    // The tab is open while one game ends into the file and the next begins.
    KeptBoard board(m_dir.filePath(u"twice.sqlite"_s));
    QVERIFY2(board.opened, qPrintable(board.journal.lastError()));
    QVERIFY(board.exposed);
    board.window.tabs()->setCurrentIndex(ScoreboardWindow::kFairDiceTab);
    FairDicePanel *dice = board.window.fairDice();
    dice->choose(FairDicePanel::Scope::AllGames, GameState::Odds::Normal);
    Both &both = board.both;
    const ScoreboardModel &model = board.model;
    {
        GameScript first(both);
        QVERIFY(first.run(u"regs Ann Bo; close; odds normal; roll 5 1 1; pass; roll 10 2 2; pass"_s));
        both.gameEnded(model.winner());
    }
    QCOMPARE(dice->shownLandings(), (FairnessTest::Counts{0, 2, 2, 0, 0, 0}));
    GameScript second(both);
    QVERIFY(second.run(u"regs Ann Bo; close; odds normal; roll 5 3 3"_s));
    QCOMPARE(dice->shownLandings(), (FairnessTest::Counts{0, 2, 2, 2, 0, 0}));
    dice->choose(FairDicePanel::Scope::ThisGame, GameState::Odds::Normal);
    QCOMPARE(dice->shownLandings(), (FairnessTest::Counts{0, 0, 0, 2, 0, 0}));
}

QTEST_MAIN(TestScoreboardWindow)
#include "tst_scoreboardwindow.moc"
