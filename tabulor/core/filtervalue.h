#pragma once

#include <QDate>
#include <QObject>
#include <QString>

#include <optional>

namespace tabulor {

// The value of one report filter, as its input control shows it: a text (text and number filters),
// a date or no date (date filters), or a tick state (check-box filters). The window's controls
// bind to it both ways; the engine reads it when it prepares the SQL and validates the filters.
class FilterValue : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Text, Date, Check };

    explicit FilterValue(Kind kind, QObject* parent = nullptr);

    Kind GetKind() const { return m_kind; }

    // Text filters.
    QString Text() const { return m_text; }
    void SetText(const QString& text);

    // Date filters: no value is the unchecked, empty picker.
    std::optional<QDate> Date() const { return m_date; }
    void SetDate(std::optional<QDate> date);

    // Check-box filters: 1 ticked, 0 not.
    int CheckValue() const { return m_check; }
    void SetCheckValue(int value);
    bool IsTicked() const { return m_check == 1; }

    // The value that makes a filter add its condition: a non-empty text, a date, a tick.
    bool HasValue() const;

    // Empties the value (the clear button): text emptied, date removed, tick removed.
    void Clear();

    // The value as the query file writes it back as DefaultValue: the trimmed text, the date as
    // "dd-mmm-yyyy" (empty without one), "True"/"False" for a check box.
    QString DefaultValueText() const;

signals:
    // Any change of the value, from a control or from code.
    void Changed();

private:
    Kind m_kind;
    QString m_text;
    std::optional<QDate> m_date;
    int m_check = 0;
};

} // namespace tabulor
