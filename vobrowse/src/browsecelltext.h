#pragma once

#include <vobrowse/vobrowse_export.h>

#include <QLocale>
#include <QString>

#include <string_view>

namespace vobrowse::internal {

// The text a look-up list shows for a value: trimmed, line feeds removed and carriage returns
// turned into "; " so that a row stays one line; in a column whose name contains "date", an
// all-digit yyyymmdd or yyyymmddhhnn value is shown as a date.
class VOBROWSE_EXPORT BrowseCellText
{
public:
    static QString Shown(const QString& fieldName, std::string_view utf8, const QLocale& locale);
};

} // namespace vobrowse::internal
