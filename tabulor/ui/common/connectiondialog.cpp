/*
 * Builds a dialog whose result is the text of the connection-string field. The data source combo,
 * the driver combo and the database field each rewrite that text when the user changes them.
 * SetConnectionString fills the combos and the database field from the string's Key=Value pairs
 * with m_filling set, so the combo handlers do not overwrite the string during that fill. The Test
 * button hands the current string to the caller's tester and shows its answer; without a tester
 * the button stays disabled. SetReason shows a failure reason above the form.
 */
#include "ui/common/connectiondialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <volibrary/data/datasource.h>

namespace tabulor::ui {

ConnectionDialog::ConnectionDialog(int promptMode, const QString& current, const QStringList& dataSources,
                                   const QStringList& drivers, Tester tester, QWidget* parent)
    : QDialog(parent)
    , m_tester(std::move(tester))
{
    setObjectName(QStringLiteral("dlgConnection"));
    // A promptMode of 2 gets the "complete" caption; any other value gets the "select" caption.
    setWindowTitle(promptMode == 2 ? tr("Complete the database connection") : tr("Select a database connection"));
    auto* layout = new QVBoxLayout(this);
    m_reason = new QLabel(this);
    m_reason->setObjectName(QStringLiteral("lblReason"));
    m_reason->setWordWrap(true);
    m_reason->setTextFormat(Qt::PlainText);
    m_reason->hide();
    layout->addWidget(m_reason);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    m_dataSources = new QComboBox(this);
    m_dataSources->setObjectName(QStringLiteral("cboDataSource"));
    // The blank entry at index 0 means no choice. FillFields falls back to it for unlisted names,
    // and both change handlers ignore it.
    m_dataSources->addItem(QString());
    m_dataSources->addItems(dataSources);
    form->addRow(tr("&Data source:"), m_dataSources);

    m_drivers = new QComboBox(this);
    m_drivers->setObjectName(QStringLiteral("cboDriver"));
    m_drivers->addItem(QString());
    m_drivers->addItems(drivers);
    form->addRow(tr("D&river:"), m_drivers);

    auto* databaseRow = new QHBoxLayout;
    m_database = new QLineEdit(this);
    m_database->setObjectName(QStringLiteral("txtDatabase"));
    m_database->setPlaceholderText(tr("database name or file"));
    auto* browse = new QPushButton(tr("..."), this);
    browse->setObjectName(QStringLiteral("cmdDatabaseFile"));
    databaseRow->addWidget(m_database, 1);
    databaseRow->addWidget(browse);
    // A label beside a layout has no buddy of its own: without one its "&" shows as a character.
    auto* databaseLabel = new QLabel(tr("Data&base:"), this);
    databaseLabel->setBuddy(m_database);
    form->addRow(databaseLabel, databaseRow);

    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("txtConnectionString"));
    m_text->setMinimumWidth(420);
    form->addRow(tr("&Connection string:"), m_text);

    m_outcome = new QLabel(this);
    m_outcome->setObjectName(QStringLiteral("lblTestOutcome"));
    m_outcome->setWordWrap(true);
    m_outcome->setTextFormat(Qt::PlainText);
    layout->addWidget(m_outcome);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* test = buttons->addButton(tr("&Test"), QDialogButtonBox::ActionRole);
    test->setObjectName(QStringLiteral("cmdTest"));
    test->setEnabled(bool(m_tester));
    layout->addWidget(buttons);

    // Choosing a data source replaces the whole string with its DSN key and a semicolon. The
    // driver and database fields are left as they are.
    connect(m_dataSources, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        if (!name.isEmpty() && !m_filling)
            m_text->setText(volibrary::data::DataSource::KeyText(QStringLiteral("DSN"), name) + QLatin1Char(';'));
    });
    connect(m_drivers, &QComboBox::currentTextChanged, this, [this] {
        if (!m_filling)
            ComposeFromDriver();
    });
    // textEdited fires only on user edits, not on setText, so FillFields' setText does not
    // recompose the string.
    connect(m_database, &QLineEdit::textEdited, this, [this] { ComposeFromDriver(); });
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, tr("Database file"), QString(),
                                                          tr("SQLite databases (*.db *.sqlite *.sqlite3);;All files (*)"));
        if (!file.isEmpty()) {
            m_database->setText(file);
            // Picks SQLite3 only when no driver is chosen yet. findText gives -1 when it is
            // absent, and index 0 is the blank entry, so sqlite > 0 means a real listed driver.
            if (m_drivers->currentText().isEmpty()) {
                const int sqlite = m_drivers->findText(QStringLiteral("SQLite3"));
                if (sqlite > 0)
                    m_drivers->setCurrentIndex(sqlite);
            }
            ComposeFromDriver();
        }
    });
    connect(test, &QPushButton::clicked, this, [this] { TestConnection(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Runs after the connections are made; the m_filling guard is what keeps the handlers from
    // rewriting the caller's string.
    SetConnectionString(current);
}

void ConnectionDialog::SetReason(const QString& reason)
{
    // An empty reason clears the label and hides it.
    m_reason->setText(reason.isEmpty() ? QString() : tr("The connection failed: %1").arg(reason));
    m_reason->setVisible(!reason.isEmpty());
}

QString ConnectionDialog::Reason() const
{
    return m_reason->text();
}

void ConnectionDialog::FillFields(const QString& text)
{
    // The fields show what the string names, so the user corrects it rather than starting over.
    // Only the Key=Value form is read here (nothing is looked up); the string itself stays the one
    // to use.
    QString dsn;
    QString driver;
    QString database;
    // Key names are compared case-insensitively, and both "database" and "dbq" fill the database
    // field. When a key repeats, the last one wins.
    for (const volibrary::data::DataSource::Key& part : volibrary::data::DataSource::ReadKeys(text)) {
        const QString key = part.name.toLower();
        if (key == u"dsn")
            dsn = part.value;
        else if (key == u"driver")
            driver = part.value;
        else if (key == u"database" || key == u"dbq")
            database = part.value;
    }
    m_filling = true;
    // MatchFixedString makes the lookup case-insensitive. An unlisted or empty name gives -1,
    // which is raised to 0, the blank entry.
    m_dataSources->setCurrentIndex(std::max(0, m_dataSources->findText(dsn, Qt::MatchFixedString)));
    m_drivers->setCurrentIndex(std::max(0, m_drivers->findText(driver, Qt::MatchFixedString)));
    m_database->setText(database);
    m_filling = false;
}

void ConnectionDialog::ComposeFromDriver()
{
    const QString driver = m_drivers->currentText();
    // With no driver chosen the string stays as typed, so editing only the database field changes
    // nothing.
    if (driver.isEmpty())
        return;
    // Driver names are written braced, as ODBC gives them.
    QString text = QStringLiteral("Driver=") + volibrary::data::DataSource::BracedValue(driver) + QLatin1Char(';');
    // The Database key is added only when the trimmed field is not empty; otherwise the string
    // holds just the Driver key.
    if (!m_database->text().trimmed().isEmpty())
        text += volibrary::data::DataSource::KeyText(QStringLiteral("Database"), m_database->text().trimmed()) +
                QLatin1Char(';');
    m_text->setText(text);
}

QString ConnectionDialog::ConnectionString() const
{
    return m_text->text().trimmed();
}

void ConnectionDialog::SetConnectionString(const QString& text)
{
    FillFields(text);
    // FillFields does not touch the string field, so it is set exactly as given rather than
    // recomposed from the fields.
    m_text->setText(text);
}

bool ConnectionDialog::TestConnection()
{
    if (!m_tester)
        return false;
    // The tester gets the trimmed string; an empty answer means the connection opened, any other
    // text is shown as the failure reason.
    const QString why = m_tester(ConnectionString());
    m_outcome->setText(why.isEmpty() ? tr("The connection opened.") : tr("The connection failed: %1").arg(why));
    return why.isEmpty();
}

QString ConnectionDialog::TestOutcome() const
{
    return m_outcome->text();
}

} // namespace tabulor::ui
