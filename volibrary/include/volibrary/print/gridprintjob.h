#pragma once

#include <volibrary/volibrary_export.h>
#include <volibrary/print/printservice.h>

class QPagedPaintDevice;

namespace volibrary {

class TwipsPainter;

// One grid print job: the orientation question, then page by page (row blocks down, column bands
// across) with each page's header and footer, and the criteria block after the last row.
class VOLIBRARY_EXPORT GridPrintJob
{
public:
    GridPrintJob(const PrintGridSource& grid, const GridPrintRequest& request);

    // The grid's full width: 500 + every visible column's width + 50.
    double TotalWidth() const;
    // Sets the printer's orientation to the request's and, when the grid is wider than a
    // portrait page, asks whether to print in landscape. False: the user cancelled.
    bool Prepare(QPagedPaintDevice& printer, Prompter* prompter);
    void SetOrientation(enuPrinterOrientation orientation) { m_request.orientation = orientation; }
    // Draws the whole job on the printer (its orientation as Prepare left it).
    PrintResult Paint(QPagedPaintDevice& printer, const PrintControl& control);

private:
    void PrintCell(TwipsPainter& printer, int row, int col, double x, double y, double width,
                   double height);
    void PrintFooter(TwipsPainter& printer, int page, int band);
    bool PrintCriteria(TwipsPainter& printer, double lastBottom);

    const PrintGridSource& m_grid;
    GridPrintRequest m_request;
};

} // namespace volibrary
