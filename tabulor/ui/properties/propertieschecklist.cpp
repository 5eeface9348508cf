/*
 * Builds and runs one check list of the properties pages. AddToGrid lays out a heading with a
 * counter label, a list and a "Clear selection..." link in three grid rows, and wraps them in a
 * PropertiesCheckList parented to the page. The ticked count is kept in the list's "Tag" property,
 * updated by ItemChanged through itemChanged, and mirrored in the counter text. m_loading mutes
 * ItemChanged while Fill rebuilds the list and while an over-limit tick is taken back.
 */
#include "ui/properties/propertieschecklist.h"

#include "ui/common/twips.h"

#include <volibrary/system/prompter.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>

#include <algorithm>

namespace tabulor::ui {

QLabel* PropertiesHeading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // A copy of the label's font is made bold and set back, so size and family stay those of the
    // parent.
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

PropertiesCheckList* PropertiesCheckList::AddToGrid(QGridLayout* grid, int row, int column, const QString& heading,
                                                    const QString& name, const QString& counterName, int linkIndex,
                                                    int maximum, const QString& limitTitle,
                                                    volibrary::Prompter* prompter)
{
    // Uses rows row, row + 1 and row + 2 of `column`; the caller must leave those three rows free.
    // The helper's parent is the page, so it is deleted with it.
    QWidget* page = grid->parentWidget();
    auto* head = new QHBoxLayout;
    head->addWidget(PropertiesHeading(heading, page));
    auto* counter = new QLabel(page);
    counter->setObjectName(counterName);
    head->addWidget(counter);
    head->addStretch(1);
    grid->addLayout(head, row, column);
    auto* list = new QListWidget(page);
    list->setObjectName(name);
    // 1800 twips are converted to pixels against this page's screen.
    list->setMinimumHeight(TwipsToPixelsY(1800, page));
    grid->addWidget(list, row + 1, column);
    auto* link = new QLabel(ClearSelectionText(), page);
    link->setObjectName(QStringLiteral("MenuLabel%1").arg(linkIndex));
    link->setToolTip(QStringLiteral("Clear selected list items..."));
    link->setCursor(Qt::PointingHandCursor);
    grid->addWidget(link, row + 2, column, Qt::AlignLeft);
    return new PropertiesCheckList(list, counter, link, maximum, limitTitle, prompter, page);
}

PropertiesCheckList::PropertiesCheckList(QListWidget* list, QLabel* counter, QLabel* link, int maximum,
                                         QString limitTitle, volibrary::Prompter* prompter, QObject* parent)
    : QObject(parent)
    , m_list(list)
    , m_counter(counter)
    , m_link(link)
    , m_maximum(maximum)
    , m_limitTitle(std::move(limitTitle))
    , m_prompter(prompter)
{
    connect(m_list, &QListWidget::itemChanged, this, &PropertiesCheckList::ItemChanged);
    SetCount(0);
}

// Every item stores its column number under Qt::UserRole, and Ticked reads it back from there. An
// item is ticked when that number appears in `ticked`. The count is taken from the list afterwards
// and is not checked against m_maximum.
void PropertiesCheckList::Fill(const std::vector<PropertiesColumn>& columns, const std::vector<int>& ticked)
{
    m_loading = true;
    m_list->clear();
    for (const PropertiesColumn& column : columns) {
        auto* item = new QListWidgetItem(column.text, m_list);
        item->setData(Qt::UserRole, column.column);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        const bool on = std::find(ticked.begin(), ticked.end(), column.column) != ticked.end();
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    int count = 0;
    for (int i = 0; i < m_list->count(); ++i)
        count += m_list->item(i)->checkState() == Qt::Checked ? 1 : 0;
    SetCount(count);
    m_loading = false;
}

std::vector<int> PropertiesCheckList::Ticked() const
{
    std::vector<int> columns;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            columns.push_back(m_list->item(i)->data(Qt::UserRole).toInt());
    return columns;
}

int PropertiesCheckList::Count() const
{
    // Reads the list's "Tag"; the constructor's SetCount(0) makes sure it is set before any read.
    return m_list->property("Tag").toInt();
}

void PropertiesCheckList::SetCount(int count)
{
    m_list->setProperty("Tag", count);
    m_counter->setText(QStringLiteral("(") + QString::number(count) + QStringLiteral(" of ") +
                       QString::number(m_maximum) + QStringLiteral(" items)"));
}

void PropertiesCheckList::ItemChanged(QListWidgetItem* item)
{
    if (m_loading)
        return;
    const bool ticked = item->checkState() == Qt::Checked;
    // Example with maximum 3: three ticked and a fourth ticked gives 4 > 3, so the fourth is
    // unticked under m_loading, the count stays 3 and the limit message is shown if there is a
    // Prompter. Unticking subtracts one, held at no less than 0.
    int count = Count() + (ticked ? 1 : -1);
    if (count > m_maximum) {
        // Taken back without passing through here again, so the count stays at the maximum.
        m_loading = true;
        item->setCheckState(Qt::Unchecked);
        m_loading = false;
        count = m_maximum;
        SetCount(count);
        if (m_prompter)
            volibrary::ShowMessage(*m_prompter, m_limitTitle,
                                   QStringLiteral("Maximum of ") + QString::number(m_maximum) +
                                       QStringLiteral(" items allowed"),
                                   volibrary::MessageIcon::Exclamation);
        return;
    }
    SetCount(std::max(0, count));
}

// Each item's change runs through ItemChanged (m_loading is false), so the counter follows the
// ticks one by one.
void PropertiesCheckList::SetListSelection(bool ticked)
{
    const Qt::CheckState state = ticked ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(state);
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    m_list->setFocus();
}

} // namespace tabulor::ui
