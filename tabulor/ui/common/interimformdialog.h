#pragma once

#include <QDialog>
#include <QVariantMap>

#include <optional>

namespace tabulor::ui {

// A plain form for a named dialog page whose own window is not built yet (the properties
// dialog's pages, the formula editor): one row per value, a check box for a switch, a text box
// for a text, a number or a list of column numbers ("1,3"). OK returns the edited values.
class InterimFormDialog : public QDialog
{
    Q_OBJECT

public:
    InterimFormDialog(const QString& formName, const QVariantMap& values, QWidget* parent = nullptr);

    QVariantMap Values() const;
    static std::optional<QVariantMap> Ask(const QString& formName, const QVariantMap& values, QWidget* parent);

private:
    QVariantMap m_values;
};

} // namespace tabulor::ui
