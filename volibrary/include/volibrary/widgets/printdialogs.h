#pragma once

#include <volibrary/print/printservice.h>
#include <volibrary/volibrary_export.h>

#include <functional>
#include <memory>
#include <vector>

class QPrinter;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace volibrary {

// A list in report style as the print service reads it: every item of a QTreeWidget (children
// after their parent), its header texts, alignments and column widths. Reads the widget when
// asked, so build it just before printing.
class VOLIBRARY_EXPORT TreeWidgetListSource : public PrintListSource
{
public:
    explicit TreeWidgetListSource(const QTreeWidget& list);
    ~TreeWidgetListSource() override;

    int ColumnCount() const override;
    QString Heading(int col) const override;
    int ColumnWidth(int col) const override;
    int ColumnAlignment(int col) const override;
    int RowCount() const override;
    QString Text(int row, int col) const override;
    std::uint32_t RowForeColor(int row) const override;
    PrintFont Font() const override;

private:
    const QTreeWidget& m_list;
    std::vector<const QTreeWidgetItem*> m_items;
    double m_twipsPerPixel = 15;
};

// Printing with the user in the loop: the printer choice (the system print dialog, which also
// offers printing to a PDF file), a preview, then the job with a progress window that can cancel
// it. Failures are reported through the program error window.
//
//   volibrary::PrintDialogs::PrintListView(this, *lvwMatches, windowTitle(), userName);
class VOLIBRARY_EXPORT PrintDialogs
{
public:
    // Shows the print dialog for `printer`; false when the user cancels.
    using PrinterChooser = std::function<bool(QPrinter& printer, QWidget* owner)>;
    // Shows a preview that calls `paint` to draw the pages; true when the user asks to print
    // (the job then goes to the printer), false when the preview is closed without printing.
    using Previewer = std::function<bool(QPrinter& printer, QWidget* owner,
                                         const std::function<void(QPrinter&)>& paint)>;

    // A printer chosen by the user, or nothing when cancelled.
    static std::unique_ptr<QPrinter> SetPrinter(QWidget* owner);

    // Prints a grid; the request's orientation is updated when the user answers the question.
    // `prompter` asks the orientation question and receives errors (none: the window's own).
    static PrintOutcome PrintMSHGrid(QWidget* owner, const PrintGridSource& grid,
                                     GridPrintRequest& request, Prompter* prompter = nullptr);
    static PrintOutcome PrintListView(QWidget* owner, const QTreeWidget& list, const QString& title,
                                      const QString& userName);
    static PrintOutcome PrintList(QWidget* owner, const PrintListSource& list, const QString& title,
                                  const QString& userName);
    static PrintOutcome PrintTextBox(QWidget* owner, const QString& text, double fontSize,
                                     const QString& title, const QString& userName);

    // Gives the error window's Print button to the print service.
    static void InstallErrorWindowPrinting();

    // Replace the dialogs (headless runs, tests); an empty function restores the default.
    static void SetPrinterChooser(PrinterChooser chooser);
    static void SetPreviewer(Previewer previewer);

    // Jobs estimated at more pages than this go to the printer without a preview: a preview
    // keeps every page in memory, the printer gets them one at a time.
    static constexpr int PreviewPageLimit = 300;
};

} // namespace volibrary
