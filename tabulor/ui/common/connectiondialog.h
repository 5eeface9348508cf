#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace tabulor::ui {

// The connection dialog behind the Prompter's connection prompt: a data source of the ODBC list,
// an installed driver with a database, or a typed connection string, and a Test button. The
// result is the connection string in the text field.
class ConnectionDialog : public QDialog
{
    Q_OBJECT

public:
    // Opens a connection with the string; an empty text when it opened, else the reason.
    using Tester = std::function<QString(const QString& connectionString)>;

    ConnectionDialog(int promptMode, const QString& current, const QStringList& dataSources,
                     const QStringList& drivers, Tester tester, QWidget* parent = nullptr);

    QString ConnectionString() const;
    // Sets the text and fills the data source, driver and database fields it names.
    void SetConnectionString(const QString& text);
    // Why the dialog shows: the driver's answer to the last attempt (empty: none shown).
    void SetReason(const QString& reason);
    QString Reason() const;
    // Runs the Test button's check and shows its outcome; true when the connection opened.
    bool TestConnection();
    QString TestOutcome() const;

private:
    void ComposeFromDriver();
    void FillFields(const QString& text);

    QComboBox* m_dataSources = nullptr;
    QComboBox* m_drivers = nullptr;
    QLineEdit* m_database = nullptr;
    QLineEdit* m_text = nullptr;
    QLabel* m_reason = nullptr;
    QLabel* m_outcome = nullptr;
    bool m_filling = false;
    Tester m_tester;
};

} // namespace tabulor::ui
