#pragma once

#include "export/exportsettings.h"

#include <QDialog>

#include <array>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class QTreeView;

namespace volibrary {
class Prompter;
}

namespace tabulor {
class ReportSession;
struct ExportChoice;
}

namespace tabulor::ui {

// The export dialog `frmExport`: the export type (`tbrExportType`: database file, CSV, HTML,
// XML, spreadsheet) with one panel each, the file names, the folder, and the actions
// (`tbrFormAction`: Export, E-mail, Close). The writing is the engine's (ReportExporter), the
// mail composing too (ExportMailer); this window fills an ExportChoice from its controls (which
// turns it into the request) and shows the progress.
class frmExport : public QDialog
{
    Q_OBJECT

public:
    enum ExportType { Access = 1, Excel = 2, Web = 3, Xml = 4, Spreadsheet = 5 };

    // `prompter` answers the dialog's messages; `activity` shows the status text of the main
    // window (may be empty).
    frmExport(ReportSession& session, volibrary::Prompter& prompter, QWidget* owner = nullptr);
    ~frmExport() override;

    static QString Caption() { return QStringLiteral("Tabulor  -  Export / Email file options"); }

    // Shows the dialog modally over `owner`.
    static void ShowExportOptions(ReportSession& session, volibrary::Prompter& prompter, QWidget* owner);

    void SelectExportType(int type);
    int SelectedExportType() const;
    // Export and E-mail, as their buttons run them; Export returns the rows written.
    long ExportData();
    bool EmailExportFile();

    QString ExportPath() { return m_settings.ExportPath(); }
    void SetExportPath(const QString& path);
    // The folder list's current folder.
    void SetFolder(const QString& path);

    // The report title box's font for the HTML title (the main window's).
    void SetTitleFont(const QString& name, double size);
    // The main window's status-bar step while mailing, and the text it shows (put back after).
    std::function<void(const QString&)> showActivity;
    std::function<QString()> activityText;
    // Opens a written file; by default with the desktop's program.
    std::function<void(const QString& path)> launch;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* BuildPanel(int type);
    void AddAltKeys();
    QLineEdit* FileNameBox(int type) const;
    // The controls' state as the export and the mail take it.
    ExportChoice Choice();
    QCheckBox* LaunchBox(int type) const;
    void CopyFileName(const QString& text);
    // The result message: the rows written, and the cells cut to fit when there were any.
    void ShowCount(long count, long cutCells = 0);

    ReportSession& m_session;
    volibrary::Prompter& m_prompter;
    ExportSettings m_settings;
    QString m_titleFontName = QStringLiteral("Sans Serif");
    double m_titleFontSize = 9.75;
    QString m_actionTag; // "xml:0" / "xml:1" after an XML export was started
    bool m_copying = false;

    std::array<QToolButton*, 5> m_typeButtons{};
    QStackedWidget* m_panels = nullptr;
    QLineEdit* m_databaseName = nullptr;
    QLineEdit* m_tableName = nullptr;
    std::array<QLineEdit*, 4> m_fileNames{};
    QCheckBox* m_headers = nullptr;
    std::array<QCheckBox*, 5> m_launch{};
    QRadioButton* m_tabulorXml = nullptr;
    QRadioButton* m_standardXml = nullptr;
    QComboBox* m_drives = nullptr;
    QTreeView* m_folders = nullptr;
    QFileSystemModel* m_folderModel = nullptr;
    QLabel* m_filePath = nullptr;
    QToolButton* m_exportButton = nullptr;
    QToolButton* m_mailButton = nullptr;
    QToolButton* m_closeButton = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_recordCount = nullptr;
};

} // namespace tabulor::ui
