/*
 * Two bar sets, landed and expected, share one count axis; showBars refills both and refits that
 * axis, and countTicks works out its ticks from it.
 */
#pragma once

#include "chartkit.h"

class QBarSet;
class QValueAxis;

// The landings drawn with Qt Charts.
class DiceBarChart : public DiceBars
{
public:
    explicit DiceBarChart(const QStringList &positions, QWidget *parent = nullptr);

    void showBars(const QList<qreal> &landed, const QList<qreal> &expected, qreal top) override;
    QList<qreal> countTicks() const override;

private:
    QBarSet *m_landed = nullptr;
    QBarSet *m_expected = nullptr;
    QValueAxis *m_counts = nullptr;
};
