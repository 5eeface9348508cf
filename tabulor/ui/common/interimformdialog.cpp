/*
 * Builds a form from a map of values and reads the edited values back under the same keys. The
 * constructor adds one row per key and names each editor after its key. Values later finds each
 * editor by that name with findChild and converts its text back to the type of the value it
 * started from, so the keys of m_values drive both steps. Ask runs the dialog modally and returns
 * the values only when OK is pressed.
 */
#include "ui/common/interimformdialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tabulor::ui {

InterimFormDialog::InterimFormDialog(const QString& formName, const QVariantMap& values, QWidget* parent)
    : QDialog(parent)
    , m_values(values)
{
    setObjectName(QStringLiteral("frmInterimForm"));
    setWindowTitle(formName);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    layout->addLayout(form);
    // An empty map leaves only this notice and the buttons, and Values then returns an empty map.
    if (values.isEmpty())
        layout->addWidget(new QLabel(formName + QStringLiteral(": this page opens here in a later version."), this));
    // QVariantMap iterates in key order, so the rows appear sorted by key rather than in insertion
    // order.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QVariant& value = it.value();
        if (value.typeId() == QMetaType::Bool) {
            auto* box = new QCheckBox(this);
            box->setObjectName(it.key());
            box->setChecked(value.toBool());
            form->addRow(it.key(), box);
        } else {
            QString text;
            if (value.typeId() == QMetaType::QVariantList) {
                QStringList parts;
                for (const QVariant& item : value.toList()) {
                    // Negative entries are left out of the text. Example: the list (1, 3, -1)
                    // shows as "1,3", and Values pads the missing slot back as -1.
                    if (item.toInt() >= 0)
                        parts << item.toString();
                }
                text = parts.join(QLatin1Char(','));
            } else {
                // Ints and every other non-list type are shown through QVariant::toString.
                text = value.toString();
            }
            auto* edit = new QLineEdit(text, this);
            edit->setObjectName(it.key());
            form->addRow(it.key(), edit);
        }
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QVariantMap InterimFormDialog::Values() const
{
    QVariantMap out;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        const QVariant& value = it.value();
        // A key whose editor is found neither as a check box nor as a line edit is left out of the
        // result.
        if (auto* box = findChild<QCheckBox*>(it.key())) {
            out.insert(it.key(), box->isChecked());
        } else if (auto* edit = findChild<QLineEdit*>(it.key())) {
            const QString text = edit->text().trimmed();
            if (value.typeId() == QMetaType::QVariantList) {
                // A list keeps its length: the columns given, then empty slots (-1).
                QVariantList list;
                // Parts that are not integers, and numbers beyond the original list's length, are
                // dropped. Example: with an original length of 3, "2, x,5,7" gives (2, 5, 7), and
                // "4" gives (4, -1, -1).
                for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                    bool ok = false;
                    const int number = part.trimmed().toInt(&ok);
                    if (ok && list.size() < value.toList().size())
                        list << number;
                }
                while (list.size() < value.toList().size())
                    list << -1;
                out.insert(it.key(), list);
            } else if (value.typeId() == QMetaType::Int) {
                // Non-numeric text for an Int comes back as 0, which is what QString::toInt
                // returns on failure.
                out.insert(it.key(), text.toInt());
            } else {
                // Any other type comes back as a string, whatever type it was given as.
                out.insert(it.key(), text);
            }
        }
    }
    return out;
}

std::optional<QVariantMap> InterimFormDialog::Ask(const QString& formName, const QVariantMap& values, QWidget* parent)
{
    InterimFormDialog dialog(formName, values, parent);
    // Values is read while the dialog still exists, because the editors it reads live inside it.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Values();
}

} // namespace tabulor::ui
