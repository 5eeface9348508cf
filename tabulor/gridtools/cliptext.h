#pragma once

#include <QString>

namespace tabulor {

class ResultsGrid;

// The selection as clipboard text: cells separated by tabs, rows ending in CR LF between them
// (the grid's Clip separates rows by a bare carriage return). Empty when the selection is.
QString ClipboardText(const ResultsGrid& grid);

} // namespace tabulor
