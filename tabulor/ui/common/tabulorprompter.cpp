/*
 * Extends the widget prompter with the connection dialog, a fallback form for named pages and a
 * hold queue for notices. Connection and form prompts use an injected answer when one is set;
 * otherwise they show a dialog. While holding, Message and AppError add OK-only messages and error
 * reports to m_held instead of showing them. ShowHeldNotices empties the queue in arrival order
 * and opens each notice without blocking. HoldNotices must come before the calls whose notices are
 * to be held, and only ShowHeldNotices releases them.
 */
#include "ui/common/tabulorprompter.h"

#include "ui/common/interimformdialog.h"

#include "ui/common/connectiondialog.h"

#include <volibrary/data/connection.h>
#include <volibrary/data/dataerror.h>
#include <volibrary/data/odbcsources.h>
#include <volibrary/system/errorreporter.h>

#include <QMessageBox>

namespace tabulor::ui {

TabulorPrompter::TabulorPrompter(QWidget* parent)
    : WidgetPrompter(parent)
    , m_parent(parent)
{
}

QString TabulorPrompter::TestConnectionString(const QString& connectionString)
{
    try {
        volibrary::data::Connection connection;
        // A connection timeout of 15 is set before Open. A failed open throws DataError, and its
        // message becomes the result; any other exception passes to the caller.
        connection.SetConnectionTimeout(15);
        connection.Open(connectionString);
        connection.Close();
        // An empty string means the connection opened and closed.
        return {};
    } catch (const volibrary::data::DataError& error) {
        return error.Message();
    }
}

std::optional<QVariantMap> TabulorPrompter::Form(const QString& formName, const QVariantMap& values)
{
    // An injected form answer replaces the interim dialog entirely.
    return m_formAnswer ? m_formAnswer(formName, values) : InterimFormDialog::Ask(formName, values, m_parent);
}

std::optional<QString> TabulorPrompter::ConnectionString(int promptMode, const QString& current)
{
    // Delegates with an empty reason.
    return ConnectionPrompt(promptMode, current, QString());
}

std::optional<QString> TabulorPrompter::ConnectionPrompt(int promptMode, const QString& current,
                                                         const QString& reason)
{
    if (m_answer)
        return m_answer(promptMode, current);
    ConnectionDialog dialog(promptMode, current, volibrary::data::OdbcSources::DataSourceNames(),
                            volibrary::data::OdbcSources::Drivers(), &TestConnectionString, Parent());
    dialog.SetReason(reason);
    // An accepted dialog whose connection string is empty also counts as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.ConnectionString().isEmpty())
        return std::nullopt; // cancelled
    return dialog.ConnectionString();
}

void TabulorPrompter::HoldNotices() { m_holding = true; }

void TabulorPrompter::ShowHeldNotices()
{
    // Holding stops before the notices open, so a notice raised while they show is not held again.
    m_holding = false;
    std::vector<HeldNotice> held;
    // The queue is moved out first, so the loop never iterates the member vector that Message or
    // AppError append to.
    held.swap(m_held);
    for (const HeldNotice& notice : held) {
        // A held entry carries either a report or a message. When a report is present it is shown
        // and the message part is ignored.
        if (notice.report) {
            volibrary::ErrorReporter::OpenAppError(*notice.report, m_parent);
            continue;
        }
        const volibrary::MessageRequest& request = notice.message;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        switch (request.icon) {
        case volibrary::MessageIcon::Critical: icon = QMessageBox::Critical; break;
        case volibrary::MessageIcon::Question: icon = QMessageBox::Question; break;
        case volibrary::MessageIcon::Exclamation: icon = QMessageBox::Warning; break;
        case volibrary::MessageIcon::Information: icon = QMessageBox::Information; break;
        case volibrary::MessageIcon::None: break;
        }
        // The box has only an OK button, because only OK-only messages are ever held.
        auto* box = new QMessageBox(icon, request.title, request.text, QMessageBox::Ok, m_parent);
        // WA_DeleteOnClose together with open() shows the box window-modal and returns at once.
        // The box frees itself when it is closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
}

volibrary::MessageResult TabulorPrompter::Message(const volibrary::MessageRequest& request)
{
    // Only OK-only messages are held. Any other button set needs a real answer, so it falls
    // through and is asked at once even while holding.
    if (m_holding && request.buttons == volibrary::MessageButtons::OkOnly) {
        m_held.push_back({std::nullopt, request});
        return volibrary::MessageResult::Ok;
    }
    return WidgetPrompter::Message(request);
}

void TabulorPrompter::AppError(const volibrary::AppErrorReport& report)
{
    if (m_holding) {
        // The message part of a held report is left default-constructed.
        m_held.push_back({report, {}});
        return;
    }
    WidgetPrompter::AppError(report);
}

} // namespace tabulor::ui
