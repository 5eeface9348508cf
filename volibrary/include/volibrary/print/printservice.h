#pragma once

#include <volibrary/system/printsources.h>
#include <volibrary/volibrary_export.h>

#include <QString>

#include <functional>

namespace volibrary {

class Prompter;

// One grid print job as the caller describes it.
struct GridPrintRequest
{
    QString title;
    QString userName;
    enuPrinterOrientation orientation = vbPortrait;
    bool gridLines = true;
    // Shown under the grid as "Report Criteria:"; lines separated by CR LF (or LF).
    QString criteria;
};

// How a job talks back while it runs.
struct PrintControl
{
    // Asks the orientation question and receives error reports; without one the question is
    // answered "No" (keep the caller's orientation) and errors are only returned.
    Prompter* prompter = nullptr;
    // Called after every finished page with the number of pages so far; returning false cancels
    // the job (the pages printed so far are dropped).
    std::function<bool(int pages)> pagePrinted;
};

enum class PrintOutcome { Printed, Cancelled, Failed };

struct PrintResult
{
    PrintOutcome outcome = PrintOutcome::Failed;
    int pages = 0;
    QString error;
};

// Page set-up of a headless job.
struct PdfPageSetup
{
    QString pageSize = QStringLiteral("A4");   // A4, Letter, Legal, A3
    double marginMillimetres = 10;
};

// The printing service without any window: grids, lists and text drawn straight into a PDF file.
// The interactive forms (printer choice, preview) are in PrintDialogs. A job streams page by
// page, so its memory does not grow with the number of pages.
class VOLIBRARY_EXPORT PrintService
{
public:
    static PrintResult PrintGridToPdf(const PrintGridSource& grid, const GridPrintRequest& request,
                                      const QString& pdfPath, const PrintControl& control = {},
                                      const PdfPageSetup& setup = {});
    static PrintResult PrintListToPdf(const PrintListSource& list, const QString& title,
                                      const QString& userName, const QString& pdfPath,
                                      const PrintControl& control = {}, const PdfPageSetup& setup = {});
    static PrintResult PrintTextToPdf(const QString& text, double fontSize, const QString& title,
                                      const QString& userName, const QString& pdfPath,
                                      const PrintControl& control = {}, const PdfPageSetup& setup = {});

    // The question asked when a grid is wider than a portrait page.
    static QString OrientationQuestion();
    static QString OrientationQuestionTitle() { return QStringLiteral("Adjust printer width"); }
};

} // namespace volibrary
