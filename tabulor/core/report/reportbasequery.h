#pragma once

#include "core/sql/sqlclausesplitter.h"

#include <QString>

namespace tabulor {

class c_typReportDefinition;

// Splits a query text into the six clauses and takes them as the report's base query; on failure
// the report is left as it was. The text is split as it stands, lines and all: a "--" comment
// ends at its line break, so a text joined onto one line first would lose every clause after
// such a comment. Loading a report (and so the window's Save) and tabulor-cli save both come
// here.
SqlClauseSplitter::Result SetBaseQuery(c_typReportDefinition& report, const QString& text,
                                       volibrary::data::SqlDialect dialect);

} // namespace tabulor
