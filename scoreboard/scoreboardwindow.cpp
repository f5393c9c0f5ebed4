#include "scoreboardwindow.h"

#include "chartkit.h"
#include "gamenight/gamenight.h"
#include "gamerecords.h"
#include "tablefit.h"

#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QStringList &kStandingsHeader = StandingsModel::kHeader;
// The widest a standings' cell is expected to be: a long nick, a three-digit
// total, the note of the player to play who was prompted a while ago.
const QStringList kStandingsSamples = {
    u"12"_s, u"▶ Hogtumbler_W"_s, u"1000"_s, u"100"_s, u"100"_s, u"100"_s, u"to play, roll 100, prompted 59 s ago"_s};

// The most rows the standings show, a full game's: more scroll.
constexpr int kStandingsRows = 12;

// Shows every column whole: each as wide as its widest text (samples gives
// the widest a column is expected to hold, by column), the last taking what
// is left, and as wide as they need together.
void fitColumns(QTableView *table, const QString &name, const QStringList &header, const QStringList &samples)
{
    table->setObjectName(name);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    QHeaderView *columns = table->horizontalHeader();
    columns->setStretchLastSection(true);
    columns->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setWordWrap(false);
    TableFit::compactRows(table);
    const QFontMetrics bold = [&] {
        QFont f = table->font();
        f.setBold(true);
        return QFontMetrics(f);
    }();
    const int padding = 2 * table->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, table) + 8;
    int width = 2 * table->frameWidth() + table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
    for (int column = 0; column < int(header.size()); ++column) {
        int widest = columns->fontMetrics().horizontalAdvance(header[column]);
        if (column < samples.size())
            widest = std::max(widest, bold.horizontalAdvance(samples[column]));
        width += widest + padding;
    }
    table->setMinimumWidth(width);
}

QTableWidget *makeTable(const QString &name, const QStringList &header, const QStringList &samples = {})
{
    auto *table = new QTableWidget(0, int(header.size()));
    table->setHorizontalHeaderLabels(header);
    fitColumns(table, name, header, samples);
    return table;
}

// Sets the cell's text, making the cell when it is not there yet.
void setCell(QTableWidget *table, int row, int column, const QString &text, bool number = false)
{
    QTableWidgetItem *item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        table->setItem(row, column, item);
    }
    if (item->text() != text)
        item->setText(text);
}

QString shortTime(const QDateTime &time)
{
    return time.isValid() ? time.toTimeZone(QTimeZone::systemTimeZone()).toString(u"yyyy-MM-dd HH:mm"_s)
                          : u"not ended"_s;
}

QString defaultFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return pictures.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::HomeLocation) : pictures;
}

} // namespace

ScoreboardWindow::ScoreboardWindow(ScoreboardModel &model, QString gamesFile, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_model(model)
    , m_gamesFile(std::move(gamesFile))
    , m_chooseFile([this](const QString &title, const QString &suggested, const QString &filter) {
        return QFileDialog::getSaveFileName(this, title, suggested, filter);
    })
    , m_confirm([this](const QString &question) {
        return QMessageBox::question(this, u"New game"_s, question) == QMessageBox::Yes;
    })
{
    setObjectName(u"Scoreboard"_s);
    setWindowTitle(u"Hogtumble scoreboard"_s);
    auto *layout = new QVBoxLayout(this);
    // The tabs' frame is margin enough: a small screen needs the room for
    // the standings and the chart.
    layout->setContentsMargins(4, 4, 4, 4);
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(u"scoreboardTabs"_s);
    m_tabs->addTab(makeGameTab(), u"Game"_s);
    // Placeholders until first shown: nothing of the file is read at start.
    for (const QString &title : {u"History"_s, u"Statistics"_s, u"Fair dice"_s})
        m_tabs->addTab(new QWidget, title);
    layout->addWidget(m_tabs);
    connect(m_tabs, &QTabWidget::currentChanged, this, &ScoreboardWindow::loadTab);

    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &ScoreboardWindow::tick);

    connect(&m_model, &ScoreboardModel::changed, this, &ScoreboardWindow::refreshGame);
    for (auto signal : {&ScoreboardModel::turnEnded, &ScoreboardModel::courseRenamed}) {
        connect(&m_model, signal, this, [this] {
            m_chartStale = true;
            refreshChart();
        });
    }
    connect(&m_model, &ScoreboardModel::pigsLanded, this, [this] {
        m_diceStale = true;
        refreshDice();
    });
    connect(&m_model, &ScoreboardModel::gameStarted, this, [this] {
        // The game before may have ended into the file meanwhile.
        m_keptDice.reset();
        m_diceStale = true;
        m_chartStale = true;
        refreshDice();
        refreshChart();
    });
    // As large as the standings of a full game need, with the winner's
    // banner, and the chart its share; a smaller roster or no banner leaves
    // the chart the rest. The window need not grow when the game is won.
    m_standings->setFixedHeight(TableFit::heightFor(m_standings, kStandingsRows));
    resize(minimumSizeHint().expandedTo(QSize(720, 0)) + QSize(0, 160 + m_banner->sizeHint().height()));
    fitStandingsHeight();
    refreshGame();
}

ScoreboardWindow::~ScoreboardWindow() = default;

void ScoreboardWindow::setJoinHint(const QString &text)
{
    m_joinHint->setText(text);
    m_joinHint->setVisible(!text.isEmpty());
}

GameRecords &ScoreboardWindow::records()
{
    if (!m_records)
        m_records = std::make_unique<GameRecords>(m_gamesFile);
    return *m_records;
}

QWidget *ScoreboardWindow::makeGameTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    m_banner = new QLabel;
    m_banner->setObjectName(u"winnerBanner"_s);
    m_banner->setAlignment(Qt::AlignCenter);
    m_banner->setStyleSheet(u"QLabel { background: #ffd700; color: #000; font-size: 20pt; font-weight: bold;"
                            " padding: 4px; border: 2px solid #b8860b; }"_s);
    m_banner->hide();
    layout->addWidget(m_banner);

    // The status line changes at nearly every press. Inside a box of fixed
    // height that it does not lay out, a new text repaints the line alone
    // instead of laying the whole window out again.
    m_statusBox = new QWidget;
    m_status = new QLabel(m_statusBox);
    m_status->setObjectName(u"statusLine"_s);
    m_status->setWordWrap(true);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_statusBox->setFixedHeight(m_status->fontMetrics().lineSpacing() * 2 + 4);
    m_statusBox->installEventFilter(this);
    layout->addWidget(m_statusBox);
    m_joinHint = new QLabel;
    m_joinHint->setObjectName(u"joinHint"_s);
    m_joinHint->setWordWrap(true);
    // The host copies the line to pass it on.
    m_joinHint->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_joinHint->hide();
    layout->addWidget(m_joinHint);

    // Every player of a full game and every column shown whole; the chart
    // takes what is left.
    m_standings = new QTableView;
    m_standings->setModel(&m_model.standingsModel());
    fitColumns(m_standings, u"standings"_s, kStandingsHeader, kStandingsSamples);
    // The columns fit the rows on show, and grow for a cell that changed:
    // sizing them to every row, or to every row on show at each move, would
    // lay out the text of a thousand rows, or of a dozen, at each bank.
    m_standings->horizontalHeader()->setResizeContentsPrecision(0);
    m_standings->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    const auto fitAll = [this] { fitStandingsColumns(); };
    QAbstractItemModel *standings = m_standings->model();
    connect(standings, &QAbstractItemModel::modelReset, this, fitAll);
    connect(standings, &QAbstractItemModel::rowsInserted, this, fitAll);
    connect(standings, &QAbstractItemModel::dataChanged, this, &ScoreboardWindow::widenStandings);
    connect(m_standings->verticalScrollBar(), &QScrollBar::valueChanged, this, fitAll);
    m_standings->viewport()->installEventFilter(this);
    fitAll();
    connect(standings, &QAbstractItemModel::modelReset, this, &ScoreboardWindow::fitStandingsHeight);
    connect(standings, &QAbstractItemModel::rowsInserted, this, &ScoreboardWindow::fitStandingsHeight);
    connect(standings, &QAbstractItemModel::rowsRemoved, this, &ScoreboardWindow::fitStandingsHeight);
    layout->addWidget(m_standings);
    m_chartPlace = new QStackedWidget;
    auto *waiting = new QLabel(u"The chart of the game's course starts with the first turn."_s);
    waiting->setAlignment(Qt::AlignCenter);
    m_chartPlace->addWidget(waiting);
    layout->addWidget(m_chartPlace, 1);

    auto *buttons = new QHBoxLayout;
    m_exportPng = new QPushButton(u"Export PNG…"_s);
    m_exportPng->setObjectName(u"exportPng"_s);
    m_exportCsv = new QPushButton(u"Export CSV…"_s);
    m_exportCsv->setObjectName(u"exportCsv"_s);
    auto *newGame = new QPushButton(u"New game"_s);
    newGame->setObjectName(u"newGame"_s);
    newGame->setToolTip(u"End this game and take the console back to START with an empty roster"_s);
    m_handsFree = new QCheckBox(u"Hands-free"_s);
    m_handsFree->setObjectName(u"handsFree"_s);
    m_handsFree->setToolTip(u"Play each step as the player's ROLL or PASS comes in, without a press of PIGS"_s);
    m_handsFree->hide();
    m_goOn = new QPushButton(u"Go on"_s);
    m_goOn->setObjectName(u"goOn"_s);
    m_goOn->setToolTip(u"The alert has been raised: play on hands-free in this game"_s);
    m_goOn->hide();
    buttons->addWidget(m_exportPng);
    buttons->addWidget(m_exportCsv);
    buttons->addStretch();
    buttons->addWidget(m_handsFree);
    buttons->addWidget(m_goOn);
    buttons->addWidget(newGame);
    layout->addLayout(buttons);
    connect(m_exportPng, &QPushButton::clicked, this, [this] {
        saveWith(u"Export the chart"_s, u"hogtumble-game.png"_s, u"PNG images (*.png)"_s, &ScoreboardWindow::exportPng);
    });
    connect(m_exportCsv, &QPushButton::clicked, this, [this] {
        saveWith(u"Export the course"_s, u"hogtumble-game.csv"_s, u"CSV files (*.csv)"_s, &ScoreboardWindow::exportCsv);
    });
    connect(newGame, &QPushButton::clicked, this, &ScoreboardWindow::askForNewGame);
    return tab;
}

bool ScoreboardWindow::isTabLoaded(int index) const
{
    switch (index) {
    case kGameTab:
        return true;
    case kHistoryTab:
        return m_games != nullptr;
    case kStatisticsTab:
        return m_statistics != nullptr;
    case kFairDiceTab:
        return m_fairDice != nullptr;
    default:
        return false;
    }
}

void ScoreboardWindow::loadTab(int index)
{
    if (index == kGameTab)
        refreshChart();
    else if (index == kHistoryTab && !m_games)
        loadHistory();
    else if (index == kStatisticsTab && !m_statistics)
        loadStatistics();
    else if (index == kFairDiceTab) {
        if (!m_fairDice)
            loadFairDice();
        refreshDice();
    }
}

bool ScoreboardWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_statusBox && event->type() == QEvent::Resize)
        m_status->setGeometry(m_statusBox->rect());
    // Rows that came in below those on show are shown once the table has
    // grown to hold them, after the columns were fitted to the rows then on
    // show: they are fitted again to what shows now.
    if (m_standings && watched == m_standings->viewport() && event->type() == QEvent::Resize)
        fitStandingsColumns();
    return QWidget::eventFilter(watched, event);
}

void ScoreboardWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_clock->start();
    refreshGame();
    refreshChart();
    refreshDice();
}

void ScoreboardWindow::hideEvent(QHideEvent *event)
{
    m_clock->stop();
    QWidget::hideEvent(event);
}

void ScoreboardWindow::tick()
{
    // Only the time since the prompt moves on its own.
    if (m_model.inGameplay()) {
        refreshGame();
        m_model.standingsModel().currentNoteChanged();
    }
}

void ScoreboardWindow::askForNewGame()
{
    // The night plays nothing while the host is asked, nor between the
    // answer and the new game.
    const GameNight::Question asked(m_night);
    // Before START nothing is lost; after that a game ends for good.
    if (m_model.snapshot().stage != GameState::Stage::Start || !m_model.snapshot().players.isEmpty()) {
        const QString question = m_model.winner().isEmpty()
            ? u"End this game, which nobody has won yet, and take the console back to START with an empty roster?"_s
            : u"End this game, won by "_s + m_model.winner()
                + u", and take the console back to START with an empty roster?"_s;
        if (!m_confirm(question))
            return;
    }
    Q_EMIT newGameRequested();
}

void ScoreboardWindow::setGameNight(GameNight *night)
{
    m_night = night;
    m_handsFree->setVisible(night);
    if (!night)
        return;
    m_handsFree->setChecked(night->handsFree());
    connect(m_handsFree, &QCheckBox::toggled, night, [night](bool on) { night->setHandsFree(on); });
    connect(m_goOn, &QPushButton::clicked, night, &GameNight::goOn);
    // What the night adds to the notes: the time its turn clock leaves and
    // who it skipped twice in a row.
    // It may outlive the window, but not the model, which holds it.
    m_model.setNoteMaker(
        [model = &m_model, night = QPointer<GameNight>(night)](const QString &name, bool current, const QString &mark) {
            if (!night)
                return model->note(name, current, mark);
            QStringList ofTurn, after;
            if (const std::optional<qint64> left = current ? night->timeLeft() : std::nullopt)
                ofTurn.append(QString::number((*left + 999) / 1000) + u" s left"_s);
            if (night->skippedTwice(name))
                after.append(u"skipped twice — remove?"_s);
            return model->note(name, current, mark, ofTurn, after);
        });
    connect(night, &GameNight::changed, this, [this] {
        refreshGame();
        m_model.standingsModel().notesChanged();
    });
    refreshGame();
}

void ScoreboardWindow::refreshGame()
{
    // Shown again, it catches up.
    if (!isVisible())
        return;
    m_status->setText(m_model.statusLine());
    const QString winner = m_model.winner();
    if (!winner.isEmpty()) {
        const auto amount = m_model.alertAmount();
        m_banner->setText(u"Winner: "_s + winner
                          + (amount ? u" — first to "_s + QString::number(*amount) + u" points"_s : QString()));
        m_banner->show();
    } else {
        m_banner->hide();
    }
    if (m_night) {
        m_handsFree->setChecked(m_night->handsFree());
        m_goOn->setVisible(m_night->isHalted());
    }
}

void ScoreboardWindow::widenStandings(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    // The rows on show only; the last column takes what is left anyway.
    const int top = std::max(topLeft.row(), std::max(0, m_standings->rowAt(0)));
    const int shownBottom = m_standings->rowAt(m_standings->viewport()->height() - 1);
    const int bottom =
        std::min(bottomRight.row(), shownBottom < 0 ? m_standings->model()->rowCount() - 1 : shownBottom);
    const int last = std::min(bottomRight.column(), m_standings->model()->columnCount() - 2);
    QHeaderView *columns = m_standings->horizontalHeader();
    const int grid = m_standings->showGrid() ? 1 : 0;
    for (int row = top; row <= bottom; ++row) {
        for (int column = topLeft.column(); column <= last; ++column) {
            const int wanted = m_standings->sizeHintForIndex(m_standings->model()->index(row, column)).width() + grid;
            if (wanted > columns->sectionSize(column))
                columns->resizeSection(column, wanted);
        }
    }
}

void ScoreboardWindow::fitStandingsColumns()
{
    // The last takes what the others leave: fitted to its text, it would
    // stand as narrow as that until the table is resized.
    for (int column = 0; column + 1 < m_standings->model()->columnCount(); ++column)
        m_standings->resizeColumnToContents(column);
}

void ScoreboardWindow::fitStandingsHeight()
{
    // Every player's row up to a full game's, one when there is nobody yet.
    const int rows = std::clamp(m_standings->model()->rowCount(), 1, kStandingsRows);
    m_standings->setFixedHeight(TableFit::heightFor(m_standings, rows));
}

void ScoreboardWindow::refreshChart()
{
    if (!m_chartStale || !isVisible() || m_tabs->currentIndex() != kGameTab)
        return;
    if (m_model.course().players().isEmpty()) {
        m_chartPlace->setCurrentIndex(0);
        m_chartStale = false;
        return;
    }
    makeChart();
    m_chartPlace->setCurrentWidget(m_chart);
    m_chart->follow(m_model.course(), m_model.alertAmount());
    m_chartStale = false;
}

void ScoreboardWindow::makeChart()
{
    if (!m_chart) {
        m_chart = ChartKit::courseView();
        m_chartPlace->addWidget(m_chart);
    }
}

void ScoreboardWindow::replaceTab(int index, QWidget *tab)
{
    // The placeholder goes without the tab's change being heard twice.
    const QSignalBlocker blocker(m_tabs);
    const QString title = m_tabs->tabText(index);
    delete m_tabs->widget(index);
    m_tabs->insertTab(index, tab, title);
    m_tabs->setCurrentIndex(index);
}

void ScoreboardWindow::saveWith(const QString &title, const QString &suggested, const QString &filter,
                                bool (ScoreboardWindow::*write)(const QString &))
{
    if (m_model.course().players().isEmpty()) {
        m_status->setText(u"Nothing to export before registration has closed."_s);
        return;
    }
    const QString path = m_chooseFile(title, defaultFolder() + u'/' + suggested, filter);
    if (!path.isEmpty() && !(this->*write)(path))
        m_status->setText(u"Could not write "_s + path);
}

bool ScoreboardWindow::exportCsv(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = m_model.course().csv().toUtf8();
    return file.write(bytes) == bytes.size() && file.flush();
}

bool ScoreboardWindow::exportPng(const QString &path)
{
    // The chart as it stands, even when its tab is not on show.
    const bool wasStale = m_chartStale;
    m_chartStale = true;
    if (m_model.course().players().isEmpty() && !m_chart)
        return false;
    makeChart();
    m_chart->follow(m_model.course(), m_model.alertAmount());
    m_chartStale = wasStale && !isVisible();
    QSize size = m_chart->size();
    if (size.width() < 400 || size.height() < 300)
        size = QSize(800, 500);
    QPixmap image(size);
    image.fill(Qt::white);
    QPainter painter(&image);
    m_chart->paintChart(painter, QRectF(QPointF(0, 0), size));
    painter.end();
    return image.save(path, "PNG");
}

void ScoreboardWindow::loadHistory()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    m_historyMessage = new QLabel;
    m_historyMessage->setObjectName(u"historyMessage"_s);
    m_historyMessage->setWordWrap(true);
    layout->addWidget(m_historyMessage);
    auto *split = new QSplitter(Qt::Vertical);
    m_games = makeTable(u"historyGames"_s, {u"Started"_s, u"Ended"_s, u"Players"_s, u"Rounds"_s, u"Winner"_s},
                        {u"2026-12-24 20:00"_s, u"2026-12-24 23:59"_s, u"12"_s, u"1000"_s, u"Hogtumbler_Wide"_s});
    split->addWidget(m_games);
    // One above the other, so every column of the standings shows whole
    // beside nothing that would squeeze it.
    auto *past = new QSplitter(Qt::Vertical);
    m_pastStandings =
        makeTable(u"pastStandings"_s, kStandingsHeader, QStringList(kStandingsSamples.mid(0, 6)) << u"removed"_s);
    m_historyChart = ChartKit::courseView();
    m_historyChart->setObjectName(u"historyChart"_s);
    // Room for three parts on a small screen: each can be made small, the
    // chart as small as it draws its axes whole.
    for (QTableWidget *table : {m_games, m_pastStandings})
        table->setMinimumHeight(TableFit::heightFor(table, 2));
    past->addWidget(m_pastStandings);
    past->addWidget(m_historyChart);
    split->addWidget(past);
    layout->addWidget(split, 1);
    m_historySplits = {split, past};
    // A window made larger gives the chart the room.
    split->setStretchFactor(1, 1);
    past->setStretchFactor(1, 1);
    for (QSplitter *splitter : {split, past}) {
        for (int i = 0; i < 2; ++i)
            splitter->setCollapsible(i, false);
        connect(splitter, &QSplitter::splitterMoved, this, [this] { m_historySplits.clear(); });
    }
    auto *reload = new QPushButton(u"Reload"_s);
    reload->setObjectName(u"historyReload"_s);
    layout->addWidget(reload, 0, Qt::AlignLeft);

    const auto fill = [this] {
        QString error;
        const auto games = records().games(500, &error);
        m_games->setRowCount(0);
        m_gameRows.clear();
        if (!games) {
            m_historyMessage->setText(error);
            return;
        }
        m_historyMessage->setText(
            games->isEmpty() ? u"No games yet."_s : u"The latest games, newest first. Select one to see its course."_s);
        m_games->setRowCount(int(games->size()));
        for (int r = 0; r < int(games->size()); ++r) {
            const GameHistory::GameRow &g = games->at(r);
            m_gameRows.append(g);
            setCell(m_games, r, 0, shortTime(g.started));
            setCell(m_games, r, 1, shortTime(g.ended));
            setCell(m_games, r, 2, QString::number(g.scores.size()), true);
            setCell(m_games, r, 3, QString::number(g.rounds), true);
            setCell(m_games, r, 4, g.winner.isEmpty() ? u"-"_s : g.winner);
        }
        if (!games->isEmpty())
            m_games->selectRow(0);
        fitHistory();
    };
    connect(m_games, &QTableWidget::itemSelectionChanged, this, [this] {
        const QList<QTableWidgetItem *> selected = m_games->selectedItems();
        if (!selected.isEmpty())
            showPastGame(selected.first()->row());
    });
    connect(reload, &QPushButton::clicked, this, fill);

    replaceTab(kHistoryTab, tab);
    fill();
}

void ScoreboardWindow::showPastGame(int row)
{
    if (row < 0 || row >= m_gameRows.size())
        return;
    const GameHistory::GameRow *game = &m_gameRows[row];
    QString error;
    const auto course = records().course(game->id, &error);
    if (!course) {
        m_historyMessage->setText(error);
        return;
    }
    m_historyChart->follow(*course, std::nullopt);
    m_historyChart->setTitle(u"Game of "_s + shortTime(game->started)
                             + (game->winner.isEmpty() ? QString() : u", won by "_s + game->winner));
    // The final scores, highest first, as the file keeps them.
    m_pastStandings->setRowCount(int(game->scores.size()));
    int place = 0;
    for (int r = 0; r < int(game->scores.size()); ++r) {
        const GameHistory::PlayerScore &s = game->scores[r];
        // Equal totals share a place.
        if (r == 0 || s.score != game->scores[r - 1].score)
            place = r + 1;
        setCell(m_pastStandings, r, 0, QString::number(place), true);
        setCell(m_pastStandings, r, 1, s.name);
        setCell(m_pastStandings, r, 2, QString::number(s.score), true);
        const GameCourse::Player *p = course->player(s.name);
        setCell(m_pastStandings, r, 3, QString::number(p ? p->turns : 0), true);
        setCell(m_pastStandings, r, 4, QString::number(p ? p->pigOuts : 0), true);
        setCell(m_pastStandings, r, 5, QString::number(p ? p->bestTurn : 0), true);
        setCell(m_pastStandings, r, 6, s.removed ? u"removed"_s : (s.name == game->winner ? u"winner"_s : QString()));
    }
    fitHistory();
}

void ScoreboardWindow::fitHistory()
{
    // Until the host moves a split: what they chose stays.
    if (m_historySplits.isEmpty())
        return;
    QSplitter *split = m_historySplits.at(0);
    QSplitter *past = m_historySplits.at(1);
    layout()->activate();
    // A few games in the list, every player of the game where there is
    // room, the chart the rest and never less than it needs.
    const int games = TableFit::heightFor(m_games, std::clamp(m_games->rowCount(), 2, 5));
    const int wholeSplit = split->height() - split->handleWidth();
    split->setSizes({games, std::max(0, wholeSplit - games)});
    const int wholePast = past->height() - past->handleWidth();
    const int chart = m_historyChart->minimumSizeHint().expandedTo(m_historyChart->minimumSize()).height();
    const int standings =
        std::min(TableFit::heightFor(m_pastStandings, std::clamp(m_pastStandings->rowCount(), 2, kStandingsRows)),
                 std::max(0, wholePast - chart));
    past->setSizes({standings, std::max(0, wholePast - standings)});
}

void ScoreboardWindow::loadStatistics()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    m_statisticsMessage = new QLabel;
    m_statisticsMessage->setObjectName(u"statisticsMessage"_s);
    layout->addWidget(m_statisticsMessage);
    m_statistics = makeTable(
        u"statistics"_s,
        {u"Player"_s, u"Games"_s, u"Wins"_s, u"Points banked"_s, u"Average bank"_s, u"Pig Outs"_s, u"Best turn"_s},
        {u"Hogtumbler_Wide"_s, u"1000"_s, u"1000"_s, u"100000"_s, u"100.0"_s, u"1000"_s, u"100"_s});
    layout->addWidget(m_statistics, 1);
    auto *reload = new QPushButton(u"Reload"_s);
    layout->addWidget(reload, 0, Qt::AlignLeft);
    const auto fill = [this] {
        QString error;
        const auto rows = records().players(&error);
        m_statistics->setRowCount(0);
        if (!rows) {
            m_statisticsMessage->setText(error);
            return;
        }
        m_statisticsMessage->setText(rows->isEmpty() ? u"No games yet."_s : u"Every player over all the games kept."_s);
        m_statistics->setRowCount(int(rows->size()));
        for (int r = 0; r < int(rows->size()); ++r) {
            const GameHistory::PlayerRow &p = rows->at(r);
            const auto average = p.averageBank();
            setCell(m_statistics, r, 0, p.player);
            setCell(m_statistics, r, 1, QString::number(p.games), true);
            setCell(m_statistics, r, 2, QString::number(p.wins), true);
            setCell(m_statistics, r, 3, QString::number(p.pointsBanked), true);
            setCell(m_statistics, r, 4, average ? QString::number(*average, 'f', 1) : u"-"_s, true);
            setCell(m_statistics, r, 5, QString::number(p.pigOuts), true);
            setCell(m_statistics, r, 6, QString::number(p.bestTurn), true);
        }
    };
    connect(reload, &QPushButton::clicked, this, fill);
    replaceTab(kStatisticsTab, tab);
    fill();
}

void ScoreboardWindow::loadFairDice()
{
    m_fairDice = new FairDicePanel;
    m_fairDice->choose(FairDicePanel::Scope::ThisGame, m_model.odds());
    replaceTab(kFairDiceTab, m_fairDice);
    m_diceStale = true;
}

void ScoreboardWindow::refreshDice()
{
    if (!m_fairDice || !m_diceStale || !isVisible() || m_tabs->currentIndex() != kFairDiceTab)
        return;
    if (!m_keptDice) {
        QString error;
        m_keptDice = records().endedGamesDice(&error);
        if (m_keptDice) {
            m_fairDice->setNote(u"All games: the "_s + QString::number(m_keptDice->games)
                                + u" ended games of the games file and this one. Each pig counts once; the chances"
                                  " are worked out from the throws themselves."_s);
        } else {
            m_keptDice = GameRecords::DiceTally();
            m_fairDice->setNote(u"All games: this one only ("_s + error + u")."_s);
        }
    }
    for (const GameState::Odds odds : {GameState::Odds::Normal, GameState::Odds::Easy}) {
        const auto game = m_model.landings(odds);
        auto all = odds == GameState::Odds::Easy ? m_keptDice->easy : m_keptDice->normal;
        for (std::size_t k = 0; k < all.size(); ++k)
            all[k] += game[k];
        m_fairDice->setLandings(FairDicePanel::Scope::ThisGame, odds, game);
        m_fairDice->setLandings(FairDicePanel::Scope::AllGames, odds, all);
    }
    m_diceStale = false;
}
