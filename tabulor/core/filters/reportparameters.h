#pragma once

#include "core/filters/clstabulorparam.h"

#include <QLocale>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace volibrary {
class Prompter;
}

namespace tabulor {

// The report's filters in the order they were added (keys "1", "2", ... are their positions).
class ReportParameters
{
public:
    static constexpr int MaxParameters = 8;

    // `locale`: the one the filters' texts are typed in (default dates, number and date values),
    // the session's display locale.
    explicit ReportParameters(const QLocale& locale);
    const QLocale& Locale() const { return m_locale; }

    // Adds a filter. A blank name or label is ignored (true); a ninth filter is refused with the
    // limit message (false). The type number picks the input: 2..6 and 14 a number box, 7 a date
    // picker, 11 a check box, anything else a text box. A missing default is std::nullopt.
    bool AddReportParameter(volibrary::Prompter& prompter, const QString& name,
                            const QString& label, long dataType, const QString& condition,
                            const QString& sqlOperator, const std::optional<QVariant>& defaultValue,
                            const QString& valueFormat, const QString& lookupSql);

    void ClearReportParameters() { m_params.clear(); }
    int Count() const { return static_cast<int>(m_params.size()); }
    bool IsEmpty() const { return m_params.empty(); }
    // 1-based, as the collection keys are.
    clsTabulorParam& Item(int key) { return *m_params.at(static_cast<size_t>(key - 1)); }
    const clsTabulorParam& Item(int key) const
    {
        return *m_params.at(static_cast<size_t>(key - 1));
    }

    // Date texts of the date pickers: "dd-mmm-yyyy" with English month names (the texts of date
    // filters are read by volibrary::ReadDateEntry, which reads these back).
    static QString DateText(const QDate& date);

private:
    QLocale m_locale;
    std::vector<std::unique_ptr<clsTabulorParam>> m_params;
};

} // namespace tabulor
