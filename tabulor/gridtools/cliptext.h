#pragma once

#include <QString>

namespace tabulor {

class ResultsGrid;

// The selection as clipboard text: cells separated by tabs, CR LF between rows, the selection's
// corners taken either way round. Empty when the selection is.
QString ClipboardText(const ResultsGrid& grid);

} // namespace tabulor
