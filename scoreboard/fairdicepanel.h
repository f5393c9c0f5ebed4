#pragma once

#include "fairnesstest.h"
#include "game/gamejournal.h"

#include <QWidget>

#include <array>

class DiceBars;
class QComboBox;
class QLabel;
class QTableWidget;

// How the pigs landed against the chances the throws are built to give:
// bars side by side with the counts, and the verdict in words. This game or
// every game, in either odds.
class FairDicePanel : public QWidget
{
    Q_OBJECT
public:
    using Landings = std::array<qint64, 6>;
    enum class Scope { ThisGame = 0, AllGames = 1 };

    explicit FairDicePanel(QWidget *parent = nullptr);

    // The landings of both scopes and both odds; shown at once.
    void setLandings(Scope scope, GameState::Odds odds, const Landings &landings);
    void choose(Scope scope, GameState::Odds odds);
    Scope scope() const;
    GameState::Odds odds() const;
    // What is shown now.
    const Landings &shownLandings() const;
    const FairnessTest::Result &result() const { return m_result; }
    // The note under the verdict when all games are shown: where their
    // counts come from. This game's has a note of its own.
    void setNote(const QString &text);
    DiceBars *bars() const { return m_bars; }

    // Position codes in the order the console shows the pigs.
    static const std::array<int, 6> kShownOrder;

private:
    void refresh();

    QComboBox *m_scope = nullptr;
    QComboBox *m_odds = nullptr;
    DiceBars *m_bars = nullptr;
    QTableWidget *m_table = nullptr;
    QLabel *m_verdict = nullptr;
    QLabel *m_note = nullptr;
    QString m_allGamesNote;
    std::array<std::array<Landings, 2>, 2> m_landings{}; // by scope, then normal / easy
    FairnessTest::Result m_result;
};
