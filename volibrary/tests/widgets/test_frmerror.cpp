/*
 * Tests the error window and the file pickers that ask through a prompter. frmError::Fill takes
 * number, message, application and procedure by reference, writes a default into missing names,
 * turns the message's CR LF into two spaces, and builds a ten-row Item/Value list whose message
 * row wraps into extra rows to fit a width limit. DisplayAppError and WidgetPrompter block while
 * the window is modal, so each test arms a polling timer first; the timer inspects the window and
 * closes it. FilePickers asks either a scripted prompter that records each prompt, or
 * WidgetPrompter, which shows a real QFileDialog.
 */
#include "frmerror.h"

#include <volibrary/system/clswinfunctions.h>
#include <volibrary/widgets/errorwindow.h>
#include <volibrary/system/errorreporter.h>
#include <volibrary/system/filepickers.h>
#include <volibrary/widgets/widgetprompter.h>

#include "support/scriptedprompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

using volibrary::frmError;

namespace {

class ErrorWindow : public ::testing::Test
{
protected:
    // A QApplication on the offscreen platform must exist before any widget. ErrorWindow::Install
    // is then called once for the whole suite, before any test reaches the window through
    // ErrorReporter.
    static void SetUpTestSuite()
    {
        if (!qApp) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "test_frmerror";
            static char* argv[] = {name, nullptr};
            static QApplication app(argc, argv);
        }
        volibrary::ErrorWindow::Install();
    }

    // Returns the two columns of a top-level row, or an empty list when the index is past the end,
    // so that a short list fails the comparison instead of dereferencing null.
    static QStringList Row(const QTreeWidget& list, int index)
    {
        const QTreeWidgetItem* item = list.topLevelItem(index);
        return item ? QStringList{item->text(0), item->text(1)} : QStringList{};
    }

    // Runs check on the modal window once it shows, then closes it with OK.
    static void WhenModalShows(std::function<void(QWidget*)> check)
    {
        // The call that shows the window blocks until the window closes, so the check must run
        // from a timer started beforehand. The timer is parented to the application and deletes
        // itself after firing on a visible modal.
        auto* poll = new QTimer(qApp);
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, check] {
            QWidget* modal = QApplication::activeModalWidget();
            // A tick that comes before the modal is up, or while it is hidden, waits for the next
            // tick.
            if (!modal || !modal->isVisible())
                return;
            // Stopped before the check, so the check and the close happen once, even if another
            // tick arrives before the window goes away.
            poll->stop();
            poll->deleteLater();
            check(modal);
            // The window is closed with its OK button when it has one, and otherwise with close,
            // so the blocking call returns either way.
            if (auto* ok = modal->findChild<QPushButton*>(QStringLiteral("cmdOK")))
                ok->click();
            else
                modal->close();
        });
        poll->start();
    }
};

TEST_F(ErrorWindow, ListsTheTenRowsWithDefaultsForMissingNames)
{
    frmError window;
    std::int32_t number = -2147217843;
    QString message = QStringLiteral("Login failed.\r\nCheck the password.");
    // A name of a single space counts as missing, as does an empty procedure. Fill writes the
    // default text back into both variables, which the checks below read.
    QString application = QStringLiteral(" ");
    QString procedure;
    window.Fill(number, message, application, procedure);

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Program Error"));
    EXPECT_EQ(application, QStringLiteral("Not supplied by calling application"));
    EXPECT_EQ(procedure, QStringLiteral("Not supplied by calling application"));
    EXPECT_EQ(message, QStringLiteral("Login failed.  Check the password."));

    const auto* list = window.findChild<QTreeWidget*>(QStringLiteral("lvwError"));
    ASSERT_NE(list, nullptr);
    // Rows 2, 5 and 7 are blank separators, so short input always gives exactly ten rows.
    ASSERT_EQ(list->topLevelItemCount(), 10);
    EXPECT_EQ(Row(*list, 0), (QStringList{"Raised by program", "Not supplied by calling application"}));
    EXPECT_EQ(Row(*list, 1), (QStringList{"Procedure name", "Not supplied by calling application"}));
    EXPECT_EQ(Row(*list, 2), (QStringList{"", ""}));
    // The user and machine rows are compared against the same clsWinFunctions calls, not against
    // fixed text, so the test holds on any machine.
    EXPECT_EQ(Row(*list, 3), (QStringList{"Login user-name", volibrary::clsWinFunctions::GetCurrentUserName()}));
    EXPECT_EQ(Row(*list, 4), (QStringList{"Computer name", volibrary::clsWinFunctions::GetMachineName()}));
    EXPECT_EQ(Row(*list, 5), (QStringList{"", ""}));
    EXPECT_EQ(Row(*list, 6).value(0), QStringLiteral("Time of error"));
    // The expected form is two-digit day, three-letter month and four-digit year, then a 12-hour
    // time with seconds and a lowercase am or pm.
    static const QRegularExpression timeFormat(
        QStringLiteral("^\\d\\d-(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)-\\d{4} (0\\d|1[0-2]):[0-5]\\d:[0-5]\\d(am|pm)$"));
    EXPECT_TRUE(timeFormat.match(Row(*list, 6).value(1)).hasMatch()) << Row(*list, 6).value(1).toStdString();
    EXPECT_EQ(Row(*list, 7), (QStringList{"", ""}));
    EXPECT_EQ(Row(*list, 8), (QStringList{"Error number", "-2147217843"}));
    // The message row value starts with a space before the text.
    EXPECT_EQ(Row(*list, 9), (QStringList{"Error message", " Login failed.  Check the password."}));
}

TEST_F(ErrorWindow, GivenNamesAreShownAndTheApplicationIsTheCaption)
{
    frmError window;
    std::int32_t number = 5;
    QString message = QStringLiteral("Invalid procedure call");
    QString application = QStringLiteral("Tabulor (1.0.0)");
    QString procedure = QStringLiteral("Tabulor.frmExport.ExportToHTML");
    window.Fill(number, message, application, procedure);
    // A given application name replaces "Program Error" as the window title and appears in row 0.
    EXPECT_EQ(window.windowTitle(), application);
    const auto* list = window.findChild<QTreeWidget*>(QStringLiteral("lvwError"));
    EXPECT_EQ(Row(*list, 0).value(1), application);
    EXPECT_EQ(Row(*list, 1).value(1), procedure);
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Item"));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Value"));
}

TEST_F(ErrorWindow, LongMessagesWrapBelowEightyPercentOfTheValueColumn)
{
    frmError window;
    QStringList words;
    // Sixty words "word0" to "word59", joined by spaces, are far wider than the value column, so
    // the message must wrap.
    for (int i = 0; i < 60; ++i)
        words << QStringLiteral("word%1").arg(i);
    std::int32_t number = 1;
    QString message = words.join(QLatin1Char(' '));
    QString application = QStringLiteral("A");
    QString procedure = QStringLiteral("P");
    window.Fill(number, message, application, procedure);

    const auto* list = window.findChild<QTreeWidget*>(QStringLiteral("lvwError"));
    // The limit is 80% of the value column width in pixels, rounded: a 300-pixel column gives 240.
    const int limit = window.WrapLimit();
    EXPECT_EQ(limit, qRound(list->columnWidth(1) * 0.8));
    const QFontMetrics metrics(window.font());
    ASSERT_GT(list->topLevelItemCount(), 10);
    QStringList rebuilt;
    // The rows from 9 on hold the message. Only row 9 keeps the label, and each row's text must
    // measure under the limit in the window font.
    for (int i = 9; i < list->topLevelItemCount(); ++i) {
        const QStringList row = Row(*list, i);
        EXPECT_EQ(row.value(0), i == 9 ? QStringLiteral("Error message") : QString());
        EXPECT_LT(metrics.horizontalAdvance(row.value(1)), limit) << row.value(1).toStdString();
        rebuilt << row.value(1);
    }
    EXPECT_TRUE(rebuilt.first().startsWith(QLatin1Char(' ')));
    // Joining the rows with single spaces and trimming the leading space gives back the message,
    // so wrapping breaks only at spaces and drops no word.
    EXPECT_EQ(rebuilt.join(QLatin1Char(' ')).trimmed(), message);
    // A row only ends where the next word would not have fitted.
    for (int i = 0; i + 1 < rebuilt.size(); ++i) {
        // Greedy wrapping: this row plus a space plus the next row's first word would have reached
        // the limit.
        const QString nextWord = rebuilt.at(i + 1).split(QLatin1Char(' ')).first();
        EXPECT_GE(metrics.horizontalAdvance(rebuilt.at(i) + QLatin1Char(' ') + nextWord), limit);
    }
}

TEST_F(ErrorWindow, OneOverlongWordGivesAnEmptyFirstMessageRow)
{
    frmError window;
    const QString word(400, QLatin1Char('W'));
    // A word wider than the limit is never split. WrapMessage gives an empty first row and puts
    // the whole word on its own row, so Fill yields 11 rows.
    EXPECT_EQ(window.WrapMessage(word, window.WrapLimit()), (QStringList{QString(), word}));

    std::int32_t number = 1;
    QString message = word;
    QString application = QStringLiteral("A");
    QString procedure = QStringLiteral("P");
    window.Fill(number, message, application, procedure);
    const auto* list = window.findChild<QTreeWidget*>(QStringLiteral("lvwError"));
    ASSERT_EQ(list->topLevelItemCount(), 11);
    EXPECT_EQ(Row(*list, 9), (QStringList{"Error message", ""}));
    EXPECT_EQ(Row(*list, 10), (QStringList{"", word}));
}

TEST_F(ErrorWindow, DisplayAppErrorShowsAModalTopMostWindowAndReturnsAfterOk)
{
    bool seen = false;
    // Armed before DisplayAppError, because that call does not return until the poll clicks OK.
    WhenModalShows([&seen](QWidget* modal) {
        ASSERT_NE(modal, nullptr);
        EXPECT_EQ(modal->objectName(), QStringLiteral("frmError"));
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("Tabulor (1.0.0)"));
        // The window must stay on top, open with focus on OK, and show Print disabled while no
        // handler is set.
        EXPECT_TRUE(modal->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(modal->focusWidget(), modal->findChild<QPushButton*>(QStringLiteral("cmdOK")));
        auto* print = modal->findChild<QPushButton*>(QStringLiteral("cmdPrint"));
        ASSERT_NE(print, nullptr);
        EXPECT_EQ(print->text(), QStringLiteral("&Print"));
        EXPECT_EQ(print->toolTip(), QStringLiteral("Print this error message"));
        EXPECT_FALSE(print->isEnabled()); // no print service installed
        seen = true;
    });
    std::int32_t number = 53;
    QString message = QStringLiteral("File not found");
    QString application = QStringLiteral("Tabulor (1.0.0)");
    QString procedure = QStringLiteral("Tabulor.modMain.QueryFileLoad");
    volibrary::ErrorReporter::DisplayAppError(number, message, application, procedure);
    // seen confirms that the check ran inside the blocking call and not after it.
    EXPECT_TRUE(seen);
}

TEST_F(ErrorWindow, PrintHandsTheListToThePrintService)
{
    QString printedTitle;
    int printedRows = 0;
    // SetPrintHandler is static and shared by every window. Setting a handler enables Print, and
    // the handler receives the live list and the title.
    frmError::SetPrintHandler([&](QTreeWidget& list, const QString& title, const QString&) {
        printedTitle = title;
        printedRows = list.topLevelItemCount();
    });
    WhenModalShows([](QWidget* modal) {
        auto* print = modal->findChild<QPushButton*>(QStringLiteral("cmdPrint"));
        ASSERT_TRUE(print && print->isEnabled());
        print->click();
    });
    // DisplayAppError also takes a single braced value of number, message, application and
    // procedure; the procedure here is empty.
    volibrary::ErrorReporter::DisplayAppError({7, QStringLiteral("Out of memory"), QStringLiteral("voBrowse"), QString()});
    // Cleared before the checks so that later tests see Print disabled again.
    frmError::SetPrintHandler({});
    EXPECT_EQ(printedTitle, QStringLiteral("voBrowse"));
    // The printed list has the ten rows, since the short message needs no wrapping.
    EXPECT_EQ(printedRows, 10);
}

TEST_F(ErrorWindow, WidgetPrompterReportsThroughTheErrorWindow)
{
    volibrary::WidgetPrompter prompter;
    QString shownTitle;
    // WidgetPrompter::AppError reaches the same window. With an empty application name, the title
    // falls back to "Program Error".
    WhenModalShows([&](QWidget* modal) { shownTitle = modal ? modal->windowTitle() : QString(); });
    prompter.AppError({9, QStringLiteral("Subscript out of range"), QString(), QStringLiteral("Tabulor.x.y")});
    EXPECT_EQ(shownTitle, QStringLiteral("Program Error"));
}

TEST(WidgetPrompterFilters, PipeFiltersBecomeQtNameFilters)
{
    // Each description|patterns pair becomes "description (patterns)". Semicolons between patterns
    // turn into spaces, and "*.*" becomes "*".
    EXPECT_EQ(volibrary::WidgetPrompter::NameFilters(QStringLiteral("Text files|*.txt;*.csv|All files|*.*")),
              (QStringList{"Text files (*.txt *.csv)", "All files (*)"}));
    // The default filter string holds three description|patterns pairs, which give three name
    // filters.
    EXPECT_EQ(volibrary::WidgetPrompter::NameFilters(volibrary::FilePickers::DefaultFileFilter()).size(), 3);
    EXPECT_TRUE(volibrary::WidgetPrompter::NameFilters(QString()).isEmpty());
}

TEST(WidgetPrompterFilters, PatternsShownOnceAndTheFilterGivesTheSuffix)
{
    // Descriptions that already show their patterns are not given them twice.
    EXPECT_EQ(volibrary::WidgetPrompter::NameFilters(
                  QStringLiteral("Tabulor query file (*.tqf)|*.tqf|All file types (*.*)|*.*")),
              (QStringList{QStringLiteral("Tabulor query file (*.tqf)"), QStringLiteral("All file types (*)")}));
    // DefaultSuffix takes the extension of the first pattern in the parentheses. It gives empty
    // text for "*", for "*.*" and for an extension containing a wildcard.
    struct Case
    {
        const char* filter;
        const char* suffix;
    };
    for (const Case& c : {Case{"Tabulor query file (*.tqf)", "tqf"}, Case{"SQL query file (*.sql)", "sql"},
                          Case{"Text files (*.txt *.csv)", "txt"}, Case{"All file types (*)", ""},
                          Case{"All (*.*)", ""}, Case{"Odd (*.t?f)", ""}})
        EXPECT_EQ(volibrary::WidgetPrompter::DefaultSuffix(QString::fromLatin1(c.filter)), QString::fromLatin1(c.suffix))
            << c.filter;
}

TEST(FilePickers, FilePathAsksWithTheDefaultsAndTrimsTheAnswer)
{
    volibrary::testing::ScriptedPrompter prompter;
    // Each Script call supplies the next answer. A nullopt answer makes the picker return an empty
    // string.
    prompter.Script(QStringLiteral("  /tmp/report.tqf  "));
    // Surrounding spaces in the answer are trimmed from the returned path.
    EXPECT_EQ(volibrary::FilePickers::GetFilePath(prompter), QStringLiteral("/tmp/report.tqf"));
    prompter.Script(std::nullopt);
    EXPECT_EQ(volibrary::FilePickers::GetFilePath(prompter, QStringLiteral("Pick"), QStringLiteral("/tmp"),
                                                  QStringLiteral("Reports|*.tqf|All|*.*")),
              QString());
    ASSERT_EQ(prompter.Prompts().size(), 2u);
    const auto& first = prompter.Prompts().at(0);
    // With no arguments, the prompt is titled "Locate file...", offers the built-in filter of
    // three groups, and selects filter index 1.
    EXPECT_EQ(first.title, QStringLiteral("Locate file..."));
    EXPECT_EQ(first.details.value("filter").toString(),
              QStringLiteral("Office Files|*.doc;*.mdb;*.olf;*.pdf;*.ppt;*.xls|Picture Files|*.bmp;*.gif;*.tif;*.tiff;"
                             "*.jpg;*.jpeg;*.jif|All Files|*.*"));
    EXPECT_EQ(first.details.value("filterIndex").toInt(), 1);
    // Given arguments are passed unchanged as the title, the starting folder and the filter.
    const auto& second = prompter.Prompts().at(1);
    EXPECT_EQ(second.title, QStringLiteral("Pick"));
    EXPECT_EQ(second.details.value("folder").toString(), QStringLiteral("/tmp"));
    EXPECT_EQ(second.details.value("filter").toString(), QStringLiteral("Reports|*.tqf|All|*.*"));
}

TEST(FilePickers, FolderPathDefaultsAndCancel)
{
    volibrary::testing::ScriptedPrompter prompter;
    prompter.Script(std::nullopt);
    EXPECT_EQ(volibrary::FilePickers::GetFolderPath(prompter), QString());
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.Prompts().at(0).title, QStringLiteral("Find folder..."));
    // With no arguments, GetFolderPath is titled "Find folder..." and starts at "/".
    EXPECT_EQ(prompter.Prompts().at(0).text, QStringLiteral("/"));
}

TEST_F(ErrorWindow, FilePickerDialogOffersTheFiltersAndAcceptsANewFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString wanted = folder.filePath(QStringLiteral("not-yet-there.tqf"));
    QStringList offered;
    // A local timer does the polling here because the dialog is a real QFileDialog, which must be
    // driven directly rather than closed with OK.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        offered = dialog->nameFilters();
        // The chosen file does not exist yet, and accepting still returns its full path as
        // GetFilePath's result.
        dialog->selectFile(wanted);
        static_cast<QDialog*>(dialog)->accept();
    });
    poll.start();
    volibrary::WidgetPrompter prompter;
    EXPECT_EQ(volibrary::FilePickers::GetFilePath(prompter, QStringLiteral("Locate"), folder.path(),
                                                  QStringLiteral("Reports|*.tqf|Everything|*.*")),
              wanted);
    // The dialog shows the pipe filter converted just as NameFilters converts it.
    EXPECT_EQ(offered, (QStringList{"Reports (*.tqf)", "Everything (*)"}));
}

} // namespace
