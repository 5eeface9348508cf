#pragma once

#include "export/databasefilewriter.h"
#include "export/exportsource.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace volibrary {
class Prompter;
}

namespace tabulor {

class ReportSession;

enum class ExportFormat { Csv, Html, TabulorXml, StandardXml, DatabaseFile, Xlsx, Json };

// One export of an open report's grid, as the export dialog and tabulor-cli ask for it: picks the
// writer, fills in what it needs from the session (display title, summary, grid switches, who and
// where for Standard-XML) and runs it.
class ReportExporter
{
public:
    struct Request
    {
        ExportFormat format = ExportFormat::Csv;
        // The file written, extension included (Standard-XML: the ".xml" file; its ".xsd" goes
        // beside it).
        QString path;
        // Standard-XML: the file name as typed (the document's title and row element).
        QString fileName;
        QString tableName;          // database file
        // Database file: asking before adding rows to an existing table, or not.
        DatabaseFileWriter::Options::ExistingTable existingTable =
            DatabaseFileWriter::Options::ExistingTable::Ask;
        bool header = false;        // CSV column titles
        bool byteOrderMark = false; // CSV
        QString dialogCaption = QStringLiteral("Tabulor  -  Export / Email file options");
        // The report title box's font, for the HTML title and footer.
        QString titleFontName = QStringLiteral("Sans Serif");
        double titleFontSize = 9.75;
        std::uint32_t buttonTextColor = 0;
        double twipsPerPixel = 15;
    };

    explicit ReportExporter(ReportSession& session) : m_session(session) {}

    ExportResult Export(const Request& request, volibrary::Prompter* prompter,
                        const ExportProgress& progress = {},
                        const std::function<void()>& tableReady = {});

    // "csv", "html", "xml", "xml-standard", "sqlite", "xlsx", "json"; nullopt for other names.
    static std::optional<ExportFormat> FormatNamed(const QString& name);
    // The file extension of a format, with its dot (".csv", ".htm", ".xml", ".sqlite", ...).
    static QString Extension(ExportFormat format);

private:
    ReportSession& m_session;
};

} // namespace tabulor
