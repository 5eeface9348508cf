/*
 * Runs the export dialog. The user picks one of five output types, a file or database name and a
 * folder, then either exports the session's results grid or mails the exported file. The
 * constructor builds the type buttons, one stacked panel per type, a drive list, a folder tree
 * over a QFileSystemModel, a progress area and the action buttons, then fills the names and the
 * folder from the report and from m_settings. Types are numbered 1 to 5; the per-type tables and
 * arrays use index type - 1, and the file-name boxes use type - 2 because the Access panel has
 * none. ExportData gathers an ExportChoice from the widgets, hands its request to ReportExporter
 * and reports the count, and EmailExportFile reuses the action tag of the last export.
 */
#include "ui/export/frmexport.h"

#include "core/report/programinfo.h"
#include "core/run/progresspacer.h"
#include "core/run/reportsession.h"
#include "export/exportchoice.h"
#include "export/exportmailer.h"
#include "export/exportnames.h"
#include "export/xlsxfilewriter.h"
#include "ui/common/gradientpanel.h"
#include "views/reportsummary.h"

#include <volibrary/desktop/clsresourceopen.h>
#include <volibrary/system/prompter.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QRadioButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QStorageInfo>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tabulor::ui {

namespace {

// Fixed texts and object names for one export type's button and panel. extension is the label
// shown after the name box, and launch names the panel's show-results check box.
struct TypeText
{
    const char* caption;
    const char* toolTip;
    const char* panel;
    const char* description;
    const char* extension;
    const char* launch;
};

// Index 0 is type 1.
const TypeText kTypes[] = {
    {"&Access", "Export to Access database...", "picExportAccess",
     "Publish Tabulor results to an Access (32 bit) database. Set database and table name below...",
     ".SQLITE", "chkLaunchAccess"},
    {"&Excel", "Export to Excel file (CSV)...", "picExportExcel",
     "Publish Tabulor results to an Excel spreadsheet (Comma Separated Values). Set file name below...",
     ".CSV", "chkLaunchExcel"},
    {"&Web", "Export to web file (HTML)...", "picExportHTML",
     "Publish Tabulor results to an Internet Explorer file (HyperText Markup Language). Set file name below...",
     ".HTM", "chkLaunchIExplore"},
    {"&XML", "Export to web file (XML)...", "picExportXML",
     "Publish Tabulor results to a XML file (eXtensible Markup Language). Set file name below...",
     ".XML", "chkLaunchIExploreXML"},
    {"&Spreadsheet", "Export to spreadsheet file (XLSX)...", "picExportXlsx",
     "Publish Tabulor results to a spreadsheet workbook (Office Open XML). Set file name below...",
     ".XLSX", "chkLaunchXlsx"},
};

// Object names of the description labels, in the same type order as kTypes.
const char* const kDescriptionNames[] = {"lblAccessDesc", "lblExcelDesc", "lblHTMLDesc", "lblXMLDesc",
                                         "lblXlsxDesc"};

// Every label made here wraps its text.
QLabel* Label(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

} // namespace

// m_settings is seeded from the report's export file path in the initialiser, before any widget
// reads it. The busy pop-up is hidden only at the very end of the constructor.
frmExport::frmExport(ReportSession& session, volibrary::Prompter& prompter, QWidget* owner)
    : QDialog(owner), m_session(session), m_prompter(prompter),
      m_settings(session.Report().strExportFilePath())
{
    // Building the dialog reads folders and settings: the busy pop-up shows meanwhile.
    m_session.Pacer().ShowPopup(ProgressPacer::Popup::HourGlass, QStringLiteral("Tabulor exporter..."), 0);
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(Caption());
    setModal(true);
    // launch is a replaceable member; ExportData opens the exported file through it only when it
    // is set.
    launch = [this](const QString& path) {
        volibrary::clsResourceOpen(&m_prompter).OpenResourceHwnd(0, path, true);
    };

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label(QStringLiteral("1.  Set export file format..."), QStringLiteral("SectionLabel1"), this));
    auto* types = new QToolBar(this);
    types->setObjectName(QStringLiteral("tbrExportType"));
    types->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Button i stands for type i + 1. Its click calls SelectExportType, which sets the checked
    // state of all five buttons, so exactly one stays checked.
    for (int i = 0; i < 5; ++i) {
        auto* button = new QToolButton(types);
        button->setObjectName(QStringLiteral("tbrExportType%1").arg(i + 1));
        button->setText(QString::fromLatin1(kTypes[i].caption));
        button->setToolTip(QString::fromLatin1(kTypes[i].toolTip));
        button->setCheckable(true);
        // Alt keys are the dialog's (keyPressEvent), not the buttons' own mnemonics.
        button->setShortcut(QKeySequence());
        connect(button, &QToolButton::clicked, this, [this, i] { SelectExportType(i + 1); });
        types->addWidget(button);
        m_typeButtons[std::size_t(i)] = button;
    }
    layout->addWidget(types);
    m_panels = new QStackedWidget(this);
    // Panels are added in type order, so stack index type - 1 matches the index SelectExportType
    // shows.
    for (int type = 1; type <= 5; ++type)
        m_panels->addWidget(BuildPanel(type));
    layout->addWidget(m_panels);

    layout->addWidget(Label(QStringLiteral("2.  Set export file location..."), QStringLiteral("SectionLabel0"), this));
    m_drives = new QComboBox(this);
    m_drives->setObjectName(QStringLiteral("Drive1"));
    // Only volumes that are valid and ready are listed, and those mounted under /proc or /sys are
    // skipped.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady() && !volume.rootPath().startsWith(QStringLiteral("/proc"))
            && !volume.rootPath().startsWith(QStringLiteral("/sys")))
            m_drives->addItem(volume.rootPath());
    }
    layout->addWidget(m_drives);
    m_folderModel = new QFileSystemModel(this);
    m_folderModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    // Rooting the model at / starts its background scan from the file-system root.
    m_folderModel->setRootPath(QStringLiteral("/"));
    m_folders = new QTreeView(this);
    m_folders->setObjectName(QStringLiteral("Dir1"));
    m_folders->setModel(m_folderModel);
    // Only the name column is kept; every other column of the model is hidden.
    for (int c = 1; c < m_folderModel->columnCount(); ++c)
        m_folders->hideColumn(c);
    m_folders->header()->hide();
    m_folders->setMinimumHeight(160);
    // The model reads folders in the background: show the chosen one once its parent is read.
    connect(m_folderModel, &QFileSystemModel::directoryLoaded, this, [this] {
        // This runs after every folder load. It is skipped while the tree has focus, so it never
        // overrides a folder the user is browsing.
        const QModelIndex current = m_folderModel->index(m_settings.ExportPath());
        if (current.isValid() && !m_folders->hasFocus()) {
            m_folders->setCurrentIndex(current);
            m_folders->scrollTo(current, QAbstractItemView::PositionAtCenter);
        }
    });
    layout->addWidget(m_folders);
    m_filePath = Label(QString(), QStringLiteral("lblFilePath"), this);
    layout->addWidget(m_filePath);
    // Picking a drive moves the tree to that drive's root through SetFolder.
    connect(m_drives, &QComboBox::textActivated, this, [this](const QString& root) { SetFolder(root); });
    connect(m_folders->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                // Only the user's choice counts: the model moves the current index on its own
                // while it fills in the background.
                if (index.isValid() && m_folders->hasFocus())
                    SetExportPath(m_folderModel->filePath(index));
            });

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->hide();
    m_recordCount = Label(QString(), QStringLiteral("lblRecordCount"), this);
    layout->addWidget(m_progress);
    layout->addWidget(m_recordCount);

    auto* actions = new QToolBar(this);
    actions->setObjectName(QStringLiteral("tbrFormAction"));
    actions->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The action buttons get no shortcut of their own; their Alt keys come from AddAltKeys.
    auto action = [&](const char* caption, const char* tip, int n) {
        auto* button = new QToolButton(actions);
        button->setObjectName(QStringLiteral("tbrFormAction%1").arg(n));
        button->setText(QString::fromLatin1(caption));
        button->setToolTip(QString::fromLatin1(tip));
        button->setShortcut(QKeySequence());
        actions->addWidget(button);
        return button;
    };
    m_exportButton = action("Exp&ort", "Save data to selected file format...", 1);
    m_mailButton = action("E&mail", "Email exported file...", 2);
    m_closeButton = action("&Close", "Close export form...", 3);
    connect(m_exportButton, &QToolButton::clicked, this, [this] { ExportData(); });
    connect(m_mailButton, &QToolButton::clicked, this, [this] { EmailExportFile(); });
    // Close ends the dialog with accept, the same as Alt+C.
    connect(m_closeButton, &QToolButton::clicked, this, &QDialog::accept);
    layout->addWidget(actions);

    // Names: the report's export file name, else its cleaned title.
    const c_typReportDefinition& report = session.Report();
    // The cleaned query file name always becomes the table name. The export file name, when one is
    // set, overrides only the file and database names.
    const QString cleanTitle = ExportNames::CleanTableName(report.strQueryFileName());
    m_tableName->setText(cleanTitle);
    if (!report.strExportFileName().isEmpty()) {
        // CopyFileName fills every file-name box at once.
        CopyFileName(report.strExportFileName());
        m_databaseName->setText(report.strExportFileName());
    } else {
        CopyFileName(cleanTitle);
        // Without an export file name, the database box shows the remembered database name
        // instead.
        m_databaseName->setText(m_settings.AccessDatabaseName());
    }
    // A report folder takes precedence over the remembered export path.
    SetFolder(m_settings.ReportHasFolder() ? m_settings.ReportFolder() : m_settings.ExportPath());
    // Access is selected last, so its database box ends up with focus.
    SelectExportType(Access);
    AddAltKeys();
    resize(520, 620);
    m_session.Pacer().HidePopup();
}

frmExport::~frmExport() = default;

void frmExport::ShowExportOptions(ReportSession& session, volibrary::Prompter& prompter, QWidget* owner)
{
    frmExport dialog(session, prompter, owner);
    // Centres the dialog on the owner's window; without an owner the default placement stands.
    if (owner)
        dialog.move(owner->geometry().center() - dialog.rect().center());
    dialog.exec();
}

QWidget* frmExport::BuildPanel(int type)
{
    // type must be 1..5, since it indexes kTypes and kDescriptionNames at type - 1.
    const TypeText& text = kTypes[type - 1];
    auto* panel = new QWidget(this);
    panel->setObjectName(QString::fromLatin1(text.panel));
    auto* grid = new QGridLayout(panel);
    grid->addWidget(Label(QString::fromLatin1(text.description), QString::fromLatin1(kDescriptionNames[type - 1]), panel), 0, 0, 1, 2);
    // Extension labels are named lblFileExt0 to lblFileExt4, by type - 1.
    auto* extension = Label(QString::fromLatin1(text.extension), QStringLiteral("lblFileExt%1").arg(type - 1), panel);
    int row = 1;
    if (type == Access) {
        m_databaseName = new QLineEdit(panel);
        m_databaseName->setObjectName(QStringLiteral("txtDatabaseName"));
        m_tableName = new QLineEdit(panel);
        m_tableName->setObjectName(QStringLiteral("txtTableName"));
        // Both Access boxes get the event filter that selects all of their text on focus.
        for (QLineEdit* box : {m_databaseName, m_tableName}) {
            box->installEventFilter(this);
        }
        grid->addWidget(new QLabel(QStringLiteral("Database:"), panel), row, 0);
        grid->addWidget(m_databaseName, row, 1);
        grid->addWidget(extension, row++, 2);
        grid->addWidget(new QLabel(QStringLiteral("Table:"), panel), row, 0);
        grid->addWidget(m_tableName, row++, 1);
    } else {
        auto* box = new QLineEdit(panel);
        // The other boxes are named txtFileName0 to txtFileName3 and stored at type - 2: Excel 0,
        // Web 1, XML 2, Spreadsheet 3.
        box->setObjectName(QStringLiteral("txtFileName%1").arg(type - 2));
        // The name boxes take any key (the "any keys" rule filters nothing); names are cleaned
        // when the export starts.
        box->installEventFilter(this);
        // Every edit is copied to the other file-name boxes, which keeps one shared name.
        connect(box, &QLineEdit::textChanged, this, &frmExport::CopyFileName);
        m_fileNames[std::size_t(type - 2)] = box;
        grid->addWidget(new QLabel(QStringLiteral("File name:"), panel), row, 0);
        grid->addWidget(box, row, 1);
        grid->addWidget(extension, row++, 2);
    }
    // Only the Excel panel builds m_headers, and only the XML panel builds the two encoding
    // buttons. Choice reads both whatever type is shown, so all five panels must be built before
    // it runs.
    if (type == Excel) {
        m_headers = new QCheckBox(QStringLiteral("Include column titles (header row)"), panel);
        m_headers->setObjectName(QStringLiteral("chkExcelHeaders"));
        grid->addWidget(m_headers, row++, 0, 1, 3);
    }
    if (type == Xml) {
        m_tabulorXml = new QRadioButton(QStringLiteral("Tabulor-XML"), panel);
        m_tabulorXml->setObjectName(QStringLiteral("optXmlEncoding0"));
        m_standardXml = new QRadioButton(QStringLiteral("Standard-XML"), panel);
        m_standardXml->setObjectName(QStringLiteral("optXmlEncoding1"));
        m_tabulorXml->setChecked(true);
        grid->addWidget(m_tabulorXml, row, 0);
        grid->addWidget(m_standardXml, row++, 1);
    }
    auto* launchBox = new QCheckBox(QStringLiteral("Show results after export has finished..."), panel);
    launchBox->setObjectName(QString::fromLatin1(text.launch));
    // Each panel has its own show-results box, stored at type - 1.
    m_launch[std::size_t(type - 1)] = launchBox;
    grid->addWidget(launchBox, row++, 0, 1, 3);
    // The stretch below the last row keeps the controls at the top of the panel.
    grid->setRowStretch(row, 1);
    return panel;
}

QLineEdit* frmExport::FileNameBox(int type) const
{
    // For Access the name box is the database name; every other type uses its shared file-name
    // box.
    return type == Access ? m_databaseName : m_fileNames[std::size_t(type - 2)];
}

QCheckBox* frmExport::LaunchBox(int type) const
{
    return m_launch[std::size_t(type - 1)];
}

void frmExport::CopyFileName(const QString& text)
{
    // The guard stops recursion: setText on a box emits textChanged, which would call this again.
    if (m_copying)
        return;
    m_copying = true;
    for (QLineEdit* box : m_fileNames) {
        // A box that already holds the text is skipped, so the box being typed in is not reset.
        if (box && box->text() != text)
            box->setText(text);
    }
    m_copying = false;
}

void frmExport::SelectExportType(int type)
{
    // An out-of-range type is ignored and the current selection stays.
    if (type < Access || type > Spreadsheet)
        return;
    for (int i = 0; i < 5; ++i)
        m_typeButtons[std::size_t(i)]->setChecked(i == type - 1);
    m_panels->setCurrentIndex(type - 1);
    // Focus moves to the type's name box, and the event filter then selects all of its text.
    FileNameBox(type)->setFocus();
}

int frmExport::SelectedExportType() const
{
    for (int i = 0; i < 5; ++i) {
        if (m_typeButtons[std::size_t(i)]->isChecked())
            return i + 1;
    }
    // With no button checked, Access is reported.
    return Access;
}

void frmExport::SetExportPath(const QString& path)
{
    // The label shows the path as m_settings keeps it, not the argument as given.
    m_settings.SetExportPath(path);
    m_filePath->setText(m_settings.ExportPath());
}

void frmExport::SetFolder(const QString& path)
{
    const QModelIndex index = m_folderModel->index(path);
    // Only a path the model knows is selected in the tree.
    if (index.isValid()) {
        m_folders->setCurrentIndex(index);
        m_folders->scrollTo(index);
    }
    // Opening in the report's folder does not make it the remembered one.
    if (m_settings.ReportHasFolder() || !index.isValid())
        m_settings.SetExportPath(path);
    // The label shows the stored path. So when the report has no folder and the model knows path,
    // the label keeps showing the previously remembered path.
    m_filePath->setText(m_settings.ExportPath());
}

void frmExport::SetTitleFont(const QString& name, double size)
{
    // Only stored here; Choice passes them on with the next export or mail.
    m_titleFontName = name;
    m_titleFontSize = size;
}

void frmExport::ShowCount(long count, long cutCells)
{
    QString text = QString::number(count) + QStringLiteral(" Records exported.");
    // An empty cut text adds nothing; otherwise the cut text follows a blank line.
    const QString cut = XlsxFileWriter::CutCellsText(cutCells);
    if (!cut.isEmpty())
        text += QStringLiteral("\r\n\r\n") + cut;
    volibrary::ShowMessage(m_prompter, Caption(), text, volibrary::MessageIcon::Information);
}

ExportChoice frmExport::Choice()
{
    ExportChoice choice;
    const int type = SelectedExportType();
    choice.type = type;
    choice.databaseName = m_databaseName->text();
    choice.tableName = m_tableName->text();
    // The file-name boxes share one name (CopyFileName); the shown panel's box when it has one.
    choice.fileName = (type == Access ? m_fileNames[0] : FileNameBox(type))->text();
    choice.header = m_headers->isChecked();
    choice.standardXml = m_standardXml->isChecked();
    choice.launchAfter = LaunchBox(type)->isChecked();
    choice.folder = ExportPath();
    choice.titleFontName = m_titleFontName;
    choice.titleFontSize = m_titleFontSize;
    return choice;
}

long frmExport::ExportData()
{
    // The export button is disabled for the whole run and enabled again on both return paths.
    m_exportButton->setEnabled(false);
    const int type = SelectedExportType();
    // The tag is cleared first, so an export refused for a missing name leaves no tag for
    // EmailExportFile.
    m_actionTag.clear();
    ExportChoice choice = Choice();
    if (const ExportChoice::MissingName missing = choice.Missing(); missing != ExportChoice::MissingName::None) {
        volibrary::ShowMessage(m_prompter, Caption(), choice.MissingMessage(), volibrary::MessageIcon::Critical);
        (missing == ExportChoice::MissingName::Table ? m_tableName : FileNameBox(type))->setFocus();
        m_exportButton->setEnabled(true);
        return 0;
    }
    choice.CleanNames();
    // The cleaned names are written back, so the boxes show the names the export uses.
    if (type == Access)
        m_tableName->setText(choice.tableName);
    else
        FileNameBox(type)->setText(choice.fileName);
    choice.byteOrderMark = ExportSettings::CsvByteOrderMark();
    const ReportExporter::Request request = choice.Request();
    m_actionTag = choice.ActionTag();

    m_recordCount->setText(QStringLiteral("Busy saving info..."));
    // The bar runs from 0 to the results grid's row count, and the progress callback sets it to
    // the current row.
    m_progress->setRange(0, m_session.ResultsGridModel().Rows());
    m_progress->setValue(0);
    m_progress->show();
    const ExportProgress progress = [this](int row, long written) {
        m_progress->setValue(row);
        m_recordCount->setText(QStringLiteral("Records exported: %1").arg(written));
        // Repaints the progress while the export runs on this thread; user input waits until the
        // export ends. The callback always returns true.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    };
    // The final argument stores the database box's name in m_settings as the remembered name
    // whenever ReportExporter calls it.
    const ExportResult result = ReportExporter(m_session).Export(
        request, &m_prompter, progress, [this] { m_settings.SetAccessDatabaseName(m_databaseName->text()); });
    m_progress->hide();
    m_recordCount->clear();
    // A cancelled export is not reported as an error; only an incomplete export that was not
    // cancelled is reported, with number -1.
    if (!result.complete && !result.cancelled) {
        volibrary::AppErrorReport report;
        report.number = -1;
        report.message = result.error;
        report.applicationName = Caption();
        report.procedureName = choice.ErrorProcedure();
        m_prompter.AppError(report);
    }
    // An incomplete result counts as 0 records, and ShowCount runs in every case, so a failed
    // export still shows "0 Records exported."
    const long count = result.complete ? result.count : 0;
    ShowCount(count, result.complete ? result.cutCells : 0);
    // The file opens only when the choice's OpensAfter accepts the count and a launch function is
    // set.
    if (choice.OpensAfter(count) && launch) {
        m_session.Pacer().ShowPopup(ProgressPacer::Popup::HourGlass, QStringLiteral("Opening export file..."), 0);
        launch(request.path);
        m_session.Pacer().HidePopup();
    }
    m_exportButton->setEnabled(true);
    return count;
}

bool frmExport::EmailExportFile()
{
    // The mail request carries the tag of the last ExportData run that passed the name check; it
    // is empty before any such run in this dialog.
    MailComposer composer;
    ExportMailer mailer(m_prompter, composer);
    // The activity settings of this dialog are handed on to the mailer.
    mailer.showActivity = showActivity;
    mailer.activityText = activityText;
    ExportMailer::ExportFileRequest request = Choice().MailRequest(m_actionTag);
    request.caption = Caption();
    request.displayTitle = ReportSummary::DisplayTitle(m_session.Report());
    return mailer.EmailExportFile(request);
}

void frmExport::paintEvent(QPaintEvent*)
{
    PaintDialogGradient(this);
}

bool frmExport::eventFilter(QObject* watched, QEvent* event)
{
    // Entering a name box selects its whole text.
    if (event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    // The event is still passed on, so the box receives its focus as usual.
    return QDialog::eventFilter(watched, event);
}

void frmExport::keyPressEvent(QKeyEvent* event)
{
    // Enter and Space in the folder list open the highlighted folder.
    if (m_folders->hasFocus() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
                                  || event->key() == Qt::Key_Space)) {
        // The key is consumed here, so QDialog's own Enter handling never sees it while the folder
        // tree has focus.
        m_folders->expand(m_folders->currentIndex());
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmExport::AddAltKeys()
{
    // The dialog sees its Alt keys before its controls do: shortcuts come first.
    const std::pair<Qt::Key, std::function<void()>> keys[] = {
        {Qt::Key_A, [this] { SelectExportType(Access); }},
        {Qt::Key_E, [this] { SelectExportType(Excel); }},
        {Qt::Key_W, [this] { SelectExportType(Web); }},
        {Qt::Key_X, [this] { SelectExportType(Xml); }},
        {Qt::Key_S, [this] { SelectExportType(Spreadsheet); }},
        {Qt::Key_O, [this] { ExportData(); }},
        {Qt::Key_M, [this] { EmailExportFile(); }},
        {Qt::Key_C, [this] { accept(); }},
    };
    for (const auto& [key, run] : keys) {
        // Each key becomes an Alt shortcut owned by the dialog.
        auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | key), this);
        // run is copied into the connection, so each handler outlives the local array.
        connect(shortcut, &QShortcut::activated, this, run);
    }
}

} // namespace tabulor::ui
