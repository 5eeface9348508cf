#pragma once

#include "export/exportsource.h"

#include <QDateTime>

namespace tabulor {

// The Standard-XML export: a Data-Set document with one element per row and per cell, and an XML
// Schema (.xsd) beside it that the document names and validates against. Element names are the
// encoded file name (rows) and column names (cells); columns of the same name get distinct
// elements.
class StandardXmlWriter
{
public:
    struct Options
    {
        QString computer;
        QString user;
        QString dataSource;
        QString version;
        QDateTime generated = QDateTime::currentDateTime();
    };

    // `basePath` is the path without extension: ".xml" and ".xsd" are added. `fileName` is the name
    // as typed (the title and the row element's name). Both files replace older ones only once
    // both are complete.
    static ExportResult Write(const ExportSource& source, const QString& basePath,
                              const QString& fileName, const Options& options,
                              const ExportProgress& progress = {});

    // The cell elements' names, in column order: the encoded column names, made unique.
    static std::vector<QString> CellElementNames(const std::vector<ExportColumn>& columns);

    // The row element's name and the schema's location as the document names them.
    static QString RowElementName(const QString& fileName);
    static QString SchemaLocation(const QString& fileName);
};

} // namespace tabulor
