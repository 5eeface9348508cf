/*
 * Runs printing for grids, list views and plain text through one shared path. A QPrinter is chosen
 * and the job prepares its page. For small jobs, a preview is shown that the user must accept. The
 * job is then painted under a cancellable progress window, and any failure is reported to
 * ErrorReporter. The printer chooser and the previewer are process-wide slots; when set, they
 * replace the Qt dialogs. TreeWidgetListSource adapts a QTreeWidget to the PrintListSource
 * interface that ListPrintJob reads.
 */
#include <volibrary/widgets/printdialogs.h>

#include "frmerror.h"
#include <volibrary/print/gridprintjob.h>
#include <volibrary/print/gridprintlayout.h>
#include "system/libraryinfo.h"
#include <volibrary/print/listprintjob.h>
#include <volibrary/print/textprintjob.h>
#include <volibrary/print/twipspainter.h>

#include <volibrary/system/errorreporter.h>

#include <QApplication>
#include <QHeaderView>
#include <QPrintDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <QPrinter>
#include <QProgressDialog>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace volibrary {

// --- TreeWidgetListSource ------------------------------------------------------------------------

TreeWidgetListSource::TreeWidgetListSource(const QTreeWidget& list) : m_list(list)
{
    // Takes a snapshot of every item at construction, in the iterator's depth-first order, so
    // child items count as rows too. Items added or removed later are not seen, and deleting any
    // of them leaves dangling pointers. The const_cast is needed because the iterator constructor
    // takes a non-const tree.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&list)); *it; ++it)
        m_items.push_back(*it);
    const int dpi = list.logicalDpiX();
    // Without a positive DPI, m_twipsPerPixel keeps the value it was initialised with. At 96 DPI
    // it is 15, so a 100-pixel column prints 1500 twips wide.
    if (dpi > 0)
        m_twipsPerPixel = 1440.0 / dpi;
}

TreeWidgetListSource::~TreeWidgetListSource() = default;

int TreeWidgetListSource::ColumnCount() const { return m_list.columnCount(); }

QString TreeWidgetListSource::Heading(int col) const
{
    const QTreeWidgetItem* header = m_list.headerItem();
    return header ? header->text(col) : QString();
}

int TreeWidgetListSource::ColumnWidth(int col) const
{
    return qRound(m_list.columnWidth(col) * m_twipsPerPixel);
}

// Reads the header item's alignment. Right is tested before horizontal centre, and any other
// alignment, including none, counts as left.
int TreeWidgetListSource::ColumnAlignment(int col) const
{
    const QTreeWidgetItem* header = m_list.headerItem();
    const int alignment = header ? header->textAlignment(col) : 0;
    if (alignment & Qt::AlignRight)
        return AlignRight;
    if (alignment & Qt::AlignHCenter)
        return AlignCentre;
    return AlignLeft;
}

int TreeWidgetListSource::RowCount() const { return int(m_items.size()); }

QString TreeWidgetListSource::Text(int row, int col) const
{
    // A row outside the snapshot yields an empty string instead of failing.
    return row >= 0 && row < RowCount() ? m_items[std::size_t(row)]->text(col) : QString();
}

// Packs the foreground colour of column 0 as 0x00BBGGRR, so pure red gives 0xFF. Returns 0, which
// is black, for a row out of range or a row without its own foreground role.
std::uint32_t TreeWidgetListSource::RowForeColor(int row) const
{
    if (row < 0 || row >= RowCount())
        return 0;
    const QVariant brush = m_items[std::size_t(row)]->data(0, Qt::ForegroundRole);
    if (!brush.isValid())
        return 0;
    const QColor c = brush.value<QBrush>().color();
    return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
}

PrintFont TreeWidgetListSource::Font() const
{
    PrintFont font;
    font.name = m_list.font().family();
    // pointSizeF is -1 for fonts sized in pixels, and that case falls back to 8.25 points.
    font.size = m_list.font().pointSizeF() > 0 ? m_list.font().pointSizeF() : 8.25;
    return font;
}

// --- PrintDialogs ----------------------------------------------------------------------------------

namespace {

PrintDialogs::PrinterChooser& ChooserSlot()
{
    static PrintDialogs::PrinterChooser chooser;
    return chooser;
}

PrintDialogs::Previewer& PreviewerSlot()
{
    static PrintDialogs::Previewer previewer;
    return previewer;
}

// A chooser that has been set fully replaces QPrintDialog. Its return value decides whether
// printing goes on.
bool ChoosePrinter(QPrinter& printer, QWidget* owner)
{
    if (const auto& chooser = ChooserSlot())
        return chooser(printer, owner);
    QPrintDialog dialog(&printer, owner);
    dialog.setWindowTitle(QStringLiteral("Print"));
    return dialog.exec() == QDialog::Accepted;
}

// The preview: the pages as they will print, zoomable, with Print and Cancel. Print goes to the
// printer chosen before, without asking again.
bool Preview(QPrinter& printer, QWidget* owner, const std::function<void(QPrinter&)>& paint)
{
    // A previewer that has been set replaces the whole dialog. It receives the same paint callback
    // that the built-in QPrintPreviewWidget would call.
    if (const auto& previewer = PreviewerSlot())
        return previewer(printer, owner, paint);
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("frmPrintPreview"));
    dialog.setWindowTitle(QStringLiteral("Print preview"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* tools = new QToolBar(&dialog);
    auto* preview = new QPrintPreviewWidget(&printer, &dialog);
    preview->setObjectName(QStringLiteral("printPreview"));
    tools->addAction(QStringLiteral("Fit width"), preview, &QPrintPreviewWidget::fitToWidth);
    tools->addAction(QStringLiteral("Whole page"), preview, &QPrintPreviewWidget::fitInView);
    tools->addAction(QStringLiteral("Zoom in"), preview, [preview] { preview->zoomIn(); });
    tools->addAction(QStringLiteral("Zoom out"), preview, [preview] { preview->zoomOut(); });
    tools->addSeparator();
    tools->addAction(QStringLiteral("Previous page"), preview,
                     [preview] { preview->setCurrentPage(preview->currentPage() - 1); });
    tools->addAction(QStringLiteral("Next page"), preview,
                     [preview] { preview->setCurrentPage(preview->currentPage() + 1); });
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("&Print"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("cmdPrint"));
    buttons->addButton(QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(tools);
    layout->addWidget(preview, 1);
    layout->addWidget(buttons);
    // The lambda holds paint by reference, which is valid because exec() below runs while this
    // function's caller still holds the callback. The preview widget can request repaints many
    // times, for instance on each change of zoom.
    QObject::connect(preview, &QPrintPreviewWidget::paintRequested, &dialog,
                     [&paint](QPrinter* p) { paint(*p); });
    // Big enough to read a page.
    if (owner && owner->window())
        dialog.resize(owner->window()->size() * 0.9);
    else
        dialog.resize(900, 700);
    return dialog.exec() == QDialog::Accepted;
}

// A progress window that lets the user stop a long job between two pages.
class CancelWindow
{
public:
    // With both minimum and maximum set to 0, the progress dialog shows a busy indicator instead
    // of a percentage. It appears only if the job runs longer than 500 ms.
    explicit CancelWindow(QWidget* owner)
        : m_dialog(QStringLiteral("Printing report..."), QStringLiteral("Cancel"), 0, 0, owner)
    {
        m_dialog.setWindowTitle(QStringLiteral("Print"));
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(500);
    }

    // The returned control holds a pointer to this window, so it must not be used after the
    // CancelWindow is destroyed. RunJob keeps both within one runOnce call.
    PrintControl Control(Prompter* prompter)
    {
        PrintControl control;
        control.prompter = prompter;
        // Called by the job after each page. It updates the label and pumps events so that Cancel
        // can be clicked. Returning false, once the user has cancelled, tells the job to stop.
        control.pagePrinted = [this](int pages) {
            m_dialog.setLabelText(QStringLiteral("Printing report... page %1").arg(pages));
            m_dialog.setValue(0);
            QApplication::processEvents();
            return !m_dialog.wasCanceled();
        };
        return control;
    }

    void Close() { m_dialog.reset(); }

private:
    QProgressDialog m_dialog;
};

// Reports only Failed results; Printed and Cancelled results pass silently. With a null prompter,
// the choice of how to report is left to ErrorReporter.
void ReportFailure(Prompter* prompter, const PrintResult& result, const QString& procedure)
{
    if (result.outcome != PrintOutcome::Failed)
        return;
    ErrorReporter::Report(prompter, {482, result.error, LibraryTitle(), procedure});
}

// Chooses, previews (small jobs) and prints. `prepare` sets the page up once the printer is
// known and says whether to go on; `paint` draws the job.
PrintOutcome RunJob(QWidget* owner, Prompter* prompter, const QString& procedure,
                    const std::function<bool(QPrinter&)>& prepare,
                    const std::function<int(QPrinter&)>& estimatePages,
                    const std::function<PrintResult(QPrinter&, const PrintControl&)>& paint)
{
    // Order: choose a printer, prepare the page (which may cancel), estimate pages, preview if the
    // job is small, print, remove any partial PDF, and report. Prepare runs before the estimate so
    // the estimate sees the orientation and margins the job set.
    QPrinter printer(QPrinter::HighResolution);
    if (!ChoosePrinter(printer, owner))
        return PrintOutcome::Cancelled;
    if (!prepare(printer))
        return PrintOutcome::Cancelled;
    PrintResult last;
    last.outcome = PrintOutcome::Cancelled;
    // Every paint, whether for preview or for the real printer, gets a fresh cancel window. last
    // is overwritten each time, so the outcome returned is that of the final, real print.
    auto runOnce = [&](QPrinter& target) {
        CancelWindow cancel(owner);
        last = paint(target, cancel.Control(prompter));
        cancel.Close();
    };
    // At or below PreviewPageLimit, rejecting the preview cancels the whole job before anything
    // reaches the printer. Larger jobs print straight away without a preview.
    if (estimatePages(printer) <= PrintDialogs::PreviewPageLimit &&
        !Preview(printer, owner, [&](QPrinter& target) { runOnce(target); }))
        return PrintOutcome::Cancelled;
    runOnce(printer);
    // A cancelled or failed job into a PDF file leaves no half-written file behind.
    if (last.outcome != PrintOutcome::Printed && printer.outputFormat() == QPrinter::PdfFormat &&
        !printer.outputFileName().isEmpty())
        QFile::remove(printer.outputFileName());
    ReportFailure(prompter, last, procedure);
    return last.outcome;
}

} // namespace

// Returns nullptr when the user cancels. Otherwise the caller owns the configured printer.
std::unique_ptr<QPrinter> PrintDialogs::SetPrinter(QWidget* owner)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!ChoosePrinter(*printer, owner))
        return nullptr;
    return printer;
}

// The request is shared with the job and is updated in place. After preparation its orientation
// records what was actually used.
PrintOutcome PrintDialogs::PrintMSHGrid(QWidget* owner, const PrintGridSource& grid,
                                        GridPrintRequest& request, Prompter* prompter)
{
    GridPrintJob job(grid, request);
    const PrintOutcome outcome = RunJob(
        owner, prompter, QStringLiteral("voLibrary.clsGenFunctions.PrintMSHGrid"),
        [&](QPrinter& printer) {
            // Landscape picked in the print dialog counts as the caller's choice.
            if (printer.pageLayout().orientation() == QPageLayout::Landscape)
                job.SetOrientation(vbLandscape);
            if (!job.Prepare(printer, prompter))
                return false;
            request.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape
                                      ? vbLandscape
                                      : vbPortrait;
            return true;
        },
        [&](QPrinter& printer) {
            // Roughly: rows per page from the default row height, times the bands.
            const double pageHeight = TwipsPainter::PrintableHeight(printer);
            // At least one row per page. A printable height of 15000 twips gives 15000 * 0.8 / 240
            // = 50 rows. With 120 grid rows and 2 bands, the estimate is int(120 / 50 + 1) * 2 = 6
            // pages.
            const double rowsPerPage = std::max(1.0, pageHeight * 0.8 / 240.0);
            const auto bands = GridPrintLayout::Bands(grid, TwipsPainter::PrintableWidth(printer));
            // A grid that yields no bands is still counted as one band.
            return int(grid.Rows() / rowsPerPage + 1) * int(std::max<std::size_t>(bands.size(), 1));
        },
        [&](QPrinter& printer, const PrintControl& control) { return job.Paint(printer, control); });
    return outcome;
}

// Passes no prompter, so any failure report goes to ErrorReporter without one. Preparation can
// never cancel this job.
PrintOutcome PrintDialogs::PrintList(QWidget* owner, const PrintListSource& list,
                                     const QString& title, const QString& userName)
{
    ListPrintJob job(list, title, userName);
    return RunJob(
        owner, nullptr, QStringLiteral("voLibrary.clsGenFunctions.PrintListView"),
        [&](QPrinter& printer) {
            job.Prepare(printer);
            return true;
        },
        [&](QPrinter& printer) {
            // At a printable height of 15000 twips there are 67.5 lines per page, so 100 rows give
            // int(100 / 67.5) + 1 = 2 pages.
            const double lines = std::max(1.0, TwipsPainter::PrintableHeight(printer) * 0.9 / 200.0);
            return int(list.RowCount() / lines) + 1;
        },
        [&](QPrinter& printer, const PrintControl& control) { return job.Paint(printer, control); });
}

PrintOutcome PrintDialogs::PrintListView(QWidget* owner, const QTreeWidget& list,
                                         const QString& title, const QString& userName)
{
    // The source takes its snapshot of the tree here and must outlive the call, which it does
    // because PrintList returns only when printing has finished.
    const TreeWidgetListSource source(list);
    return PrintList(owner, source, title, userName);
}

PrintOutcome PrintDialogs::PrintTextBox(QWidget* owner, const QString& text, double fontSize,
                                        const QString& title, const QString& userName)
{
    TextPrintJob job(text, fontSize, title, userName);
    return RunJob(
        owner, nullptr, QStringLiteral("voLibrary.clsGenFunctions.PrintTextBox"),
        [](QPrinter& printer) {
            // Text always prints in portrait, overriding whatever orientation was chosen in the
            // print dialog.
            printer.setPageOrientation(QPageLayout::Portrait);
            return true;
        },
        [&](QPrinter&) { return int(text.size() / 3000) + 1; },
        [&](QPrinter& printer, const PrintControl& control) { return job.Paint(printer, control); });
}

// Connects the error window's Print button to list printing, with the error window as owner. It
// must be installed before error windows are built, because frmError enables Print only at
// construction.
void PrintDialogs::InstallErrorWindowPrinting()
{
    frmError::SetPrintHandler([](QTreeWidget& list, const QString& title, const QString& userName) {
        PrintListView(list.window(), list, title, userName);
    });
}

void PrintDialogs::SetPrinterChooser(PrinterChooser chooser) { ChooserSlot() = std::move(chooser); }

void PrintDialogs::SetPreviewer(Previewer previewer) { PreviewerSlot() = std::move(previewer); }

} // namespace volibrary
