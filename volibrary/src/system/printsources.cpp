/*
 * Defines the out-of-line destructors for the two print sources and a numeric-text test that uses
 * the current locale.
 */
#include <volibrary/system/printsources.h>

#include <volibrary/text/numerictext.h>

#include <QLocale>

namespace volibrary {

PrintGridSource::~PrintGridSource() = default;
PrintListSource::~PrintListSource() = default;

bool PrintGridSource::IsNumeric(const QString& text) const { return IsNumericText(text, QLocale()); }

} // namespace volibrary
