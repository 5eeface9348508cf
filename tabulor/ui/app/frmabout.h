#pragma once

#include "views/programinformation.h"

#include <QDialog>

class QLabel;
class QToolBar;
class QTreeWidget;

namespace volibrary {
class Prompter;
}

namespace tabulor::ui {

// The information window `frmAbout` ("Tabulor  -  Information"): program name and version, the
// maker's web and support mail links (`MenuLabel0`, `MenuLabel1`), the list of components and of
// the database connection `lvwApplication`, and the toolbar `tbrFormAction` with OK and Print.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    static QString WebAddress() { return QStringLiteral("https://www.vornic.example.org/tabulor"); }
    static QString SupportAddress() { return QStringLiteral("support@vornic.example.org"); }

    frmAbout(const PropertyReader& connection, volibrary::Prompter& prompter, QWidget* parent = nullptr);

    // The components the list shows: the program, voLibrary and voBrowse as loaded.
    static ProgramComponents Components();

    QTreeWidget* List() const { return m_list; }
    // The highlighted link label (-1 when none).
    int HighlightedLink() const;

    // "Print program information...": the list printed through the print service.
    void PrintInformation();
    // The support mail ("Application:=...", "Computer:=...") handed to the mail composer.
    void WriteSupportMail();
    void OpenWebAddress();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void HighlightLink(int index);
    void FillList(const PropertyReader& connection);

    volibrary::Prompter& m_prompter;
    QWidget* m_info = nullptr;
    QLabel* m_links[2] = {nullptr, nullptr};
    QTreeWidget* m_list = nullptr;
    QToolBar* m_toolbar = nullptr;
};

} // namespace tabulor::ui
