#pragma once

#include <volibrary/data/sqllexer.h>

#include <QString>

class QWidget;

namespace volibrary {
class Prompter;
}

namespace tabulor {
class ReportSession;
}

namespace tabulor::ui {

class FilterPanel;

// A filter's look-up button: opens voBrowse on the report's own connection with the filter's
// look-up SQL (its placeholder already holding the filter's value) and puts the picked value
// into the filter through the filter's own rules.
class FilterLookup
{
public:
    static void Run(ReportSession& session, volibrary::Prompter& prompter, FilterPanel& panel,
                    QWidget* window, int n);

    // The statement the button runs: the look-up SQL on one line (FlattenSql: a "--" comment
    // still ends at its line break), trimmed.
    static QString Statement(const QString& lookupSql, volibrary::data::SqlDialect dialect);
};

} // namespace tabulor::ui
