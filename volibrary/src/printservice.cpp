/*
 * Turns a grid, a list or a plain text into a PDF file by pairing a print job object with a PDF
 * writer. Each public method first probes that the target path can be opened for writing. It then
 * builds a writer from the page setup and lets the job paint. The writer is destroyed before
 * Finish inspects the result, so the check sees what was left on disk. A job that does not end as
 * Printed has its file deleted.
 */
#include <volibrary/printservice.h>

#include "gridprintjob.h"
#include "listprintjob.h"
#include "textprintjob.h"

#include <volibrary/numerictext.h>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPageSize>
#include <QPdfWriter>

#include <memory>

namespace volibrary {

PrintGridSource::~PrintGridSource() = default;
PrintListSource::~PrintListSource() = default;

// Judged against the default QLocale at the time of the call, so the answer follows the
// application's current default locale.
bool PrintGridSource::IsNumeric(const QString& text) const { return IsNumericText(text, QLocale()); }

QString PrintService::OrientationQuestion()
{
    return QStringLiteral(
        "The contents of this report is wider than the printer width (PORTRAIT mode).\n"
        "Select an option button below:\n"
        "\n"
        "\tYes\t=   LANDSCAPE mode.\n"
        "\tNo\t=   PORTRAIT (current mode).\n"
        "\tCancel\t=   Cancel print job.\n"
        "\n"
        "\n"
        "\tSet print orientation to LANDSCAPE?\n"
        "\n");
}

namespace {

// Matching ignores case and surrounding spaces, so " Legal " gives Legal. Any other name,
// including an empty one, falls back to A4.
QPageSize::PageSizeId PageSizeNamed(const QString& name)
{
    const QString n = name.trimmed().toLower();
    if (n == u"letter")
        return QPageSize::Letter;
    if (n == u"legal")
        return QPageSize::Legal;
    if (n == u"a3")
        return QPageSize::A3;
    return QPageSize::A4;
}

// A PDF writer rather than a PDF printer: it needs no print system, so a headless job never
// waits for one.
std::unique_ptr<QPdfWriter> PdfPrinter(const QString& path, const PdfPageSetup& setup)
{
    auto printer = std::make_unique<QPdfWriter>(path);
    // This is the logical resolution in dots per inch that painters on this writer measure in.
    printer->setResolution(1200);
    printer->setPageSize(QPageSize(PageSizeNamed(setup.pageSize)));
    // Negative margins are clamped to zero. A margin of 5 gives 5 mm on all four sides.
    const double m = std::max(0.0, setup.marginMillimetres);
    printer->setPageMargins(QMarginsF(m, m, m, m), QPageLayout::Millimeter);
    printer->setCreator(QStringLiteral("voLibrary"));
    return printer;
}

// A PDF job that did not finish leaves no file behind: half a report must not pass for a whole one.
PrintResult Finish(PrintResult result, const QString& path)
{
    // A Printed result whose file is absent is turned into Failed with an error text. Success is
    // thus only reported together with an existing file.
    if (result.outcome != PrintOutcome::Printed)
        QFile::remove(path);
    else if (!QFileInfo(path).isFile()) {
        result.outcome = PrintOutcome::Failed;
        result.error = QStringLiteral("The file '%1' was not written.").arg(path);
    }
    return result;
}

// Probes the path before any painting work. Append mode does not truncate, so an existing file
// keeps its contents through the probe. A file that the probe itself created is removed again.
bool CanWrite(const QString& path, PrintResult& result)
{
    QFile probe(path);
    const bool existed = probe.exists();
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
        result.error = QStringLiteral("Cannot write '%1': %2").arg(path, probe.errorString());
        return false;
    }
    probe.close();
    if (!existed)
        QFile::remove(path);
    return true;
}

} // namespace

PrintResult PrintService::PrintGridToPdf(const PrintGridSource& grid, const GridPrintRequest& request,
                                         const QString& pdfPath, const PrintControl& control,
                                         const PdfPageSetup& setup)
{
    PrintResult result;
    if (!CanWrite(pdfPath, result))
        return result;
    std::unique_ptr<QPdfWriter> printer = PdfPrinter(pdfPath, setup);
    GridPrintJob job(grid, request);
    // The prompter goes to Prepare. A false return is reported as Cancelled with no error text and
    // returns without going through Finish.
    if (!job.Prepare(*printer, control.prompter)) {
        result.outcome = PrintOutcome::Cancelled;
        return result;
    }
    result = job.Paint(*printer, control);
    // The writer is destroyed here, before Finish looks at the file.
    printer.reset();
    return Finish(result, pdfPath);
}

PrintResult PrintService::PrintListToPdf(const PrintListSource& list, const QString& title,
                                         const QString& userName, const QString& pdfPath,
                                         const PrintControl& control, const PdfPageSetup& setup)
{
    PrintResult result;
    if (!CanWrite(pdfPath, result))
        return result;
    std::unique_ptr<QPdfWriter> printer = PdfPrinter(pdfPath, setup);
    ListPrintJob job(list, title, userName);
    // Unlike the grid job, this preparation takes no prompter and its outcome is not checked.
    job.Prepare(*printer);
    result = job.Paint(*printer, control);
    printer.reset();
    return Finish(result, pdfPath);
}

PrintResult PrintService::PrintTextToPdf(const QString& text, double fontSize, const QString& title,
                                         const QString& userName, const QString& pdfPath,
                                         const PrintControl& control, const PdfPageSetup& setup)
{
    PrintResult result;
    if (!CanWrite(pdfPath, result))
        return result;
    std::unique_ptr<QPdfWriter> printer = PdfPrinter(pdfPath, setup);
    TextPrintJob job(text, fontSize, title, userName);
    // The text job is painted directly, with no preparation call.
    result = job.Paint(*printer, control);
    printer.reset();
    return Finish(result, pdfPath);
}

} // namespace volibrary
