// The main window's Print button: printer choice, the orientation question, preview and the
// printed grid with its title and criteria, read back from a PDF.

#include "ui/uitestsupport.h"

#include "core/grid/resultsgrid.h"
#include "core/run/reportsession.h"
#include "ui/window/frmreport.h"
#include "ui/window/maintoolbar.h"

#include <volibrary/widgets/printdialogs.h>

#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QToolButton>

using namespace tabulor;
using namespace tabulor::ui;
using tabulor::uitest::ModalAnswer;

namespace {

QString PdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).replace(QRegularExpression(QStringLiteral("\\s+")),
                                                                QStringLiteral(" "));
}

} // namespace

// Drives the real main window through its toolbar. The print dialogs are replaced by lambdas
// installed through PrintDialogs, so no modal dialog blocks the run.
class TestReportPrinting : public QObject
{
    Q_OBJECT

private:
    // Holds the PDFs written by every slot and lives as long as the test object.
    QTemporaryDir m_dir;
    // Counts previewer calls. The cancel test resets it before use because the print test leaves
    // it at 1.
    int m_previews = 0;
    // Returned by the chooser lambda; false stands for a cancelled printer dialog.
    bool m_chooserAnswer = true;

    // Installs a chooser that sends output to pdf as a PDF and a previewer that only counts its
    // calls and reports success. The previewer never calls the paint function it is given.
    void UsePdf(const QString& pdf)
    {
        // Capturing this makes the lambda read m_chooserAnswer when it is called, so a change made
        // after UsePdf still takes effect.
        volibrary::PrintDialogs::SetPrinterChooser([this, pdf](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return m_chooserAnswer;
        });
        volibrary::PrintDialogs::SetPreviewer(
            [this](QPrinter&, QWidget*, const std::function<void(QPrinter&)>&) {
                ++m_previews;
                return true;
            });
    }

    // QVERIFY in a helper returns only from the helper, so a failed record-count check is reported
    // but the calling slot keeps running.
    static void LoadSample(frmReport& w)
    {
        w.Load(uitest::SampleReport());
        w.Toolbar()->Button(MainToolbar::Refresh)->click();
        QVERIFY(w.Session().Report().lngRecordCount > 0);
    }

private slots:
    // Runs after each slot. Clearing both hooks keeps one slot's lambdas, which capture this, from
    // reaching another.
    void cleanup()
    {
        volibrary::PrintDialogs::SetPrinterChooser({});
        volibrary::PrintDialogs::SetPreviewer({});
    }

    void printButtonPrintsTheGridWithTitleCriteriaAndBands()
    {
        frmReport w;
        LoadSample(w);
        const QString pdf = m_dir.filePath(QStringLiteral("grid.pdf"));
        UsePdf(pdf);
        QString question;
        // The sample grid is wider than a portrait page: the window asks, and No keeps portrait.
        ModalAnswer answer([&question](QWidget* modal) {
            // Ignores modals that are not message boxes. It records the message box's title and
            // answers No.
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box)
                return;
            question = box->windowTitle();
            box->button(QMessageBox::No)->click();
        });
        // Moving the cursor to row 40 lets the last check show that printing puts it back on row
        // 1.
        w.Session().ResultsGridModel().SetRow(40);
        w.Toolbar()->Button(MainToolbar::Print)->click();
        QCOMPARE(question, QStringLiteral("Adjust printer width"));
        QCOMPARE(m_previews, 1);
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("TABULOR: Sales orders by region")), qPrintable(text.left(300)));
        QVERIFY(text.contains(QStringLiteral("Page 1 (Extension 1)")));
        QVERIFY(text.contains(QStringLiteral("Report Criteria:")));
        QVERIFY(text.contains(QStringLiteral("[Amount at least 100]")));
        // The grid is left at its first data cell.
        QCOMPARE(w.Session().ResultsGridModel().Row(), 1);
    }

    void cancelledPrinterChoicePrintsNothing()
    {
        frmReport w;
        LoadSample(w);
        const QString pdf = m_dir.filePath(QStringLiteral("none.pdf"));
        UsePdf(pdf);
        // The chooser now reports a cancel. The flag is restored right after the click so later
        // use of the hook sees true again.
        m_chooserAnswer = false;
        m_previews = 0;
        w.Toolbar()->Button(MainToolbar::Print)->click();
        m_chooserAnswer = true;
        QCOMPARE(m_previews, 0);
        // The chooser sets the file name, but no PDF is written when the choice is cancelled.
        QVERIFY(!QFile::exists(pdf));
    }
};

TABULOR_QTEST_MAIN(TestReportPrinting)
#include "test_reportprinting.moc"
