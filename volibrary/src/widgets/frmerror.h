#pragma once

#include <volibrary/system/prompter.h>
#include <volibrary/volibrary_export.h>

#include <QDialog>

#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace volibrary {

// The program error window: who raised an error, where, for whom, when, its number and its
// message (wrapped to the value column), with OK and Print. One window per report; it is
// modal and stays above every other window.
class VOLIBRARY_EXPORT frmError : public QDialog
{
    Q_OBJECT

public:
    // Prints the list (the print service installs this); without one, Print is disabled.
    using PrintHandler = std::function<void(QTreeWidget& list, const QString& title, const QString& userName)>;
    static void SetPrintHandler(PrintHandler handler);

    explicit frmError(QWidget* parent = nullptr);
    ~frmError() override;

    // Fills the window (the arguments get their defaults written back) and shows it modally.
    void ShowError(std::int32_t& errorNo, QString& errorMsg, QString& applicationName, QString& procedureName);
    // The same window, modal to the user, but returning at once: the caller's event loop goes on
    // serving (a bus call's answer, for one). The window deletes itself when closed.
    static frmError* OpenError(const AppErrorReport& report, QWidget* parent = nullptr);
    // The filling part of ShowError, without showing.
    void Fill(std::int32_t& errorNo, QString& errorMsg, QString& applicationName, QString& procedureName);

    // The message rows for a message and a width limit in pixels, measured in the window's font.
    QStringList WrapMessage(const QString& message, int limitPixels) const;
    // 80 % of the current width of the Value column.
    int WrapLimit() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Centre();
    void AddRow(const QString& item, const QString& value);
    void PrintList();

    QLabel* m_lblErrorTitle = nullptr;
    QWidget* m_imgError = nullptr;
    QTreeWidget* m_lvwError = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdPrint = nullptr;
};

} // namespace volibrary
