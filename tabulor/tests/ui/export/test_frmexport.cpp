// The export dialog on the sample report: names, folders, the Export and E-mail actions and their
// messages, driven through the dialog's controls.
#include "ui/uitestsupport.h"

#include "core/grid/resultsgrid.h"
#include "core/run/activitysink.h"
#include "core/run/progresspacer.h"
#include "core/run/reportsession.h"
#include "export/exportmailer.h"
#include "ui/export/frmexport.h"

#include <volibrary/print/clsgradientfill.h>
#include <volibrary/system/clsregistrydata.h>
#include <volibrary/system/prompter.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>

using namespace tabulor;
using tabulor::ui::frmExport;

namespace {

// Records every message and answers with its default button.
class RecordingPrompter : public volibrary::Prompter
{
public:
    // Records the text, then answers as the request's default would: Yes/No gives Yes when
    // defaultButton is 0 and No otherwise, OK/Cancel gives Cancel for any non-zero default, and
    // every other button set gives Ok. So an OK/Cancel question with default 1 is cancelled, and a
    // plain notice is acknowledged.
    volibrary::MessageResult Message(const volibrary::MessageRequest& request) override
    {
        texts << request.text;
        if (request.buttons == volibrary::MessageButtons::YesNo)
            return request.defaultButton == 0 ? volibrary::MessageResult::Yes : volibrary::MessageResult::No;
        return request.buttons == volibrary::MessageButtons::OkCancel && request.defaultButton != 0
                   ? volibrary::MessageResult::Cancel
                   : volibrary::MessageResult::Ok;
    }
    // Input and File return no value, so any dialog that asks for text or a file during a test
    // gets none back.
    std::optional<QString> Input(const volibrary::InputRequest&) override { return std::nullopt; }
    std::optional<QString> File(const volibrary::FileRequest&) override { return std::nullopt; }
    // Application errors keep only the procedure name, in the order they arrive.
    void AppError(const volibrary::AppErrorReport& report) override { errors << report.procedureName; }

    // Every message text shown so far, in order; tests compare this whole list, so init empties it
    // before each one.
    QStringList texts;
    QStringList errors;
};

// Reads a value stored under HKEY_CURRENT_USER, Software\Tabulor, as a string, to check what the
// dialog remembered.
QString Registry(const QString& value)
{
    return volibrary::clsRegistryData()
        .GetKeyValue(QString(), "HKEY_CURRENT_USER", "Software\\Tabulor", value)
        .toString();
}

} // namespace

// One temporary folder, activity sink and prompter serve every test in the run; only the
// prompter's lists are reset between tests.
class TestFrmExport : public QObject
{
    Q_OBJECT

private:
    // The sample report with its own export folder (`folder`, or none when empty), run.
    std::unique_ptr<ReportSession> Session(const QString& folder)
    {
        // Builds the session from a rewritten copy of the sample report, saved into the temporary
        // folder and loaded from there. It returns nullptr when the sample can't be read or the
        // copy doesn't load, which is why each caller verifies the result.
        QFile sample(uitest::SampleReport());
        if (!sample.open(QIODevice::ReadOnly))
            return nullptr;
        QString text = QString::fromUtf8(sample.readAll());
        // The report's relative database path would be resolved from the temporary folder the copy
        // is written to, so it is swapped for the sample database's full path.
        text.replace("Database=../sales.sqlite", "Database=" + uitest::SampleDatabase());
        // With an empty folder the key and its value are cut out, leaving the report with no
        // export folder of its own, which is the case the remembered-folder test needs.
        text.replace("ExportFilePath=/tmp", folder.isEmpty() ? QString() : "ExportFilePath=" + folder);
        // The export file name is removed, so the names the dialog shows must come from somewhere
        // other than this key.
        text.replace("ExportFileName=Sales orders by region", QString());
        auto session = std::make_unique<ReportSession>(m_sink, m_prompter);
        session->SetCacheFolder(QString());
        if (session->LoadReport(uitest::WriteReport(m_dir, "sales [Q1].tqf", text)) != ReportSession::LoadResult::Loaded)
            return nullptr;
        // Running the report fills the grid and the record count before a dialog is built on the
        // session.
        session->Refresh();
        return session;
    }

    QTemporaryDir m_dir;
    ActivitySink m_sink;
    RecordingPrompter m_prompter;

private slots:
    // Creates the three folders the tests export into. It also writes the desktop's user-dirs file
    // under XDG_CONFIG_HOME, so the documents folder resolves to m_dir/documents, the fallback one
    // test expects.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).mkpath("exports");
        QDir(m_dir.path()).mkpath("chosen");
        // The user's documents folder, as the desktop names it.
        QDir(m_dir.path()).mkpath("documents");
        QFile dirs(qEnvironmentVariable("XDG_CONFIG_HOME") + "/user-dirs.dirs");
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + m_dir.filePath("documents").toUtf8() + "\"\n");
    }

    void init()
    {
        // Cleared so each test's comparison of messages sees only what that test caused.
        m_prompter.texts.clear();
        m_prompter.errors.clear();
    }

    // The file-name boxes mirror each other, so typing into one changes all three. Export then
    // cleans the name in every box: "Sales.2003/04" loses its dot and slash to spaces, becoming
    // "Sales 2003 04", and the page is written as "Sales 2003 04.htm".
    void opensWithCleanedNamesAndKeepsFileNameBoxesEqual()
    {
        auto session = Session(m_dir.filePath("exports"));
        QVERIFY(session);
        QVERIFY(session->Report().lngRecordCount > 0);
        frmExport dialog(*session, m_prompter);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Tabulor  -  Export / Email file options"));
        auto* table = dialog.findChild<QLineEdit*>("txtTableName");
        QVERIFY(table);
        QCOMPARE(table->text(), QStringLiteral("Sales orders by region"));
        QCOMPARE(dialog.SelectedExportType(), 1);
        QVERIFY(dialog.findChild<QToolButton*>("tbrExportType1")->isChecked());
        QCOMPARE(dialog.findChild<QLabel*>("lblFilePath")->text(), m_dir.filePath("exports"));

        auto* csvName = dialog.findChild<QLineEdit*>("txtFileName0");
        auto* htmlName = dialog.findChild<QLineEdit*>("txtFileName1");
        auto* xmlName = dialog.findChild<QLineEdit*>("txtFileName2");
        QVERIFY(csvName && htmlName && xmlName);
        QCOMPARE(csvName->text(), QStringLiteral("Sales orders by region"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Alt+W selects export type 3, the one whose file ends in .htm in the check below.
        QTest::keyClick(&dialog, Qt::Key_W, Qt::AltModifier);
        QCOMPARE(dialog.SelectedExportType(), 3);
        htmlName->clear();
        QTest::keyClicks(htmlName, "Sales.2003/04");
        QCOMPARE(csvName->text(), QStringLiteral("Sales.2003/04"));
        QCOMPARE(xmlName->text(), QStringLiteral("Sales.2003/04"));

        // Export (Alt+O): the name is cleaned in every box and the page written under it.
        QTest::keyClick(&dialog, Qt::Key_O, Qt::AltModifier);
        QCOMPARE(csvName->text(), QStringLiteral("Sales 2003 04"));
        QCOMPARE(htmlName->text(), QStringLiteral("Sales 2003 04"));
        const QString page = m_dir.filePath("exports/Sales 2003 04.htm");
        QVERIFY(QFile::exists(page));
        // Exactly one message follows a successful export: the record count and " Records
        // exported.".
        QCOMPARE(m_prompter.texts, QStringList(QString::number(session->Report().lngRecordCount) + " Records exported."));
        // After the export the progress bar is hidden again and the record-count label is left
        // empty.
        QVERIFY(dialog.findChild<QWidget*>("ProgressBar1")->isHidden());
        QVERIFY(dialog.findChild<QLabel*>("lblRecordCount")->text().isEmpty());
    }

    // A name of only spaces counts as missing. ExportData returns 0 and shows one message naming
    // the target: the name box for type 2, and the database and table name for type 1.
    void missingNameIsAskedFor()
    {
        auto session = Session(m_dir.filePath("exports"));
        QVERIFY(session);
        frmExport dialog(*session, m_prompter);
        dialog.SelectExportType(2);
        dialog.findChild<QLineEdit*>("txtFileName0")->setText("   ");
        QCOMPARE(dialog.ExportData(), 0L);
        QCOMPARE(m_prompter.texts,
                 QStringList("Please supply a suitable file name before the export to MS EXCEL begins."));
        dialog.SelectExportType(1);
        dialog.findChild<QLineEdit*>("txtTableName")->clear();
        m_prompter.texts.clear();
        QCOMPARE(dialog.ExportData(), 0L);
        QCOMPARE(m_prompter.texts, QStringList("Please supply a suitable database and table name before the export to MS ACCESS begins."));
    }

    // Seeds the remembered folder with one that was never created. A folder chosen for a report
    // that has its own folder leaves that value untouched.
    void reportFolderIsNotRememberedButAChosenOneIs()
    {
        volibrary::clsRegistryData().SetKeyValue(QString(), "HKEY_CURRENT_USER", "Software\\Tabulor",
                                                 "DataExportPath", m_dir.filePath("removed-folder"));
        {
            auto session = Session(m_dir.filePath("exports"));
            QVERIFY(session);
            frmExport dialog(*session, m_prompter);
            dialog.SetExportPath(m_dir.filePath("chosen"));
            QCOMPARE(Registry("DataExportPath"), m_dir.filePath("removed-folder"));
        }
        // Without a folder of its own the report opens in the documents folder (the remembered
        // one is gone), and a chosen folder is remembered.
        auto session = Session(QString());
        QVERIFY(session);
        frmExport dialog(*session, m_prompter);
        // The remembered folder doesn't exist, so the dialog falls back to the documents folder
        // written in initTestCase.
        QCOMPARE(dialog.ExportPath(), m_dir.filePath("documents"));
        // The trailing slash is dropped before the folder is stored, as the next comparison with
        // the bare path shows.
        dialog.SetExportPath(m_dir.filePath("chosen") + "/");
        QCOMPARE(Registry("DataExportPath"), m_dir.filePath("chosen"));

        // The database file: the name is remembered once the table is ready.
        dialog.findChild<QLineEdit*>("txtDatabaseName")->setText("Reports");
        // Type 1 is the default, so this export writes Reports.sqlite into the chosen folder and
        // only then stores the database name.
        QVERIFY(dialog.ExportData() > 0);
        QVERIFY(QFile::exists(m_dir.filePath("chosen/Reports.sqlite")));
        QCOMPARE(Registry("DatabaseName"), QStringLiteral("Reports"));
    }

    // A text longer than a workbook cell holds: the workbook is written and the result message
    // says how many cells were cut.
    void resultMessageCountsCutCells()
    {
        auto session = Session(m_dir.filePath("exports"));
        QVERIFY(session);
        // Both texts are over the 32767 limit: 40000 characters, and 32768, one more than the
        // limit. That makes the two cut cells the message counts.
        session->ResultsGridModel().SetTextMatrix(1, 2, QString(40000, u'x'));
        session->ResultsGridModel().SetTextMatrix(2, 2, QString(32768, u'y'));
        frmExport dialog(*session, m_prompter);
        dialog.SelectExportType(frmExport::Spreadsheet);
        dialog.findChild<QLineEdit*>("txtFileName3")->setText("long");
        const long count = dialog.ExportData();
        QCOMPARE(count, session->Report().lngRecordCount);
        QVERIFY(QFileInfo::exists(m_dir.filePath("exports/long.xlsx")));
        QCOMPARE(m_prompter.texts,
                 QStringList(QString::number(count) + " Records exported.\r\n\r\n2 cells held more than 32767 "
                                                      "characters, the most a workbook cell holds: only the first "
                                                      "32767 were written."));
    }

    // The busy pop-ups: while the dialog is built, and while a written file is being opened.
    void busyPopupsWhileOpeningAndLaunching()
    {
        // Records each pop-up shown or hidden by the session's pacer, in order. Building the
        // dialog alone produces one hour-glass and its hiding.
        auto session = Session(m_dir.filePath("exports"));
        QVERIFY(session);
        QStringList events;
        QObject::connect(&session->Pacer(), &ProgressPacer::PopupShown, [&events](ProgressPacer::Popup kind, const QString& text, int) {
            events << (kind == ProgressPacer::Popup::HourGlass ? "hour-glass: " : "other: ") + text;
        });
        QObject::connect(&session->Pacer(), &ProgressPacer::PopupHidden, [&events] { events << "hidden"; });
        frmExport dialog(*session, m_prompter);
        QCOMPARE(events, QStringList({"hour-glass: Tabulor exporter...", "hidden"}));

        events.clear();
        QString launched;
        // Replacing launch captures the written file's path instead of opening it. The events show
        // the launch happens while the opening hour-glass is up.
        dialog.launch = [&](const QString& path) {
            launched = path;
            events << "launch";
        };
        dialog.SelectExportType(2);
        dialog.findChild<QLineEdit*>("txtFileName0")->setText("opened");
        // Ticking this box is what makes a type 2 (.csv) export call launch at all.
        dialog.findChild<QCheckBox*>("chkLaunchExcel")->setChecked(true);
        QVERIFY(dialog.ExportData() > 0);
        QCOMPARE(launched, m_dir.filePath("exports/opened.csv"));
        QCOMPARE(events, QStringList({"hour-glass: Opening export file...", "launch", "hidden"}));
    }

    // The background: window colour at the top left, highlight from a fifth of the way on.
    void backgroundGradient()
    {
        auto session = Session(m_dir.filePath("exports"));
        QVERIFY(session);
        frmExport dialog(*session, m_prompter);
        dialog.resize(520, 620);
        const QImage image = dialog.grab().toImage();
        using volibrary::clsGradientFill;
        // Both expected colours go through clsGradientFill's own vertex conversion, so the test
        // compares with what the library resolves rather than fixed RGB values.
        const QColor window = clsGradientFill::VertexColour(clsGradientFill::NewTriVertex(0, 0, std::int32_t(0x80000005u)));
        const QColor highlight = clsGradientFill::VertexColour(clsGradientFill::NewTriVertex(0, 0, std::int32_t(0x8000000Du)));
        QVERIFY(window != highlight);
        // The grab is taken at the screen's pixel ratio, so logical points are scaled before
        // reading. At ratio 2, point (10, 10) reads image pixel (20, 20).
        const qreal ratio = image.devicePixelRatio();
        const auto at = [&](int x, int y) { return image.pixelColor(int(x * ratio), int(y * ratio)); };
        // The first pixel is painted at its centre, a step into the gradient: a shade off at most.
        const auto near = [](const QColor& a, const QColor& b) {
            // Allows up to 3 per channel on any of red, green and blue.
            return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                             std::abs(a.blue() - b.blue())}) <= 3;
        };
        QVERIFY2(near(at(0, 0), window), qPrintable(at(0, 0).name()));
        // Two pixels in from the bottom-right corner the gradient has reached the highlight
        // exactly.
        QCOMPARE(at(dialog.width() - 2, dialog.height() - 2).rgb(), highlight.rgb());
    }

    void mailNeedsAnExportOfTheChosenXmlFlavour()
    {
        auto session = Session(m_dir.filePath("exports"));
        QVERIFY(session);
        const QString composer = m_dir.filePath("composer.sh");
        QFile script(composer);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\n").arg(m_dir.filePath("mail.log")).toUtf8());
        script.close();
        // Owner execute permission lets the dialog run the script.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        volibrary::clsRegistryData().SetKeyValue(QString(), "HKEY_CURRENT_USER", "Software\\Tabulor",
                                                 "MailComposer", composer);
        frmExport dialog(*session, m_prompter);
        dialog.SelectExportType(4);
        dialog.findChild<QLineEdit*>("txtFileName2")->setText("mailed");
        QVERIFY(dialog.ExportData() > 0); // Tabulor-XML
        dialog.findChild<QRadioButton*>("optXmlEncoding1")->setChecked(true);
        m_prompter.texts.clear();
        // After choosing the other XML encoding, no file of that flavour has been exported yet, so
        // mailing refuses with the mailer's not-created text.
        QVERIFY(!dialog.EmailExportFile());
        QCOMPARE(m_prompter.texts, QStringList(tabulor::ExportMailer::NotCreatedText()));
        QVERIFY(dialog.ExportData() > 0); // Standard-XML
        QVERIFY(dialog.EmailExportFile());
        QFile log(m_dir.filePath("mail.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString args = QString::fromUtf8(log.readAll());
        // Standard XML is attached as the .xml file followed by its .xsd.
        QVERIFY2(args.contains("--attach " + m_dir.filePath("exports/mailed.xml") + " --attach "
                               + m_dir.filePath("exports/mailed.xsd")), qPrintable(args));
        QVERIFY(args.contains("--subject TABULOR:  Sales orders by region"));
    }
};

int main(int argc, char** argv)
{
    // Runs before the QApplication is constructed, so whatever it sets is already in place when
    // the application and its settings start.
    uitest::UsePrivateHome();
    QApplication app(argc, argv);
    TestFrmExport test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_frmexport.moc"
