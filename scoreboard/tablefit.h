#pragma once

class QTableView;

// How the scoreboard's tables show their rows whole.
namespace TableFit {

// Rows no taller than their text needs, so a dozen fit a small screen.
void compactRows(QTableView *table);
// The height that shows rows whole, with the header.
int heightFor(const QTableView *table, int rows);

} // namespace TableFit
