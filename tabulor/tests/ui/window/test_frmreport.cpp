// The main window: start with and without a report, commands by record count, keys, size rules,
// panel swapping, status icons and the closing rules.

#include "ui/uitestsupport.h"

#include "core/report/gridsettings.h"
#include "core/report/programinfo.h"
#include "core/run/reportsession.h"
#include "core/grid/resultsgrid.h"
#include "core/report/sessionstate.h"
#include "ui/common/connectiondialog.h"
#include "ui/filters/filterpanel.h"
#include "ui/window/frmreport.h"
#include "ui/window/maintoolbar.h"
#include "ui/window/resultsarea.h"
#include "ui/grid/resultsgridview.h"
#include "ui/window/statusbarpanels.h"
#include "ui/common/twips.h"

#include <volibrary/system/clsregistrydata.h>

#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

using namespace tabulor;
using namespace tabulor::ui;
using tabulor::uitest::ModalAnswer;


namespace {

// 5,000 x 5,000 rows of the sample database: a load long enough to act on while it runs.
QString WriteCrossJoinReport(QTemporaryDir& dir)
{
    // The file text uses CR LF line ends with a blank line after each section. The cross join of
    // order_lines with itself returns the square of that table's row count, so the tests below end
    // these loads by closing or stopping them.
    return uitest::WriteReport(dir, QStringLiteral("big.tqf"),
        QStringLiteral("[TABULOR-QUERY-FILE]\r\n[DATA-CONNECTION]\r\nDataSourceName=Driver=SQLite3;Database=")
            + uitest::SampleDatabase()
            + QStringLiteral("\r\n\r\n[REPORT-SETTINGS]\r\nReportTitle=Big\r\n\r\n[SQL-QUERY]\r\n"
                             "SELECT a.order_id, b.customer FROM order_lines a, order_lines b\r\n\r\n"));
}

} // namespace

class TestFrmReport : public QObject
{
    Q_OBJECT

private:
    // Only dialogs are rejected; any other modal widget is left as it is.
    static void Reject(QWidget* modal)
    {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    }

    static bool Enabled(const frmReport& w, int index) { return w.Toolbar()->IsButtonEnabled(index); }

    // The sample report has filters: it waits for Refresh before it runs.
    static void LoadSample(frmReport& w)
    {
        // A failed QVERIFY returns only from this helper; the calling test carries on with the
        // failure recorded.
        w.Load(uitest::SampleReport());
        w.Toolbar()->Button(MainToolbar::Refresh)->click();
        QVERIFY(w.Session().Report().lngRecordCount > 0);
    }

private slots:
    void startsWithTheReportOfTheCommandLine()
    {
        frmReport w;
        // The path comes wrapped in double quotes, as a command line passes it, and Load must
        // still find the file.
        w.Load(QLatin1Char('"') + uitest::SampleReport() + QLatin1Char('"'));
        QVERIFY(w.isVisible());
        // With filters the report waits for Refresh, the first filter holding the focus.
        QCOMPARE(w.Session().Report().lngRecordCount, 0L);
        // The count text ends with two spaces, the form the status panel gives to every activity
        // text.
        QCOMPARE(w.Status()->ActivityText(), QStringLiteral("Records: 0  "));
        QVERIFY(!Enabled(w, MainToolbar::Save));
        w.Toolbar()->Button(MainToolbar::Refresh)->click();
        QVERIFY(w.Session().Report().lngRecordCount > 0);
        // The window title is the program title, three spaces, and then the report title in double
        // quotes.
        QCOMPARE(w.windowTitle(), ProgramTitle() + QStringLiteral("   \"Sales orders by region\""));
        QCOMPARE(w.Results()->TitleBox()->text(), QStringLiteral("Sales orders by region"));
        QVERIFY(w.Status()->ActivityText().startsWith(QStringLiteral("Records: ")));
        QCOMPARE(w.Status()->ActivityIcon(), StatusBarPanels::Icon::GreenBlock);
        // The database panel shows only the file name, padded with one space on each side.
        QCOMPARE(w.Status()->DatabaseText(), QStringLiteral(" sales.sqlite "));
        // The filters of the file, each with its kind of control.
        QVERIFY(w.findChild<QLineEdit*>(QStringLiteral("txtObject1")));
        QVERIFY(w.findChild<QWidget*>(QStringLiteral("dtpObject4")));
        QVERIFY(w.findChild<QWidget*>(QStringLiteral("chkObject5")));
        QVERIFY(w.Filters()->isVisible());
        // The grid shows the rows with the header from row 0.
        const ResultsGrid& grid = w.Session().ResultsGridModel();
        // Header row 0 of the grid becomes the view's horizontal header, so the view has one row
        // fewer than the grid.
        QCOMPARE(w.Results()->GridView()->model()->rowCount(), grid.Rows() - 1);
        QCOMPARE(w.Results()->GridView()->model()->headerData(0, Qt::Horizontal).toString(),
                 grid.TextMatrix(0, 0));
        QVERIFY(w.Toolbar()->isEnabled());
        QVERIFY(!w.IsBusy());
    }

    void startsWithTheOpenDialogWithoutCommandLine()
    {
        // The query folder is deleted first, so the exists check below shows that Load created it
        // again.
        const QString queryFolder = SessionState::QueryFolder();
        QDir(queryFolder).removeRecursively();
        QString title;
        QString folder;
        QStringList filters;
        ModalAnswer answer([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            title = dialog->windowTitle();
            folder = dialog->directory().absolutePath();
            filters = dialog->nameFilters();
            dialog->reject();
        });
        frmReport w;
        // A path of only blanks counts as no path and opens the file dialog.
        w.Load(QStringLiteral("   "));
        QVERIFY(answer.Seen());
        QCOMPARE(title, QStringLiteral("TABULOR: Open query file"));
        QCOMPARE(folder, QDir(queryFolder).absolutePath());
        QVERIFY(QDir(queryFolder).exists());
        // There are three name filters, the first of them for .tqf query files.
        QCOMPARE(filters.size(), 3);
        QVERIFY(filters.first().contains(QStringLiteral("*.tqf")));
        // Cancelled: an empty window with the program title and an untitled report.
        QCOMPARE(w.windowTitle(), ProgramTitle());
        QCOMPARE(w.Results()->TitleBox()->text(), QStringLiteral("Untitled Report"));
        QVERIFY(!w.Filters()->isVisible());
        QCOMPARE(w.Session().Report().lngRecordCount, 0L);
        QVERIFY(w.Toolbar()->isEnabled());
    }

    void aPlainSqlReportAsksForItsConnection()
    {
        // No data source in a plain SQL file: the connection dialog is the answer.
        frmReport w;
        // The answer fills in an SQLite connection to the sample database and accepts it, so the
        // load continues with that connection.
        ModalAnswer connection([](QWidget* modal) {
            auto* dialog = qobject_cast<ConnectionDialog*>(modal);
            QVERIFY(dialog);
            dialog->SetConnectionString(QStringLiteral("Driver=SQLite3;Database=") + uitest::SampleDatabase());
            dialog->accept();
        });
        w.Load(QStringLiteral(TABULOR_SOURCE_DIR "/examples/reports/orders.sql"));
        QVERIFY(connection.Seen());
        QVERIFY(w.HasConnection());
        QVERIFY(w.Session().Report().lngRecordCount > 0);
        QCOMPARE(w.Session().ResultsGridModel().TextMatrix(0, 0), QStringLiteral("order_id"));
        QCOMPARE(w.Status()->DatabaseText(), QStringLiteral(" sales.sqlite "));
        // Save is on after the load because records are present.
        QVERIFY(Enabled(w, MainToolbar::Save));
    }

    void aSuperuserConnectionIsNamedInTheStatusBar()
    {
        const QString pg = qEnvironmentVariable("TABULOR_TEST_PG_CONNSTR");
        // This needs a PostgreSQL connection string in TABULOR_TEST_PG_CONNSTR; without one the
        // test is skipped rather than failed.
        if (pg.isEmpty())
            QSKIP("no PostgreSQL server for this run");
        frmReport w;
        auto* notice = w.Status()->findChild<QLabel*>(QStringLiteral("stsStatusBarNotice"));
        QVERIFY(notice);
        // The test server's postgres role is a superuser.
        QVERIFY(w.Session().OpenAdoConnection(pg, false));
        QCOMPARE(w.Status()->NoticeText(), QStringLiteral("connected as a superuser: read-only cannot be guaranteed"));
        // isVisibleTo judges the label against the window, whether or not the window itself is on
        // screen.
        QVERIFY(notice->isVisibleTo(&w));
        // Another connection, no notice.
        QVERIFY(w.Session().OpenAdoConnection(QStringLiteral("Driver=SQLite3;Database=") + uitest::SampleDatabase(), false));
        QCOMPARE(w.Status()->NoticeText(), QString());
        // Opening a different connection clears the notice text and hides the label.
        QVERIFY(!notice->isVisibleTo(&w));
    }

    void buttonsFollowTheRecordCount()
    {
        frmReport w;
        LoadSample(w);
        // 13 places, two of them separators.
        QCOMPARE(w.Toolbar()->findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^tbrTabulorButton\\d+$"))).size(), 11);
        for (int i : {1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 13})
            QVERIFY2(Enabled(w, i), qPrintable(MainToolbar::Caption(i)));
        // A filter change empties the grid: the result commands go off.
        auto* region = w.findChild<QLineEdit*>(QStringLiteral("txtObject1"));
        QTest::keyClicks(region, QStringLiteral("E"));
        QCOMPARE(w.Session().Report().lngRecordCount, 0L);
        for (int i : {3, 6, 7, 8, 10, 11, 12})
            QVERIFY2(!Enabled(w, i), qPrintable(MainToolbar::Caption(i)));
        // The commands still on (Close, Open, Refresh and Info) match the "query without records"
        // row of the enabling table.
        for (int i : {1, 2, 5, 13})
            QVERIFY(Enabled(w, i));
    }

    void toolbarTextsAndAccelerators()
    {
        // Each caption marks its accelerator with '&', and the letter column must equal what
        // Accelerator returns for that position.
        const struct { int index; const char* caption; const char* tip; char letter; } rows[] = {
            {1, "&Close", "Close Tabulor...", 'C'},
            {2, "&Open", "Open other reports...", 'O'},
            {3, "&Save", "Save report settings...", 'S'},
            {5, "&Refresh", "Refresh report information...", 'R'},
            {6, "&Export", "Save / Email report as other file types...", 'E'},
            {7, "&Graph", "Present report in graphs...", 'G'},
            {8, "&Print", "Print report results...", 'P'},
            {10, "&View", "Show record view panel...", 'V'},
            {11, "&Tools", "Show tools panel...", 'T'},
            {12, "&Find", "Show search panel (advanced)...", 'F'},
            {13, "&Info", "Show Tabulor information...", 'I'},
        };
        MainToolbar toolbar;
        for (const auto& row : rows) {
            QCOMPARE(toolbar.Button(row.index)->text(), QString::fromLatin1(row.caption));
            QCOMPARE(toolbar.Button(row.index)->toolTip(), QString::fromLatin1(row.tip));
            QCOMPARE(MainToolbar::Accelerator(row.index), QChar::fromLatin1(row.letter));
        }
        // Positions 4 and 9 are separators and have no button, so Button returns null for them.
        QVERIFY(MainToolbar::IsSeparator(4) && MainToolbar::IsSeparator(9));
        QVERIFY(!toolbar.Button(4) && !toolbar.Button(9));
    }

    void altAndCtrlKeysRunOnlyEnabledCommands()
    {
        frmReport w;
        LoadSample(w);
        QWidget* grid = w.Results()->GridView();
        grid->setFocus();
        // Alt+T: Tools pressed, "Tools:" labels, title box hidden; again: back.
        QTest::keyClick(grid, Qt::Key_T, Qt::AltModifier);
        QVERIFY(w.Toolbar()->IsPressed(MainToolbar::Tools));
        QCOMPARE(w.Results()->TitleLabel(), QStringLiteral("Tools:"));
        // The whole caption shows, colon included.
        for (const char* name : {"lblReportTitle0", "lblReportTitle1"}) {
            auto* label = w.Results()->findChild<QLabel*>(QString::fromLatin1(name));
            QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(QStringLiteral("Tools:")));
        }
        QVERIFY(!w.Results()->TitleBox()->isVisible());
        // The second Alt+T is sent to the results area rather than the grid, and it releases Tools
        // again.
        QTest::keyClick(w.Results(), Qt::Key_T, Qt::AltModifier);
        QVERIFY(!w.Toolbar()->IsPressed(MainToolbar::Tools));
        QCOMPARE(w.Results()->TitleLabel(), QStringLiteral("Title:"));
        // Alt+F, Alt+Q and Ctrl+F all run Find.
        QTest::keyClick(&w, Qt::Key_F, Qt::AltModifier);
        QVERIFY(w.Toolbar()->IsPressed(MainToolbar::Find));
        // Alt+Q releases Find, while Ctrl+F toggles it both on and off.
        QTest::keyClick(&w, Qt::Key_Q, Qt::AltModifier);
        QVERIFY(!w.Toolbar()->IsPressed(MainToolbar::Find));
        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(w.Toolbar()->IsPressed(MainToolbar::Find));
        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(!w.Toolbar()->IsPressed(MainToolbar::Find));

        // Ctrl+S with records opens the save dialog with its title.
        QString saveTitle;
        {
            ModalAnswer answer([&](QWidget* modal) {
                saveTitle = modal->windowTitle();
                Reject(modal);
            });
            QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
            QVERIFY(answer.Seen());
        }
        QCOMPARE(saveTitle, QStringLiteral("TABULOR: Save query file"));

        // Without records Save, Tools and Find are off: their keys do nothing.
        QTest::keyClicks(w.findChild<QLineEdit*>(QStringLiteral("txtObject1")), QStringLiteral("x"));
        QCOMPARE(w.Session().Report().lngRecordCount, 0L);
        // Any dialog opened from here on would be rejected and would mark none as seen, so the
        // checks show that no key opened one.
        ModalAnswer none([](QWidget* modal) { Reject(modal); });
        QTest::keyClick(&w, Qt::Key_S, Qt::AltModifier);
        QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(&w, Qt::Key_T, Qt::AltModifier);
        QTest::keyClick(&w, Qt::Key_F, Qt::AltModifier);
        QVERIFY(!none.Seen());
        QVERIFY(!w.Toolbar()->IsPressed(MainToolbar::Tools));
        QVERIFY(!w.Toolbar()->IsPressed(MainToolbar::Find));
        // Alt+E (Export, not built) never runs.
        QTest::keyClick(&w, Qt::Key_E, Qt::AltModifier);
        QVERIFY(!none.Seen());
        QVERIFY(w.isVisible());
    }

    void openStartsInTheFolderOfTheLastReport()
    {
        frmReport w;
        LoadSample(w);
        QString title;
        QString folder;
        ModalAnswer answer([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            title = dialog->windowTitle();
            folder = dialog->directory().absolutePath();
            dialog->reject();
        });
        QTest::keyClick(&w, Qt::Key_O, Qt::AltModifier);
        QVERIFY(answer.Seen());
        QCOMPARE(title, QStringLiteral("TABULOR: Open query file"));
        // Open starts in the folder of the loaded report, not in the query folder.
        QCOMPARE(folder, QFileInfo(uitest::SampleReport()).absolutePath());
    }

    void ctrlCopiesTheSelectedCells()
    {
        frmReport w;
        LoadSample(w);
        ResultsGrid& grid = w.Session().ResultsGridModel();
        // Current cell (1, 1) and selection end (3, 2) span grid rows 1 to 3 and columns 1 to 2,
        // six cells in all.
        grid.SetRow(1);
        grid.SetCol(1);
        grid.SetRowSel(3);
        grid.SetColSel(2);
        QWidget* view = w.Results()->GridView();
        view->setFocus();
        // Three rows of two cells: tab between cells, CR LF between rows (never a bare CR).
        const QString expected = grid.TextMatrix(1, 1) + u'\t' + grid.TextMatrix(1, 2) + QStringLiteral("\r\n")
            + grid.TextMatrix(2, 1) + u'\t' + grid.TextMatrix(2, 2) + QStringLiteral("\r\n")
            + grid.TextMatrix(3, 1) + u'\t' + grid.TextMatrix(3, 2);
        // The clipboard is cleared before each key, so the second comparison cannot pass on the
        // first key's text.
        QApplication::clipboard()->clear();
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), expected);
        QApplication::clipboard()->clear();
        // Ctrl+Insert must copy the same text as Ctrl+C.
        QTest::keyClick(view, Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), expected);
    }

    void escapeClosesAWindowWithoutConnection()
    {
        // The open dialog is cancelled, which leaves a window with no connection.
        ModalAnswer cancelOpen([](QWidget* modal) { Reject(modal); });
        frmReport w;
        w.Load(QString());
        QVERIFY(cancelOpen.Seen());
        ModalAnswer question([](QWidget* modal) { Reject(modal); });
        QTest::keyClick(&w, Qt::Key_Escape);
        // No question box may appear before the window closes.
        QVERIFY(!question.Seen());
        QVERIFY(!w.isVisible());
    }

    void closingAsksOnlyWhenConnected()
    {
        frmReport w;
        LoadSample(w);
        QVERIFY(w.HasConnection());
        QString text;
        QString title;
        {
            // The box is checked for its text, its caption and No as its default button, then
            // answered No, which must keep the window open.
            ModalAnswer no([&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                QVERIFY(box);
                text = box->text();
                title = box->windowTitle();
                QVERIFY(box->defaultButton() == static_cast<QAbstractButton*>(box->button(QMessageBox::No)));
                box->button(QMessageBox::No)->click();
            });
            QTest::keyClick(&w, Qt::Key_Escape);
            QVERIFY(no.Seen());
        }
        QCOMPARE(text, QStringLiteral("Close Tabulor now?"));
        QCOMPARE(title, w.windowTitle());
        QVERIFY(w.isVisible());
        ModalAnswer yes([](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            box->button(QMessageBox::Yes)->click();
        });
        // close() goes through the same question; answering Yes lets it return true and drops the
        // connection.
        QVERIFY(w.close());
        QVERIFY(yes.Seen());
        QVERIFY(!w.isVisible());
        QVERIFY(!w.HasConnection());
    }

    void closingDuringALoadClosesWithoutQuestionAndCancels()
    {
        // 5,000 x 5,000 rows: only a cancelled load ends in reasonable time.
        QTemporaryDir dir;
        const QString report = WriteCrossJoinReport(dir);
        frmReport w;
        ModalAnswer question([](QWidget* modal) { Reject(modal); });
        bool onlyCloseAndStopWhileLoading = false;
        bool busyWhileLoading = false;
        int rowsWhenClosed = 0;
        // The window breathes during the fetch with only Close and Stop usable: close it once
        // rows arrive.
        QTimer watch;
        // An interval of 0 fires whenever the event loop runs, and during Load that happens only
        // while the fetch processes events.
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const int rows = w.Session().ResultsGridModel().Rows();
            // More than two grid rows means the header plus at least two data rows. Once
            // rowsWhenClosed is set, later ticks return at once, so close is called only once.
            if (rows <= 2 || rowsWhenClosed > 0)
                return;
            rowsWhenClosed = rows;
            // During the load the toolbar must be in stop mode, with Close and Refresh (as Stop)
            // on and Open, Save and Find off.
            onlyCloseAndStopWhileLoading = w.Toolbar()->IsStopMode() && Enabled(w, MainToolbar::Close)
                && Enabled(w, MainToolbar::Refresh) && !Enabled(w, MainToolbar::Open)
                && !Enabled(w, MainToolbar::Save) && !Enabled(w, MainToolbar::Find);
            busyWhileLoading = w.IsBusy();
            w.close();
        });
        watch.start();
        w.Load(report);
        watch.stop();
        QVERIFY(rowsWhenClosed > 2);
        QVERIFY(onlyCloseAndStopWhileLoading);
        QVERIFY(busyWhileLoading);
        // The close during the load is recorded and the load is cancelled. No question opens, and
        // the window ends not busy, with no counted records and at most two grid rows.
        QVERIFY(w.ClosedWhileBusy());
        QVERIFY(!question.Seen());
        QVERIFY(!w.isVisible());
        QVERIFY(!w.IsBusy());
        QCOMPARE(w.Session().Report().lngRecordCount, 0L);
        QVERIFY(w.Session().ResultsGridModel().Rows() <= 2);
    }

    void stopEndsTheFetchAndKeepsTheRowsShownWhileLoading()
    {
        // 5,000 x 5,000 rows: the grid shows rows while they stream in, and Stop (the Refresh
        // button during a load, or Escape) ends the fetch and keeps them.
        QTemporaryDir dir;
        const QString report = WriteCrossJoinReport(dir);
        frmReport w;
        // The first pass loads the file and stops it with the button. The second pass reruns the
        // same report with Refresh and stops it with Escape on the grid.
        for (const bool byEscape : {false, true}) {
            int shownWhileLoading = 0;
            QTimer watch;
            watch.setInterval(0);
            QObject::connect(&watch, &QTimer::timeout, [&] {
                // The guard waits for a running query, and a nonzero shownWhileLoading keeps the
                // stop from being sent twice.
                if (!w.IsQueryRunning() || shownWhileLoading > 0)
                    return;
                // Rows on screen while the fetch runs: the view's model already has them.
                shownWhileLoading = w.Results()->GridView()->model()->rowCount();
                // A model with one row or none is not yet streaming data, so the value goes back
                // to 0 and a later tick tries again.
                if (shownWhileLoading <= 1) {
                    shownWhileLoading = 0;
                    return;
                }
                QCOMPARE(w.Toolbar()->Button(MainToolbar::Refresh)->text(), MainToolbar::StopCaption());
                if (byEscape)
                    QTest::keyClick(w.Results()->GridView(), Qt::Key_Escape);
                else
                    w.Toolbar()->Button(MainToolbar::Refresh)->click();
            });
            watch.start();
            if (byEscape)
                w.Toolbar()->Button(MainToolbar::Refresh)->click();
            else
                w.Load(report);
            watch.stop();
            QVERIFY(shownWhileLoading > 1);
            QVERIFY(w.isVisible()); // Escape stopped the load, it did not close the window
            QVERIFY(!w.IsQueryRunning());
            const long loaded = w.Session().Report().lngRecordCount;
            // After the stop, the window state's record count must equal the session's count.
            QCOMPARE(w.WindowStatus().RecordCount(), loaded);
            QVERIFY(loaded >= shownWhileLoading);
            // Fewer rows than the full 5,000 x 5,000 product shows that the fetch ended early. The
            // grid holds the loaded rows plus the header, and the view holds just the loaded rows.
            QVERIFY(loaded < 5000L * 5000L);
            QCOMPARE(w.Session().ResultsGridModel().Rows(), int(loaded) + 1);
            QCOMPARE(w.Results()->GridView()->model()->rowCount(), int(loaded));
            QVERIFY(w.Status()->ActivityText().contains(QStringLiteral("Loading stopped: %1 records loaded.").arg(loaded)));
            // Refresh gets its own caption back, and Open and Save are on again.
            QCOMPARE(w.Toolbar()->Button(MainToolbar::Refresh)->text(), MainToolbar::Caption(MainToolbar::Refresh));
            QVERIFY(Enabled(w, MainToolbar::Open));
            QVERIFY(Enabled(w, MainToolbar::Save));
        }
    }

    void toolbarPicturesShareOneSizeAndGreyWhenDisabled()
    {
        frmReport w;
        const QSize size(32, 32);
        for (int i = 1; i <= MainToolbar::ButtonCount; ++i) {
            if (MainToolbar::IsSeparator(i))
                continue;
            const QIcon icon = w.Toolbar()->Button(i)->icon();
            const QImage normal = icon.pixmap(size, QIcon::Normal).toImage();
            // The disabled rendering is converted to ARGB32 so that alpha can be read from every
            // pixel.
            const QImage disabled = icon.pixmap(size, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(normal.size(), size);
            QVERIFY2(normal != disabled, qPrintable(MainToolbar::Caption(i)));
            bool grey = true;
            for (int y = 0; y < disabled.height(); ++y)
                for (int x = 0; x < disabled.width(); ++x) {
                    const QRgb p = disabled.pixel(x, y);
                    // Every disabled pixel must have equal red, green and blue and an alpha below
                    // 200, a see-through grey.
                    grey = grey && qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qAlpha(p) < 200;
                }
            QVERIFY2(grey, qPrintable(MainToolbar::Caption(i)));
        }
        // Find and Info are told apart.
        QVERIFY(w.Toolbar()->Button(MainToolbar::Find)->icon().pixmap(size).toImage()
                != w.Toolbar()->Button(MainToolbar::Info)->icon().pixmap(size).toImage());
    }

    void automaticSubTotalsRunAfterEveryLoad()
    {
        // Switched on (as the totals page does), sub-totals follow every refresh by themselves.
        frmReport w;
        LoadSample(w);
        const long records = w.Session().Report().lngRecordCount;
        QCOMPARE(w.Session().ResultsGridModel().Rows(), int(records) + 1);
        // With the flag set, the next Refresh must add sub-total rows beyond records + 1 while the
        // record count stays the same.
        w.Session().Grid().blnSubTotalsActive = true;
        w.Toolbar()->Button(MainToolbar::Refresh)->click();
        QCOMPARE(w.Session().Report().lngRecordCount, records);
        QVERIFY(w.Session().ResultsGridModel().Rows() > int(records) + 1);
        QVERIFY(w.Status()->ActivityText().contains(QStringLiteral("Functions: ")));
    }

    void refreshNeedsAQuery()
    {
        frmReport w;
        ModalAnswer cancelOpen([](QWidget* modal) { Reject(modal); });
        // The open dialog is cancelled, so the window has no report.
        w.Load(QString());
        // No report: nothing to refresh (it used to end in "Program Error 3219").
        QVERIFY(!Enabled(w, MainToolbar::Refresh));
        QVERIFY(Enabled(w, MainToolbar::Open));
        // A cancelled open says nothing about records.
        QVERIFY(!w.Status()->ActivityText().contains(QStringLiteral("Records:")));
        LoadSample(w);
        QVERIFY(Enabled(w, MainToolbar::Refresh));
    }

    void cancelledOpenKeepsTheReport()
    {
        frmReport w;
        LoadSample(w);
        const long records = w.Session().Report().lngRecordCount;
        const QString title = w.windowTitle();
        // A column format set by hand must survive the cancelled open, along with the records,
        // filters and title.
        w.Session().Grid().strColumnFormats = QStringLiteral("0.00|");
        const int filters = w.Filters()->FilterCount();
        ModalAnswer cancelOpen([](QWidget* modal) { Reject(modal); });
        w.Toolbar()->Button(MainToolbar::Open)->click();
        QVERIFY(cancelOpen.Seen());
        QCOMPARE(w.Session().Report().lngRecordCount, records);
        QCOMPARE(w.Session().ResultsGridModel().Rows(), int(records) + 1);
        QCOMPARE(w.Session().Grid().strColumnFormats, QStringLiteral("0.00|"));
        QCOMPARE(w.Filters()->FilterCount(), filters);
        QCOMPARE(w.windowTitle(), title);
        QVERIFY(w.Status()->ActivityText().startsWith(QStringLiteral("Records: %1").arg(records)));
    }

    void colourSettingsAreReadAtLoad()
    {
        volibrary::clsRegistryData registry;
        const QString key = QStringLiteral("Software\\Tabulor");
        // Colour values are "H" followed by six hexadecimal digits, read as the integers compared
        // below. SetKeyValue returns 0 on success.
        QCOMPARE(registry.SetKeyValue(QString(), QStringLiteral("HKEY_CURRENT_USER"), key,
                                      QStringLiteral("SumForeColour"), QStringLiteral("H000001")), 0);
        QCOMPARE(registry.SetKeyValue(QString(), QStringLiteral("HKEY_CURRENT_USER"), key,
                                      QStringLiteral("SumBackColour"), QStringLiteral("H00FF00")), 0);
        // Equal fore and back colours fall back to the default pair.
        registry.SetKeyValue(QString(), QStringLiteral("HKEY_CURRENT_USER"), key, QStringLiteral("TextForeColour"), QStringLiteral("HFFFFFF"));
        registry.SetKeyValue(QString(), QStringLiteral("HKEY_CURRENT_USER"), key, QStringLiteral("TextBackColour"), QStringLiteral("HFFFFFF"));
        frmReport w;
        ModalAnswer cancelOpen([](QWidget* modal) { Reject(modal); });
        w.Load(QString());
        QCOMPARE(w.Session().Grid().Colours(CellKind::Sum), (ColourPair{0x000001, 0x00FF00}));
        // Text fore and back are both HFFFFFF, so Text gets its default pair. Numeric is compared
        // with its defaults too.
        QCOMPARE(w.Session().Grid().Colours(CellKind::Text), c_typGridSettings::DefaultColours(CellKind::Text));
        QCOMPARE(w.Session().Grid().Colours(CellKind::Numeric), c_typGridSettings::DefaultColours(CellKind::Numeric));
    }

    void windowKeepsSeventyPercentOfTheScreen()
    {
        frmReport w;
        ModalAnswer cancelOpen([](QWidget* modal) { Reject(modal); });
        w.Load(QString());
        const QRect screen = w.screen()->availableGeometry();
        // The window opens at 95% of the available screen in each direction, and a resize to half
        // is pushed back up to 70%. For example, an available width of 1920 gives 1824 at first
        // and 1344 after the resize.
        QCOMPARE(w.width(), int(screen.width() * 0.95));
        QCOMPARE(w.height(), int(screen.height() * 0.95));
        w.resize(screen.width() / 2, screen.height() / 2);
        QCOMPARE(w.width(), int(screen.width() * 0.70));
        QCOMPARE(w.height(), int(screen.height() * 0.70));
    }

    void findSwapsFilterAndSearchPanels()
    {
        frmReport w;
        LoadSample(w);
        QVERIFY(w.Filters()->isVisible());
        QVERIFY(!w.SearchPanel()->isVisible());
        // The top of the results area while filters are shown, kept for comparison after the swap
        // back.
        const int resultsTopWithFilters = w.Results()->y();
        w.Toolbar()->Button(MainToolbar::Find)->click();
        QVERIFY(w.Toolbar()->IsPressed(MainToolbar::Find));
        QVERIFY(w.SearchPanel()->isVisible());
        QVERIFY(!w.Filters()->isVisible());
        // geometry().bottom() is the last pixel row of the search panel, so + 1 is the row below
        // it, and the results start 2 pixels further down.
        QCOMPARE(w.Results()->y(), w.SearchPanel()->geometry().bottom() + 1 + 2);
        w.Toolbar()->Button(MainToolbar::Find)->click();
        QVERIFY(!w.Toolbar()->IsPressed(MainToolbar::Find));
        QVERIFY(w.Filters()->isVisible());
        QVERIFY(!w.SearchPanel()->isVisible());
        QCOMPARE(w.Results()->y(), resultsTopWithFilters);
    }

    void layoutRulesOfWindowAndResultsArea()
    {
        frmReport w;
        LoadSample(w);
        // Twips are converted against this window, so the conversion's rounding applies to every
        // expected value.
        const auto x = [&w](int twips) { return TwipsToPixelsX(twips, &w); };
        const auto y = [&w](int twips) { return TwipsToPixelsY(twips, &w); };
        const QWidget* central = w.centralWidget();
        QWidget* filters = w.Filters();
        ResultsArea* results = w.Results();
        // Panels and results area: 30 twips in, the inner width less 60, 30 twips apart.
        QCOMPARE(filters->x(), x(30));
        QCOMPARE(filters->width(), central->width() - x(60));
        QCOMPARE(results->width(), filters->width());
        QCOMPARE(results->y(), filters->height() + y(30));
        QCOMPARE(results->height(), central->height() - (results->y() + y(30)));
        // Results area: the title box from 1320 twips to 200 twips before the right edge, the
        // grid from 600 twips down to 60 twips above the bottom.
        const QRect title = results->TitleBox()->geometry();
        QCOMPARE(title.x(), x(1320));
        // The width is the area's width in twips less 1320 on the left and 200 on the right (1520
        // in all), converted back to pixels.
        QCOMPARE(title.width(), x(PixelsToTwipsX(results->width(), results) - 1520));
        const QRect grid = results->GridView()->geometry();
        QCOMPARE(grid.y(), y(600));
        // The height is the area's height in twips less 600 at the top and 60 at the bottom (660
        // in all).
        QCOMPARE(grid.height(), y(PixelsToTwipsY(results->height(), results) - 660));
        // A larger window: everything follows.
        const int before = results->width();
        w.resize(w.width() + 100, w.height() + 50);
        // The panels take the central width less 60 twips, so 100 more pixels of window give 100
        // more pixels of results area.
        QCOMPARE(results->width(), before + 100);
    }

    void statusIconFollowsTheWordError_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("red");
        QTest::newRow("records") << "Records: 12" << false;
        // Matching ignores case and word boundaries, so "error", "Error" and "Terrors" all turn
        // the icon red, while empty text stays green.
        QTest::newRow("error lower") << "An error occured while processing your database query." << true;
        QTest::newRow("Error capital") << "Error in query" << true;
        QTest::newRow("inside a word") << "Terrors" << true;
        QTest::newRow("empty") << "" << false;
    }

    void statusIconFollowsTheWordError()
    {
        QFETCH(QString, text);
        QFETCH(bool, red);
        StatusBarPanels panels;
        // Leading blanks are dropped and the text ends with two spaces, so "  Records: 12 " reads
        // back as "Records: 12  ".
        panels.ShowActivity(QStringLiteral("  ") + text + QStringLiteral(" "));
        QCOMPARE(panels.ActivityText(), text + QStringLiteral("  "));
        QCOMPARE(panels.ActivityIcon(), red ? StatusBarPanels::Icon::RedBlock : StatusBarPanels::Icon::GreenBlock);
    }

    void typingTheTitleRenamesTheReport()
    {
        frmReport w;
        LoadSample(w);
        QLineEdit* title = w.Results()->TitleBox();
        title->selectAll();
        // The typed title replaces the selected one, and the query file name turns the slash into
        // a space, so "East/West" becomes "East West".
        QTest::keyClicks(title, QStringLiteral("East/West"));
        QCOMPARE(w.Session().Report().strReportTitle(), QStringLiteral("East/West"));
        QCOMPARE(w.Session().Report().strQueryFileName(), QStringLiteral("East West"));
        QCOMPARE(w.windowTitle(), ProgramTitle() + QStringLiteral("   \"East/West\""));
    }
};

TABULOR_QTEST_MAIN(TestFrmReport)
#include "test_frmreport.moc"
