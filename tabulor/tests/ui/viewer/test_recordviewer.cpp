// The record viewer beside the grid and the information window, on the sample report.

#include "ui/uitestsupport.h"

#include "core/grid/resultsgrid.h"
#include "core/run/reportsession.h"
#include "ui/app/frmabout.h"
#include "ui/window/frmreport.h"
#include "ui/window/maintoolbar.h"
#include "ui/viewer/recordviewercontroller.h"
#include "ui/viewer/recordviewerpanel.h"
#include "ui/window/resultsarea.h"
#include "ui/grid/resultsgridview.h"
#include "ui/common/tabulorprompter.h"
#include "views/recordviewer.h"

#include "core/report/programinfo.h"

#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QLabel>
#include <QScrollArea>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>

#include <volibrary/widgets/printdialogs.h>

using namespace tabulor;
using namespace tabulor::ui;

namespace {

// Keeps the messages the information window shows instead of opening boxes.
class RecordingPrompter : public volibrary::Prompter
{
public:
    // Each message text is kept in texts and answered Ok, so the code under test goes on as if the
    // box had been confirmed. A test then checks texts to see whether any message appeared at all.
    volibrary::MessageResult Message(const volibrary::MessageRequest& request) override
    {
        texts << request.text;
        return volibrary::MessageResult::Ok;
    }
    // Both requests come back empty, as a cancelled input or a cancelled file choice would.
    std::optional<QString> Input(const volibrary::InputRequest&) override { return std::nullopt; }
    std::optional<QString> File(const volibrary::FileRequest&) override { return std::nullopt; }
    // Application errors land in the same list as messages, so one emptiness check covers both
    // kinds.
    void AppError(const volibrary::AppErrorReport& report) override { texts << report.message; }
    QStringList texts;
};

} // namespace

class TestRecordViewer : public QObject
{
    Q_OBJECT

private:
    // The sample report has filters and waits for Refresh, so the click is what fills the grid. A
    // failed QVERIFY here returns only from this helper; the failure is recorded, but the calling
    // test carries on.
    static void LoadSample(frmReport& w)
    {
        w.Load(uitest::SampleReport());
        w.Toolbar()->Button(MainToolbar::Refresh)->click();
        QVERIFY(w.Session().Report().lngRecordCount > 0);
    }

    // Scans header row 0 from left to right and returns the first column whose text equals title
    // exactly, or -1 when none does. A duplicated title therefore always yields the leftmost
    // column.
    static int Column(const ResultsGrid& grid, const QString& title)
    {
        for (int c = 0; c < grid.Cols(); ++c) {
            if (grid.TextMatrix(0, c) == title)
                return c;
        }
        return -1;
    }

    // Grid rows count from 1 because row 0 is the header, while the view's model holds only data
    // rows, hence row - 1: SelectCell(w, 1, mail) sets model index (0, mail). Events are processed
    // twice so that work posted during the first pass has also run before the caller checks the
    // viewer.
    static void SelectCell(frmReport& w, int row, int col)
    {
        ResultsGridView* view = w.Results()->GridView();
        view->setCurrentIndex(view->model()->index(row - 1, col));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

private slots:
    void viewShowsThePanelAndFollowsTheCurrentRow()
    {
        frmReport w;
        LoadSample(w);
        QVERIFY(w.Toolbar()->IsButtonEnabled(MainToolbar::View));
        ResultsGrid& grid = w.Session().ResultsGridModel();
        const int mail = Column(grid, QStringLiteral("E-mail"));
        QVERIFY(mail >= 0);
        // The current cell is put on the e-mail column before View is pressed, so the first page
        // shown is already the record page of grid row 1.
        SelectCell(w, 1, mail);
        w.Toolbar()->Button(MainToolbar::View)->click();
        QVERIFY(w.Results()->Viewer()->isVisible());
        QVERIFY(w.Toolbar()->IsPressed(MainToolbar::View));
        auto* browser = w.findChild<QTextBrowser*>(QStringLiteral("WebBrowser1"));
        QVERIFY(browser && browser->isVisible());
        // A mail address shows the record page of its row.
        QVERIFY(browser->toPlainText().contains(QStringLiteral("Tabulor Record Viewer")));
        QVERIFY(browser->toPlainText().contains(grid.TextMatrix(1, mail)));

        // Moving to grid row 2 must both report Row() == 2 and replace the page: the address of
        // row 1 has to be gone, not kept beside the new one.
        SelectCell(w, 2, mail);
        QCOMPARE(grid.Row(), 2);
        QVERIFY(browser->toPlainText().contains(grid.TextMatrix(2, mail)));
        QVERIFY(!browser->toPlainText().contains(grid.TextMatrix(1, mail)));

        // View toggles: the second click hides the panel and releases the button.
        w.Toolbar()->Button(MainToolbar::View)->click();
        QVERIFY(!w.Results()->Viewer()->isVisible());
        QVERIFY(!w.Toolbar()->IsPressed(MainToolbar::View));
    }

    // The cell value mixes a bold tag, an image tag and a bare ampersand. toPlainText contains
    // them verbatim only if the page escaped them rather than rendering them.
    void recordPageShowsMarkupAsText()
    {
        frmReport w;
        LoadSample(w);
        ResultsGrid& grid = w.Session().ResultsGridModel();
        const int customer = Column(grid, QStringLiteral("Customer"));
        grid.SetTextMatrix(1, customer, QStringLiteral("<b>Acme</b> <img src=x> & Co"));
        SelectCell(w, 1, customer);
        w.RecordView().Viewer().ShowRecordPage(QString(), false);
        auto* browser = w.findChild<QTextBrowser*>(QStringLiteral("WebBrowser1"));
        QVERIFY(browser->toPlainText().contains(QStringLiteral("<b>Acme</b> <img src=x> & Co")));
    }

    void imagesShowWithFitAndZoom()
    {
        // Two files go into a temporary folder: a 400 x 200 picture, and a text file whose tags
        // must also come out as plain text.
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("chart.png"));
        QImage image(400, 200, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(png));
        const QString text = dir.filePath(QStringLiteral("notes.txt"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("plain <b>notes</b>\n");
        file.close();

        frmReport w;
        LoadSample(w);
        w.Toolbar()->Button(MainToolbar::View)->click();
        RecordViewerPanel* panel = w.RecordView().Panel();
        // While no picture is shown, the image commands are off.
        QVERIFY(!panel->IsButtonEnabled(RecordViewerPanel::BestFit));
        QVERIFY(w.RecordView().Viewer().ShowDocument(png));
        QVERIFY(panel->ImageView()->isVisible());
        QVERIFY(!panel->Browser()->isVisible());
        for (int b : {RecordViewerPanel::BestFit, RecordViewerPanel::ZoomIn, RecordViewerPanel::ZoomOut})
            QVERIFY(panel->IsButtonEnabled(b));
        auto* label = qobject_cast<QLabel*>(panel->ImageView()->widget());
        QCOMPARE(label->size(), QSize(400, 200));
        // One ZoomIn step scales both sides by 1.25, so 400 x 200 becomes 500 x 250.
        panel->RunButton(RecordViewerPanel::ZoomIn);
        QCOMPARE(label->size(), QSize(500, 250));
        // Best fit must keep the label within the viewport width, and the scale then reads 0.0
        // rather than a zoom factor.
        panel->RunButton(RecordViewerPanel::BestFit);
        QVERIFY(label->width() <= panel->ImageView()->viewport()->width());
        QCOMPARE(panel->ImageScale(), 0.0);

        // A text document switches back to the browser and turns the image commands off again.
        QVERIFY(w.RecordView().Viewer().ShowDocument(text));
        QVERIFY(panel->Browser()->isVisible());
        QVERIFY(!panel->IsButtonEnabled(RecordViewerPanel::BestFit));
        QVERIFY(panel->Browser()->toPlainText().contains(QStringLiteral("plain <b>notes</b>")));
        // A file that does not exist makes ShowDocument return false.
        QVERIFY(!w.RecordView().Viewer().ShowDocument(dir.filePath(QStringLiteral("missing.png"))));
    }

    void infoOpensTheInformationWindow()
    {
        frmReport w;
        LoadSample(w);
        QVERIFY(w.Toolbar()->IsButtonEnabled(MainToolbar::Info));
        QStringList items;
        QString caption;
        // The answer reads the modal's caption and each top-level row as "name|value" from columns
        // 0 and 1. It then presses Escape, so the window closes and the click returns.
        uitest::ModalAnswer answer([&](QWidget* modal) {
            caption = modal->windowTitle();
            auto* list = modal->findChild<QTreeWidget*>(QStringLiteral("lvwApplication"));
            for (int i = 0; list && i < list->topLevelItemCount(); ++i)
                items << list->topLevelItem(i)->text(0) + QLatin1Char('|') + list->topLevelItem(i)->text(1);
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        w.Toolbar()->Button(MainToolbar::Info)->click();
        QVERIFY(answer.Seen());
        QCOMPARE(caption, QStringLiteral("Tabulor  -  Information"));
        // With a live connection there are sixteen rows. Row 1 names the database system and row 3
        // ends with the connected state.
        QCOMPARE(items.size(), 16);
        QVERIFY(items.at(1).startsWith(QStringLiteral("DBMS Name|SQLite")));
        QVERIFY(items.at(3).endsWith(QStringLiteral("Connected to database")));
    }

    void informationWithoutConnectionKeepsTheComponentRows()
    {
        RecordingPrompter prompter;
        // The reader is built on nullptr, so every row that would come from a connection has to be
        // filled without one.
        frmAbout about(ConnectionPropertyReader(nullptr), prompter);
        QTreeWidget* list = about.List();
        QCOMPARE(list->topLevelItemCount(), 16);
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("Server Name"));
        QCOMPARE(list->topLevelItem(0)->text(1), QString());
        QCOMPARE(list->topLevelItem(1)->text(1), QString());
        // Without a connection, row 3 shows empty parentheses before the not-connected text, and
        // row 13 does the same for the data source name.
        QCOMPARE(list->topLevelItem(3)->text(1), QStringLiteral("()  -  Not connected to database"));
        QCOMPARE(list->topLevelItem(5)->text(0), QStringLiteral("Program Name"));
        QVERIFY(list->topLevelItem(8)->text(0).contains(QStringLiteral("libvolibrary")));
        QVERIFY(!list->topLevelItem(8)->text(1).isEmpty());
        // voBrowse, which this program has loaded, names its file, folder and version like voLibrary.
        const QString browseItem = list->topLevelItem(10)->text(0);
        QVERIFY2(browseItem.contains(QStringLiteral("libvobrowse.so.")), qPrintable(browseItem));
        // The first three characters of the item name are dropped before it is joined to the
        // folder from column 1, and the resulting path must exist on disk.
        QVERIFY(QFileInfo::exists(list->topLevelItem(10)->text(1) + QLatin1Char('/') + browseItem.mid(3)));
        QCOMPARE(list->topLevelItem(10)->text(2), list->topLevelItem(8)->text(2));
        QVERIFY(!list->topLevelItem(10)->text(2).isEmpty());
        QCOMPARE(list->topLevelItem(13)->text(1), QStringLiteral("()  -  Data Source Name"));
        QCOMPARE(about.findChild<QLabel*>(QStringLiteral("lblVersion"))->text(),
                 QStringLiteral("(Version: %1)").arg(ProgramVersion()));
    }

    void anyKeyWithoutAltClosesAndLinksHighlight()
    {
        RecordingPrompter prompter;
        // Each key gets a fresh window. Escape, Return and an ordinary letter must each hide it.
        for (const int key : {int(Qt::Key_Escape), int(Qt::Key_Return), int(Qt::Key_X)}) {
            frmAbout about(ConnectionPropertyReader(nullptr), prompter);
            about.show();
            QTest::keyClick(&about, Qt::Key(key));
            QVERIFY(!about.isVisible());
        }
        frmAbout about(ConnectionPropertyReader(nullptr), prompter);
        about.show();
        auto* web = about.findChild<QLabel*>(QStringLiteral("MenuLabel0"));
        auto* mail = about.findChild<QLabel*>(QStringLiteral("MenuLabel1"));
        QTest::mouseMove(web);
        // Enter is sent by hand, so the highlight does not depend on the pointer move reaching the
        // label.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(web, &enter);
        QCOMPARE(about.HighlightedLink(), 0);
        // The highlighted link gains a leading space in its text. When the highlight moves to the
        // mail label, the web label's text goes back to WebAddress().
        QVERIFY(web->text().startsWith(QLatin1Char(' ')));
        QApplication::sendEvent(mail, &enter);
        QCOMPARE(about.HighlightedLink(), 1);
        QCOMPARE(web->text(), frmAbout::WebAddress());
        // Print goes to the print service: the component list ends up in the PDF chosen.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("about.pdf"));
        // The printer chooser is replaced so the job goes to a PDF in the temporary folder without
        // a dialog, and the previewer answers true without opening anything.
        volibrary::PrintDialogs::SetPrinterChooser([pdf](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        volibrary::PrintDialogs::SetPreviewer([](QPrinter&, QWidget*, const std::function<void(QPrinter&)>&) {
            return true;
        });
        QTest::keyClick(&about, Qt::Key_P, Qt::AltModifier);
        // Both hooks are reset right after the key, so later windows get the normal dialogs again.
        volibrary::PrintDialogs::SetPrinterChooser({});
        volibrary::PrintDialogs::SetPreviewer({});
        QVERIFY(about.isVisible());
        // Printing leaves the window open, and neither a message nor an error has reached the
        // prompter.
        QVERIFY(prompter.texts.isEmpty());
        QProcess text;
        // With "-" as its output, pdftotext writes the extracted text to standard output. The tool
        // must be installed, and the wait allows up to 30 seconds.
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        QVERIFY(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Application Components/Properties")));
        // Alt+O is an Alt key that does close the window.
        QTest::keyClick(&about, Qt::Key_O, Qt::AltModifier);
        QVERIFY(!about.isVisible());
    }
};

TABULOR_QTEST_MAIN(TestRecordViewer)
#include "test_recordviewer.moc"
