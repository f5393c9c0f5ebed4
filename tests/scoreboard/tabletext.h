#pragma once

#include <QStringList>
#include <QTableWidget>

// A table as the host reads it: a row a line, its cells joined by '|'; no
// rows when there is no table.
inline QStringList tableText(const QTableWidget *table)
{
    QStringList rows;
    for (int r = 0; table && r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c)
            cells.append(table->item(r, c) ? table->item(r, c)->text() : QString());
        rows.append(cells.join(u'|'));
    }
    return rows;
}
