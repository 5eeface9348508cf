/*
 * Holds an optional date as a tick box plus a date field whose minimum date stands for "no value"
 * and shows as blank special text. The two widgets keep each other in step through their change
 * signals. The m_updating flag stops one side's update from bouncing back through the other, so a
 * user change emits ValueChanged once. An event filter on the field and its calendar opens the
 * calendar at today's month and turns a first typed digit into a date. SetValue sets both widgets
 * under the same flag.
 */
#include "ui/filters/nullabledateedit.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextCharFormat>

namespace tabulor::ui {

namespace {
// The date field shows its special (empty) text at its minimum date, which stands for "no value".
const QDate kNoDate(1752, 9, 14);
}

NullableDateEdit::NullableDateEdit(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_check = new QCheckBox(this);
    m_check->setObjectName(QStringLiteral("dateCheck"));
    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("dateField"));
    m_date->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    m_date->setCalendarPopup(true);
    // The minimum must be set before setDate(kNoDate) below, or that date would lie outside the
    // allowed range.
    m_date->setMinimumDate(kNoDate);
    m_date->setSpecialValueText(QStringLiteral(" "));
    layout->addWidget(m_check);
    layout->addWidget(m_date, 1);
    setFocusProxy(m_date);
    // This runs before the connections below exist, so building the widget emits no ValueChanged.
    m_date->setDate(kNoDate);
    ShowState();
    // Without a value the calendar opens at today's month (not at the "no date" minimum, 1752),
    // and digits typed into the empty field start a date.
    m_date->calendarWidget()->installEventFilter(this);
    m_date->installEventFilter(this);
    MarkToday();

    connect(m_check, &QCheckBox::toggled, this, [this](bool on) {
        // Set while the other handler or SetValue changes this widget, so the change is not
        // handled twice.
        if (m_updating)
            return;
        m_updating = true;
        // Ticking an empty field fills in today. The dateChanged that follows finds m_updating set
        // and returns, so one tick gives one ValueChanged.
        if (on && m_date->date() == kNoDate)
            m_date->setDate(QDate::currentDate());
        if (!on)
            m_date->setDate(kNoDate);
        m_updating = false;
        ShowState();
        emit ValueChanged();
    });
    connect(m_date, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        if (m_updating)
            return;
        m_updating = true;
        // Picking any date ticks the box. Moving the field down to the minimum unticks it.
        m_check->setChecked(date != kNoDate);
        m_updating = false;
        ShowState();
        emit ValueChanged();
    });
}

std::optional<QDate> NullableDateEdit::Value() const
{
    if (!m_check->isChecked() || m_date->date() == kNoDate)
        return std::nullopt;
    return m_date->date();
}

void NullableDateEdit::SetValue(std::optional<QDate> date)
{
    // Setting the value the control already has emits nothing, e.g. SetValue(nullopt) on an empty
    // control.
    if (Value() == date)
        return;
    m_updating = true;
    // An invalid date is stored as no value.
    const bool has = date && date->isValid();
    m_check->setChecked(has);
    m_date->setDate(has ? *date : kNoDate);
    m_updating = false;
    ShowState();
    emit ValueChanged();
}

bool NullableDateEdit::eventFilter(QObject* watched, QEvent* event)
{
    // Today is marked again at every show, and an empty control jumps to today's page.
    if (watched == m_date->calendarWidget() && event->type() == QEvent::Show) {
        MarkToday();
        if (!Value()) {
            const QDate today = QDate::currentDate();
            m_date->calendarWidget()->setCurrentPage(today.year(), today.month());
        }
    } else if (watched == m_date && event->type() == QEvent::KeyPress && !Value()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->text().size() == 1 && key->text().at(0).isDigit()) {
            // The empty field has no sections to type into: today's date gives it some, and
            // the digit goes on into the day.
            m_date->setDate(QDate::currentDate());
            m_date->setCurrentSection(QDateTimeEdit::DaySection);
            m_date->setSelectedSection(QDateTimeEdit::DaySection);
        }
    }
    // The event is not consumed, so the field still receives the key.
    return QWidget::eventFilter(watched, event);
}

void NullableDateEdit::MarkToday()
{
    QCalendarWidget* calendar = m_date->calendarWidget();
    const QDate today = QDate::currentDate(); // local time
    // Returns when the mark is already on today. Otherwise, e.g. marked on the 1st and now the
    // 2nd, the 1st gets a plain format back and the 2nd is made bold and underlined.
    if (today == m_markedToday)
        return;
    if (m_markedToday.isValid())
        calendar->setDateTextFormat(m_markedToday, QTextCharFormat());
    QTextCharFormat mark;
    mark.setFontWeight(QFont::Bold);
    mark.setFontUnderline(true);
    calendar->setDateTextFormat(today, mark);
    m_markedToday = today;
}

void NullableDateEdit::ShowState()
{
    // The field stays usable whatever the tick. The tooltip names what a click on the box would
    // do.
    m_date->setEnabled(true);
    m_check->setToolTip(m_check->isChecked() ? tr("Untick for no date") : tr("Tick to give a date"));
}

} // namespace tabulor::ui
