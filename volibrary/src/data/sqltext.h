#pragma once

#include <QString>

namespace volibrary::data::internal {

// True when `sql` holds at most one statement: nothing but blanks, comments and semicolons
// after the first statement-ending semicolon. Quotes ('', "", ``, []), dollar-quoted bodies and
// comments (--, nested /* */) are skipped, so a ';' inside them does not count.
bool IsSingleStatement(const QString& sql);

} // namespace volibrary::data::internal
