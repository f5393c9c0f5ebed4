/*
 * Shows how often the six positions came up beside what the odds predict, as bars, a table, a
 * verdict and a note. Landings are kept by scope and by odds, and the two combo boxes choose which
 * set is on show. A change of choice, of the note or of the shown landings ends in refresh, which
 * judges the counts afresh and rewrites the widgets from that one result. Landings, chances and
 * names go by position code; bars and table rows go by the shown order.
 */
#include "fairdicepanel.h"

#include "chartkit.h"
#include "game/plainwords.h"
#include "tablefit.h"
#include "throwodds.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

// Maps a row to its position code: row 1 shows code 5 and row 2 shows code 1. It must hold each
// code from 0 to 5 once, or a position would be missing from the table.
const std::array<int, 6> FairDicePanel::kShownOrder{0, 5, 1, 2, 3, 4};

FairDicePanel::FairDicePanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"fairDice"_s);
    auto *layout = new QVBoxLayout(this);
    auto *choices = new QHBoxLayout;
    m_scope = new QComboBox;
    m_scope->setObjectName(u"diceScope"_s);
    m_scope->addItems({u"This game"_s, u"All games"_s});
    m_odds = new QComboBox;
    m_odds->setObjectName(u"diceOdds"_s);
    m_odds->addItems({u"Normal Odds"_s, u"Easy Odds"_s});
    choices->addWidget(new QLabel(u"Throws of"_s));
    choices->addWidget(m_scope);
    choices->addWidget(new QLabel(u"in"_s));
    choices->addWidget(m_odds);
    choices->addStretch();
    layout->addLayout(choices);

    QStringList positions;
    for (int code : kShownOrder)
        positions.append(PlainWords::positionName(code));
    // The labels are set here once, in shown order, so refresh must hand over its bar values in
    // that same order.
    m_bars = ChartKit::diceBars(positions);
    // Wide enough for every position's name under its bars.
    m_bars->setMinimumSize(6 * (fontMetrics().horizontalAdvance(u"Other Side"_s) + 16), 200);
    layout->addWidget(m_bars, 1);

    m_table = new QTableWidget(6, 5);
    m_table->setObjectName(u"diceTable"_s);
    m_table->setHorizontalHeaderLabels({u"Position"_s, u"Landed"_s, u"Share"_s, u"Chance"_s, u"Expected"_s});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 5; ++column) {
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            // Every cell gets its item now and the table owns it; refresh only sets texts and
            // takes it for granted that no item is null.
            m_table->setItem(row, column, item);
        }
        m_table->item(row, 0)->setText(PlainWords::positionName(kShownOrder[std::size_t(row)]));
    }
    // Every position's row, whole.
    TableFit::compactRows(m_table);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setFixedHeight(TableFit::heightFor(m_table, 6));
    layout->addWidget(m_table);

    m_verdict = new QLabel;
    m_verdict->setObjectName(u"diceVerdict"_s);
    m_verdict->setWordWrap(true);
    m_verdict->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = m_verdict->font();
    bold.setBold(true);
    m_verdict->setFont(bold);
    layout->addWidget(m_verdict);
    m_note = new QLabel;
    m_note->setWordWrap(true);
    layout->addWidget(m_note);

    // Connected only now that the widgets exist: filling a combo box moves its index from -1 to 0,
    // which would have run refresh on null pointers. That is also why the first refresh is called
    // by hand.
    connect(m_scope, &QComboBox::currentIndexChanged, this, &FairDicePanel::refresh);
    connect(m_odds, &QComboBox::currentIndexChanged, this, &FairDicePanel::refresh);
    refresh();
}

void FairDicePanel::setLandings(Scope scope, GameState::Odds odds, const Landings &landings)
{
    // Kept even when another choice is on show, so switching later needs no new call.
    m_landings[std::size_t(scope)][odds == GameState::Odds::Easy ? 1 : 0] = landings;
    if (scope == this->scope() && (odds == GameState::Odds::Easy) == (this->odds() == GameState::Odds::Easy))
        refresh();
}

void FairDicePanel::choose(Scope scope, GameState::Odds odds)
{
    // Each index that really changes runs refresh by its signal. When both change, the first
    // refresh shows the new scope with the old odds until the second puts it right.
    m_scope->setCurrentIndex(int(scope));
    m_odds->setCurrentIndex(odds == GameState::Odds::Easy ? 1 : 0);
}

FairDicePanel::Scope FairDicePanel::scope() const
{
    // A combo box with nothing chosen gives -1, which is read as this game, so the result can
    // index the store.
    return Scope(std::max(0, m_scope->currentIndex()));
}

GameState::Odds FairDicePanel::odds() const
{
    return m_odds->currentIndex() == 1 ? GameState::Odds::Easy : GameState::Odds::Normal;
}

const FairDicePanel::Landings &FairDicePanel::shownLandings() const
{
    return m_landings[std::size_t(scope())][odds() == GameState::Odds::Easy ? 1 : 0];
}

void FairDicePanel::setNote(const QString &text)
{
    m_allGamesNote = text;
    refresh();
}

void FairDicePanel::refresh()
{
    const Landings &landed = shownLandings();
    const ThrowOdds::Chances &chances = ThrowOdds::of(odds());
    FairnessTest::Names names;
    for (int code = 0; code < 6; ++code)
        names[std::size_t(code)] = PlainWords::positionName(code);
    m_result = FairnessTest::judge(landed, chances, names);
    const double pigs = double(m_result.pigs);
    QList<qreal> landedBars;
    QList<qreal> expectedBars;
    // Starts at 1, not 0, so that the axis has some height before a pig has landed.
    double top = 1.0;
    for (int row = 0; row < 6; ++row) {
        const auto code = std::size_t(kShownOrder[std::size_t(row)]);
        // For example, 40 pigs at a chance of 0.35 expect 14.0 landings.
        const double expected = pigs * chances[code];
        landedBars.append(qreal(landed[code]));
        // Whole counts on the bars; the table gives the fraction.
        expectedBars.append(qreal(qRound64(expected)));
        // The taller of the two bars sets the axis, so neither runs off the chart.
        top = std::max({top, double(landed[code]), expected});
        m_table->item(row, 1)->setText(QString::number(landed[code]));
        // With no pigs the share would be zero divided by zero, so a dash stands in.
        m_table->item(row, 2)->setText(pigs > 0 ? QString::number(100.0 * double(landed[code]) / pigs, 'f', 1) + u" %"_s
                                                : u"-"_s);
        m_table->item(row, 3)->setText(QString::number(100.0 * chances[code], 'f', 2) + u" %"_s);
        m_table->item(row, 4)->setText(QString::number(expected, 'f', 1));
    }
    m_bars->showBars(landedBars, expectedBars, top);
    m_verdict->setText(m_result.words);
    m_note->setText(scope() == Scope::AllGames ? m_allGamesNote
                                               : u"This game: the pigs thrown since registration closed, in "_s
                            + (odds() == GameState::Odds::Easy ? u"the easy odds"_s : u"the normal odds"_s)
                            + u". Each pig counts once; the chances are worked out from the throws themselves."_s);
}
