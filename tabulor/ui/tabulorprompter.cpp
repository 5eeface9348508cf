/*
 * Supplies the program's prompts for forms and connection strings. Each prompt first uses an
 * installed answer callback (m_formAnswer or m_answer) when one is set, and otherwise shows a
 * dialog. The connection dialog gets the ODBC data source names, the drivers and
 * TestConnectionString, so it can try a string before accepting it.
 */
#include "ui/tabulorprompter.h"

#include "ui/interimformdialog.h"

#include "ui/connectiondialog.h"

#include <volibrary/data/connection.h>
#include <volibrary/data/dataerror.h>
#include <volibrary/data/odbcsources.h>

namespace tabulor::ui {

TabulorPrompter::TabulorPrompter(QWidget* parent)
    : WidgetPrompter(parent)
    , m_parent(parent)
{
}

// Tries the string by opening and closing a real connection with a 15-second timeout. An empty
// result means it worked; otherwise the DataError message is returned. Other exceptions are not
// caught.
QString TabulorPrompter::TestConnectionString(const QString& connectionString)
{
    try {
        volibrary::data::Connection connection;
        connection.SetConnectionTimeout(15);
        connection.Open(connectionString);
        connection.Close();
        return {};
    } catch (const volibrary::data::DataError& error) {
        return error.Message();
    }
}

std::optional<QVariantMap> TabulorPrompter::Form(const QString& formName, const QVariantMap& values)
{
    return m_formAnswer ? m_formAnswer(formName, values) : InterimFormDialog::Ask(formName, values, m_parent);
}

std::optional<QString> TabulorPrompter::ConnectionString(int promptMode, const QString& current)
{
    return ConnectionPrompt(promptMode, current, QString());
}

std::optional<QString> TabulorPrompter::ConnectionPrompt(int promptMode, const QString& current,
                                                         const QString& reason)
{
    // With an answer callback installed, no dialog is shown and the reason is not passed on.
    if (m_answer)
        return m_answer(promptMode, current);
    ConnectionDialog dialog(promptMode, current, volibrary::data::OdbcSources::DataSourceNames(),
                            volibrary::data::OdbcSources::Drivers(), &TestConnectionString, Parent());
    dialog.SetReason(reason);
    // An accepted dialog with an empty string counts as cancelled, so callers never get an empty
    // string back.
    if (dialog.exec() != QDialog::Accepted || dialog.ConnectionString().isEmpty())
        return std::nullopt; // cancelled
    return dialog.ConnectionString();
}


} // namespace tabulor::ui
