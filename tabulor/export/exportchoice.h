#pragma once

#include "export/exportmailer.h"
#include "export/reportexporter.h"

#include <QString>

namespace tabulor {

// What the export dialog's controls hold when Export or E-mail is clicked, and what follows from
// them: which name is still missing, the cleaned names, the exporter's request, the tag e-mail
// finds the last export by, where an error is reported and whether the written file is opened.
// The dialog fills it from its controls and writes the cleaned names back into its boxes.
struct ExportChoice
{
    // The export types in the order of the dialog's type buttons.
    enum Type { DatabaseFile = 1, Csv = 2, Html = 3, Xml = 4, Spreadsheet = 5 };
    enum class MissingName { None, File, Table };

    int type = DatabaseFile;
    QString databaseName;  // database file: the file name, without extension
    QString tableName;     // database file: the table
    QString fileName;      // the other types: the name the file-name boxes share, without extension
    bool header = false;   // CSV column titles
    bool standardXml = false;
    bool launchAfter = false; // the shown panel's "Show results after export" box
    bool byteOrderMark = false;
    QString folder;
    QString titleFontName = QStringLiteral("Sans Serif");
    double titleFontSize = 9.75;

    // The name still empty (blanks do not count): the database or file name first, then the
    // table name of a database file.
    MissingName Missing() const;
    // The message for a missing name of this type.
    QString MissingMessage() const;
    // Cleans the names the export writes under: the table name of a database file, else the file
    // name (the database name stays as typed).
    void CleanNames();
    // The exporter's request: the format, the file's path in the folder with the format's
    // extension, the names and the CSV and title settings.
    ReportExporter::Request Request() const;
    // "xml:0" (Tabulor-XML) or "xml:1" (Standard-XML) after an XML export, else empty.
    QString ActionTag() const;
    // The procedure an export error is reported under ("Tabulor.frmExport.ExportToExcel", ...).
    QString ErrorProcedure() const;
    // The written file is opened when rows were written and the launch box is ticked.
    bool OpensAfter(long count) const { return count > 0 && launchAfter; }
    // What E-mail hands the mailer (the caption and subject are the dialog's).
    ExportMailer::ExportFileRequest MailRequest(const QString& lastExportTag) const;
};

} // namespace tabulor
