// Loads a query into the results grid and writes it with one export writer: the engine path of
// `tabulor-cli run --format`, with the load and the export timed apart. bench_export.sh runs it
// once per format (and once with "none" for the grid alone) and compares with the peers.
//
//   bench_export CONNSTR SQL FORMAT OUT      FORMAT: none, csv, html, xml, xml-standard, xlsx, json, sqlite
#include "benchgridload.h"
#include "core/run/activitysink.h"
#include "export/csvwriter.h"
#include "export/databasefilewriter.h"
#include "export/htmlwriter.h"
#include "export/jsonwriter.h"
#include "export/standardxmlwriter.h"
#include "export/tabulorxmlwriter.h"
#include "export/xlsxfilewriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace tabulor;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: bench_export CONNSTR SQL FORMAT OUT\n");
        return 2;
    }
    ResultsGrid grid{volibrary::CellTextCodec(QLocale())};
    ColumnInfoList columns;
    c_typGridSettings settings;
    c_typReportDefinition report;
    ActivitySink sink;
    ProgressPacer pacer(sink);
    AverageCharTextMeasurer measurer;
    QElapsedTimer timer;
    timer.start();
    if (!bench::LoadQueryIntoGrid(args[0], args[1], grid, columns, settings, report, measurer, pacer))
        return 5;
    const qint64 loadMs = timer.restart();
    const ExportSource source(grid, columns, report.lngRecordCount);
    const QString& format = args[2];
    const QString& out = args[3];
    ExportResult result;
    result.complete = true;
    if (format == u"csv") {
        result = CsvWriter::Write(source, out, {});
    } else if (format == u"html") {
        result = HtmlWriter::Write(source, out, {});
    } else if (format == u"xml") {
        result = TabulorXmlWriter::Write(source, out);
    } else if (format == u"xml-standard") {
        result = StandardXmlWriter::Write(source, out, QStringLiteral("bench"), {});
    } else if (format == u"xlsx") {
        result = XlsxFileWriter::Write(source, out, {});
    } else if (format == u"json") {
        result = JsonWriter::Write(source, out);
    } else if (format == u"sqlite") {
        DatabaseFileWriter::Options options;
        options.tableName = QStringLiteral("bench");
        result = DatabaseFileWriter::Write(source, out, options);
    } else if (format != u"none") {
        std::fprintf(stderr, "unknown format\n");
        return 2;
    }
    const qint64 exportMs = timer.elapsed();
    if (!result.complete) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(result.error));
        return 1;
    }
    std::printf("rows %ld  load %.2f s  export %.2f s  grid %zu MB\n", report.lngRecordCount,
                loadMs / 1000.0, exportMs / 1000.0, grid.MemoryBytes() >> 20);
    return 0;
}
