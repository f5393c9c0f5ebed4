#pragma once

#include <QAbstractItemView>
#include <QStringList>

// A cell's text as the host reads it.
inline QString cellText(const QAbstractItemView *table, int row, int column)
{
    const QAbstractItemModel *model = table ? table->model() : nullptr;
    return model ? model->index(row, column).data().toString() : QString();
}

// A table as the host reads it: a row a line, its cells joined by '|'; no
// rows when there is no table.
inline QStringList tableText(const QAbstractItemView *table)
{
    QStringList rows;
    const QAbstractItemModel *model = table ? table->model() : nullptr;
    for (int r = 0; model && r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells.append(cellText(table, r, c));
        rows.append(cells.join(u'|'));
    }
    return rows;
}
