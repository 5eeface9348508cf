/*
 * Runs grid, list and text print jobs into PDF files. Each entry point opens a ReplacementFile on
 * the target path and builds a QPdfWriter over it from the page setup. It lets the job prepare and
 * paint, then destroys the writer and hands the result to Finish, which commits the file only for
 * a fully printed job. If the file cannot be opened, the call returns at once with an error and
 * nothing is painted.
 */
#include <volibrary/print/printservice.h>

#include <volibrary/print/gridprintjob.h>
#include <volibrary/print/listprintjob.h>
#include <volibrary/print/textprintjob.h>

#include <volibrary/text/numerictext.h>
#include <volibrary/system/replacementfile.h>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPageSize>
#include <QPdfWriter>

#include <memory>

namespace volibrary {

// Question text for a report wider than a portrait page; its answers are Yes for landscape, No for
// portrait and Cancel.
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

QPageSize::PageSizeId PageSizeNamed(const QString& name)
{
    // Matching ignores case and surrounding spaces; an unknown or empty name gives A4.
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
// waits for one. It writes into a replacement file, which takes the target's place only when the
// whole job printed.
std::unique_ptr<QPdfWriter> PdfPrinter(QIODevice* file, const PdfPageSetup& setup)
{
    auto printer = std::make_unique<QPdfWriter>(file);
    // Sets 1200 dots per inch; TwipsPainter scales its twips to whatever resolution the device
    // reports.
    printer->setResolution(1200);
    printer->setPageSize(QPageSize(PageSizeNamed(setup.pageSize)));
    // Negative margins are clamped to zero, and the same margin goes on all four sides.
    const double m = std::max(0.0, setup.marginMillimetres);
    printer->setPageMargins(QMarginsF(m, m, m, m), QPageLayout::Millimeter);
    printer->setCreator(QStringLiteral("voLibrary"));
    return printer;
}

// A PDF job that did not finish leaves no file behind: half a report must not pass for a whole one.
PrintResult Finish(PrintResult result, ReplacementFile& file)
{
    // A cancelled or failed job discards the file; a printed job whose commit fails becomes Failed
    // with the file's error.
    if (result.outcome != PrintOutcome::Printed) {
        file.Discard();
    } else if (!file.Commit()) {
        result.outcome = PrintOutcome::Failed;
        result.error = QStringLiteral("Cannot write '%1': %2").arg(file.Target(), file.errorString());
    }
    return result;
}

bool Open(ReplacementFile& file, PrintResult& result)
{
    if (file.open(QIODevice::WriteOnly))
        return true;
    result.error = QStringLiteral("Cannot write '%1': %2").arg(file.Target(), file.errorString());
    return false;
}

} // namespace

PrintResult PrintService::PrintGridToPdf(const PrintGridSource& grid, const GridPrintRequest& request,
                                         const QString& pdfPath, const PrintControl& control,
                                         const PdfPageSetup& setup)
{
    PrintResult result;
    ReplacementFile file(pdfPath);
    if (!Open(file, result))
        return result;
    std::unique_ptr<QPdfWriter> printer = PdfPrinter(&file, setup);
    GridPrintJob job(grid, request);
    // A false from Prepare, which is given the control's prompter, ends the job as Cancelled
    // before anything is painted.
    if (!job.Prepare(*printer, control.prompter)) {
        result.outcome = PrintOutcome::Cancelled;
        return result;
    }
    result = job.Paint(*printer, control);
    // The writer is destroyed before Finish, so it no longer uses the file when the file is
    // committed or discarded.
    printer.reset();
    return Finish(result, file);
}

PrintResult PrintService::PrintListToPdf(const PrintListSource& list, const QString& title,
                                         const QString& userName, const QString& pdfPath,
                                         const PrintControl& control, const PdfPageSetup& setup)
{
    PrintResult result;
    ReplacementFile file(pdfPath);
    if (!Open(file, result))
        return result;
    std::unique_ptr<QPdfWriter> printer = PdfPrinter(&file, setup);
    ListPrintJob job(list, title, userName);
    // A list asks no question: Prepare only turns the page to landscape when the columns are too
    // wide.
    job.Prepare(*printer);
    result = job.Paint(*printer, control);
    printer.reset();
    return Finish(result, file);
}

PrintResult PrintService::PrintTextToPdf(const QString& text, double fontSize, const QString& title,
                                         const QString& userName, const QString& pdfPath,
                                         const PrintControl& control, const PdfPageSetup& setup)
{
    PrintResult result;
    ReplacementFile file(pdfPath);
    if (!Open(file, result))
        return result;
    std::unique_ptr<QPdfWriter> printer = PdfPrinter(&file, setup);
    // Text jobs set their own portrait orientation in Paint, so there is no Prepare step.
    TextPrintJob job(text, fontSize, title, userName);
    result = job.Paint(*printer, control);
    printer.reset();
    return Finish(result, file);
}

} // namespace volibrary
