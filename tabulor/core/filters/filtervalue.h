#pragma once

#include "core/filters/clstabulorparam.h"

#include <QDate>
#include <QLocale>
#include <QObject>
#include <QString>

#include <optional>

namespace tabulor {

// The value of one report filter as its input control shows it: a text (text and number filters),
// a date or no date (date pickers), or a tick (check boxes). The value itself is kept in the
// filter; this object is what the window's controls bind to both ways, and it tells the session
// when the value changed (the prepared SQL is rebuilt and the cache made invalid).
class FilterValue : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Text, Date, Check };

    // `locale`: the one picked values are read in (the session's display locale).
    FilterValue(clsTabulorParam& param, const QLocale& locale, QObject* parent = nullptr);

    static Kind KindOf(const clsTabulorParam& param);
    Kind GetKind() const { return KindOf(m_param); }
    clsTabulorParam& Param() const { return m_param; }

    // Text boxes.
    QString Text() const { return m_param.InputText(); }
    void SetText(const QString& text);

    // Date pickers: no value is the unchecked, empty picker.
    std::optional<QDate> Date() const { return m_param.InputDate(); }
    void SetDate(std::optional<QDate> date);

    // Check boxes: 1 ticked, 0 not.
    int CheckValue() const { return m_param.InputChecked() ? 1 : 0; }
    void SetCheckValue(int value);

    // A value picked from the filter's look-up: trimmed and put through the filter's own rules
    // (a text box's key rules for its data type, a date picker's date reading), then set as if
    // the user had entered it. A pick that leaves nothing (a word for a number filter) clears
    // the text, so the query never gets a value its filter would not let the user type.
    void SetPicked(const QString& picked);

    // The value that makes a filter add its condition: a non-empty text, a date, a tick.
    static bool HasValue(const clsTabulorParam& param);
    bool HasValue() const { return HasValue(m_param); }

    // The clear button: the text is emptied (date pickers and check boxes have no clear button;
    // for them this removes the date or the tick).
    void Clear();

    // The value as the query file writes it back as DefaultValue: the trimmed text, the date as
    // "dd-mmm-yyyy" (empty without one), "True"/"False" for a check box.
    static QString DefaultValueText(const clsTabulorParam& param);

signals:
    // Any change of the value, from a control or from code.
    void Changed();

private:
    clsTabulorParam& m_param;
    QLocale m_locale;
};

} // namespace tabulor
