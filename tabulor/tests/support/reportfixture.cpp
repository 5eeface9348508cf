/*
 * Writes test files into the fixture's temporary folder and loads them through a QueryFileReader
 * built on the fixture's report, grid, parameters, prompter and dialog memory. Whatever a load
 * changes stays in those members for tests to inspect.
 */
#include "support/reportfixture.h"

#include <QFile>

namespace tabulor::testing {

QString ReportFixture::WriteFile(const QString& name, const QByteArray& bytes) const
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // If the file cannot be opened, nothing is written, but the path is still returned.
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

QByteArray ReportFixture::CrLf(const QStringList& lines)
{
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

std::optional<LoadedReport> ReportFixture::Load(const QString& path)
{
    QueryFileReader reader(report, grid, params, prompter, dialog);
    return reader.QueryFileLoad(path);
}

std::optional<LoadedReport> ReportFixture::LoadLines(const QStringList& lines, const QString& name)
{
    return Load(WriteFile(name, CrLf(lines)));
}

} // namespace tabulor::testing
