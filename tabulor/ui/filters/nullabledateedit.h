#pragma once

#include <QDate>
#include <QWidget>

#include <optional>

class QCheckBox;
class QDateEdit;

namespace tabulor::ui {

// A date picker that can also hold no value: a tick box in front of a "dd-MMM-yyyy" date field
// with a calendar drop-down. Unticked, the field is empty and the value is none.
class NullableDateEdit : public QWidget
{
    Q_OBJECT

public:
    explicit NullableDateEdit(QWidget* parent = nullptr);

    std::optional<QDate> Value() const;
    void SetValue(std::optional<QDate> date);

    QDateEdit* DateField() const { return m_date; }
    QCheckBox* CheckField() const { return m_check; }

signals:
    void ValueChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowState();
    // Marks today's date in the calendar: the user's local date (near midnight the UTC date is
    // already tomorrow, or still yesterday). Called whenever the calendar shows, so a window left
    // open over midnight moves the mark.
    void MarkToday();

    QCheckBox* m_check = nullptr;
    QDateEdit* m_date = nullptr;
    bool m_updating = false;
    QDate m_markedToday;
};

} // namespace tabulor::ui
