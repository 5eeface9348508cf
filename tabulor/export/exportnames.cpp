/*
 * Name cleaning: each listed character becomes a space, then a single pass turns each pair of
 * spaces into one.
 */
#include "export/exportnames.h"

namespace tabulor {

namespace {

QString Clean(QString name, const QString& characters)
{
    for (const QChar c : characters)
        name.replace(c, u' ');
    // Replacing in one pass means three spaces become two; "a . b" gives "a  b", with two spaces.
    name.replace(QStringLiteral("  "), QStringLiteral(" "));
    return name;
}

} // namespace

QString ExportNames::CleanTableName(const QString& name)
{
    return Clean(name, QStringLiteral("!.[]"));
}

QString ExportNames::CleanFileName(const QString& name)
{
    return Clean(name, QStringLiteral("/.*?\\"));
}

} // namespace tabulor
