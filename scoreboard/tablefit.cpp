/*
 * Fixes a table's row height from its font and turns a row count into a widget height by that same
 * setting, so compactRows comes before heightFor.
 */
#include "tablefit.h"

#include <QHeaderView>
#include <QTableView>

void TableFit::compactRows(QTableView *table)
{
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
}

int TableFit::heightFor(const QTableView *table, int rows)
{
    return 2 * table->frameWidth() + table->horizontalHeader()->sizeHint().height()
        + rows * table->verticalHeader()->defaultSectionSize();
}
