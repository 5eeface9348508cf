/*
 * Turns the export dialog's choice into what the export needs: which name is still missing, the
 * cleaned names, the exporter's request, the mail request and the procedure an error is reported
 * under. A table indexed by type minus one gives each type's missing-name message and its error
 * context.
 */
#include "export/exportchoice.h"

#include "export/exportnames.h"

#include <array>

namespace tabulor {

namespace {

// Per-type texts: the message shown when a name is missing, and the word that ends the error
// procedure name.
struct TypeRules
{
    const char* missing;
    const char* writerContext;
};

// Index 0 is type 1.
constexpr std::array<TypeRules, 5> kTypes{{
    {"Please supply a suitable database and table name before the export to MS ACCESS begins.", "ExportToAccess"},
    {"Please supply a suitable file name before the export to MS EXCEL begins.", "ExportToExcel"},
    {"Please supply a suitable file name before the export to HTML begins.", "ExportToHTML"},
    {"Please supply a suitable file name before the export to XML begins.", "ExportToXML"},
    {"Please supply a suitable file name before the export to XLSX begins.", "ExportToXlsx"},
}};

const TypeRules& Rules(int type)
{
    // A type outside 1 to 5 falls back to index 0, the database-file entry; type 3 (HTML) reads
    // index 2.
    return kTypes[std::size_t(type >= ExportChoice::DatabaseFile && type <= ExportChoice::Spreadsheet ? type - 1 : 0)];
}

} // namespace

ExportChoice::MissingName ExportChoice::Missing() const
{
    // A database file checks its database name and the other types check the shared file name, so
    // a blank name of either kind is reported as File before the table name is looked at.
    const QString& name = type == DatabaseFile ? databaseName : fileName;
    if (name.trimmed().isEmpty())
        return MissingName::File;
    if (type == DatabaseFile && tableName.trimmed().isEmpty())
        return MissingName::Table;
    return MissingName::None;
}

QString ExportChoice::MissingMessage() const
{
    return QString::fromLatin1(Rules(type).missing);
}

void ExportChoice::CleanNames()
{
    if (type == DatabaseFile)
        tableName = ExportNames::CleanTableName(tableName);
    else
        fileName = ExportNames::CleanFileName(fileName);
}

ReportExporter::Request ExportChoice::Request() const
{
    ReportExporter::Request request;
    request.titleFontName = titleFontName;
    request.titleFontSize = titleFontSize;
    request.byteOrderMark = byteOrderMark;
    QString name;
    if (type == DatabaseFile) {
        request.format = ExportFormat::DatabaseFile;
        request.tableName = tableName;
        name = databaseName.trimmed();
    } else {
        name = fileName.trimmed();
        request.header = header;
        // Any type that is not DatabaseFile, Csv, Html or Spreadsheet ends up here as one of the
        // XML formats, picked by standardXml.
        request.format = type == Csv           ? ExportFormat::Csv
                         : type == Html        ? ExportFormat::Html
                         : type == Spreadsheet ? ExportFormat::Xlsx
                         : standardXml         ? ExportFormat::StandardXml
                                               : ExportFormat::TabulorXml;
    }
    // With folder "C:/out" and name "Sales", a CSV export gets "C:/out/Sales" plus the extension
    // ReportExporter gives for CSV; the name is trimmed, but not cleaned here.
    request.path = folder + u'/' + name + ReportExporter::Extension(request.format);
    request.fileName = name;
    return request;
}

QString ExportChoice::ActionTag() const
{
    if (type != Xml)
        return {};
    return standardXml ? QStringLiteral("xml:1") : QStringLiteral("xml:0");
}

QString ExportChoice::ErrorProcedure() const
{
    // For example, a standard-XML export gives "Tabulor.frmExport.ExportToXML2" and a Tabulor-XML
    // export "Tabulor.frmExport.ExportToXML1".
    QString procedure = QStringLiteral("Tabulor.frmExport.") + QString::fromLatin1(Rules(type).writerContext);
    if (type == Xml)
        procedure += standardXml ? QStringLiteral("2") : QStringLiteral("1");
    return procedure;
}

ExportMailer::ExportFileRequest ExportChoice::MailRequest(const QString& lastExportTag) const
{
    ExportMailer::ExportFileRequest request;
    request.exportType = type;
    request.standardXml = standardXml;
    request.lastExportTag = lastExportTag;
    request.exportPath = folder;
    request.databaseName = databaseName.trimmed();
    request.fileName = fileName.trimmed();
    return request;
}

} // namespace tabulor
