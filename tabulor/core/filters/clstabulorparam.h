#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace tabulor {

// One report filter: a placeholder in the SQL, the label the user sees, its data type (ADO type
// number: 14 number, 7 date, 11 boolean, 8 text), an optional condition joined to the WHERE
// clause by its operator, a default value, a value format and an optional look-up query.
// The filter also describes the input it wants (text box, date picker or check box, with a
// clear and a browse button where they apply); the window builds the controls from that.
class clsTabulorParam
{
public:
    enum class InputKind
    {
        TextBox,
        DatePicker,
        CheckBox
    };

    // ADO data type numbers the filters use.
    static constexpr long TypeNumber = 14;
    static constexpr long TypeDate = 7;
    static constexpr long TypeBoolean = 11;
    static constexpr long TypeText = 8;

    QString NameInSQL() const { return m_nameInSql; }
    void SetNameInSQL(const QString& value) { m_nameInSql = value.trimmed(); }
    QString DisplayLabel() const { return m_displayLabel; }
    void SetDisplayLabel(const QString& value) { m_displayLabel = value.trimmed(); }
    long DataType() const { return m_dataType; }
    void SetDataType(long type) { m_dataType = type; }
    QString SqlCondition() const { return m_sqlCondition; }
    void SetSqlCondition(const QString& value) { m_sqlCondition = value.trimmed(); }
    // "AND" while no operator is stored.
    QString SqlOperator() const;
    void SetSqlOperator(const QString& value) { m_sqlOperator = value.trimmed().toUpper(); }
    QVariant DefaultValue() const { return m_defaultValue; }
    void SetDefaultValue(const QVariant& value) { m_defaultValue = value; }
    QString ValueFormat() const { return m_valueFormat; }
    void SetValueFormat(const QString& value) { m_valueFormat = value.trimmed(); }
    QString ParamLookupSQL() const { return m_lookupSql; }
    void SetParamLookupSQL(const QString& value) { m_lookupSql = value; }
    bool ParamCritical() const { return m_critical; }
    void SetParamCritical(bool critical) { m_critical = critical; }

    // The input the filter asks for.
    InputKind Input() const { return m_input; }
    void SetInput(InputKind kind) { m_input = kind; }
    int InputWidth() const { return m_inputWidth; }   // twips
    int InputHeight() const { return m_inputHeight; } // twips
    void SetInputSize(int width, int height)
    {
        m_inputWidth = width;
        m_inputHeight = height;
    }
    bool HasClearButton() const { return m_hasClear; }
    void SetHasClearButton(bool has) { m_hasClear = has; }
    bool HasBrowseButton() const { return m_hasBrowse; }
    QString BrowseToolTip() const { return m_browseToolTip; }
    void SetBrowseButton(bool has, const QString& toolTip = {})
    {
        m_hasBrowse = has;
        m_browseToolTip = has ? toolTip : QString();
    }

    // The input's current value: the text of a text box, the date of a date picker (none when it
    // has no value), the tick of a check box.
    QString InputText() const { return m_inputText; }
    void SetInputText(const QString& text) { m_inputText = text; }
    std::optional<QDate> InputDate() const { return m_inputDate; }
    void SetInputDate(std::optional<QDate> date) { m_inputDate = date; }
    bool InputChecked() const { return m_inputChecked; }
    void SetInputChecked(bool checked) { m_inputChecked = checked; }

private:
    QString m_nameInSql;
    QString m_displayLabel;
    long m_dataType = TypeText;
    QString m_sqlCondition;
    QString m_sqlOperator;
    QVariant m_defaultValue;
    QString m_valueFormat;
    QString m_lookupSql;
    bool m_critical = false;

    InputKind m_input = InputKind::TextBox;
    int m_inputWidth = 0;
    int m_inputHeight = 0;
    bool m_hasClear = false;
    bool m_hasBrowse = false;
    QString m_browseToolTip;
    QString m_inputText;
    std::optional<QDate> m_inputDate;
    bool m_inputChecked = false;
};

} // namespace tabulor
