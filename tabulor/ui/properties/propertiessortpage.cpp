/*
 * Shows three sort levels and the auto-sort switch. Each level has a column combo, an
 * ascending/descending pair and a label that repeats the direction. Load fills every combo with
 * "(none)" followed by the offered columns and selects the stored column. It then runs
 * SortComboChanged for each level, so any level whose level above names no column is reset to
 * "(none)" and disabled. ReadInto writes back only levels that name a column and are enabled.
 * Levels it skips keep whatever the choice already held.
 */
#include "ui/properties/propertiessortpage.h"

#include "ui/common/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tabulor::ui {

namespace {

// Caption of the first item in every combo. Load gives that item the data -1.
const QString kNone = QStringLiteral("(none)");

} // namespace

PropertiesSortPage::PropertiesSortPage(QWidget* parent)
    : GradientPanel(parent)
{
    setObjectName(QStringLiteral("picProperties4"));
    auto* layout = new QVBoxLayout(this);
    for (int k = 0; k < Levels; ++k) {
        auto* panel = new GradientPanel(this);
        panel->setObjectName(QStringLiteral("picDataSort%1").arg(k + 1));
        auto* row = new QHBoxLayout(panel);
        row->addWidget(new QLabel(k == 0 ? QStringLiteral("Sort by") : QStringLiteral("Then by"), panel));
        auto* combo = new QComboBox(panel);
        combo->setObjectName(QStringLiteral("cboSortCol%1").arg(k + 1));
        // The widths are given in twips and converted to pixels for the panel's screen.
        combo->setMinimumWidth(TwipsToPixelsX(3200, panel));
        row->addWidget(combo, 1);
        auto* ascending = new QRadioButton(QStringLiteral("Ascending"), panel);
        ascending->setObjectName(QStringLiteral("optSortCol%1_1").arg(k + 1));
        auto* descending = new QRadioButton(QStringLiteral("Descending"), panel);
        descending->setObjectName(QStringLiteral("optSortCol%1_2").arg(k + 1));
        // Ascending starts checked, so every pair has one button selected before Load runs.
        ascending->setChecked(true);
        row->addWidget(ascending);
        row->addWidget(descending);
        auto* label = new QLabel(QStringLiteral("(Ascending order)"), panel);
        label->setObjectName(QStringLiteral("lblSortCol%1").arg(k + 1));
        label->setMinimumWidth(TwipsToPixelsX(1800, panel));
        row->addWidget(label);
        m_sortPanels[std::size_t(k)] = panel;
        m_sortCombos[std::size_t(k)] = combo;
        m_sortOptions[std::size_t(k)] = {ascending, descending};
        m_sortLabels[std::size_t(k)] = label;
        layout->addWidget(panel);
        // Each lambda captures its level k, so one handler serves all three levels. The signal
        // also fires while Load clears and refills a combo; the separate pass at the end of Load
        // settles the final state.
        connect(combo, &QComboBox::currentIndexChanged, this, [this, k] { SortComboChanged(k); });
        // Only the ascending button is connected. The two buttons share a panel and exclude each
        // other, so checking either one toggles ascending.
        connect(ascending, &QRadioButton::toggled, this, [this, k] { SortDirectionChanged(k); });
    }
    m_autoSortData = new QCheckBox(QStringLiteral("Sort information automatically before inserting function values..."), this);
    m_autoSortData->setObjectName(QStringLiteral("chkAutoSortData"));
    layout->addWidget(m_autoSortData);
    layout->addStretch(1);
}

void PropertiesSortPage::Load(const PropertiesChoice& choice, const std::vector<PropertiesColumn>& columns)
{
    m_autoSortData->setChecked(choice.autoDataSort);
    for (int k = 0; k < Levels; ++k) {
        QComboBox* combo = m_sortCombos[std::size_t(k)];
        combo->clear();
        // Index 0 is always "(none)" with data -1, so index 0 means no column.
        combo->addItem(kNone, -1);
        for (const PropertiesColumn& column : columns)
            combo->addItem(column.text, column.column);
        const PropertiesSort& sort = choice.sorts[std::size_t(k)];
        // A stored column below 0 selects "(none)". findData returns -1 for a column that is no
        // longer offered, and the next line turns that into "(none)" as well. For example, stored
        // column 7 missing from `columns` gives -1, then 0.
        const int index = sort.column >= 0 ? combo->findData(sort.column) : 0;
        combo->setCurrentIndex(index < 0 ? 0 : index);
        // Button 0 is ascending and button 1 is descending.
        m_sortOptions[std::size_t(k)][sort.descending ? 1 : 0]->setChecked(true);
        SortDirectionChanged(k);
    }
    // This runs as its own pass because SortComboChanged for level k reads level k+1's combo,
    // which the first loop must already have filled.
    for (int k = 0; k < Levels; ++k)
        SortComboChanged(k);
}

void PropertiesSortPage::ReadInto(PropertiesChoice& choice) const
{
    for (int k = 0; k < Levels; ++k) {
        const QComboBox* combo = m_sortCombos[std::size_t(k)];
        // A disabled combo shows "(none)": a sort level needs the one above it.
        if (combo->currentIndex() > 0 && combo->isEnabled())
            choice.sorts[std::size_t(k)] = {combo->currentData().toInt(), m_sortOptions[std::size_t(k)][1]->isChecked()};
    }
    choice.autoDataSort = m_autoSortData->isChecked();
}

QWidget* PropertiesSortPage::FirstControl() const
{
    return m_sortCombos[0];
}

void PropertiesSortPage::SortComboChanged(int k)
{
    // The last level has no level below it to enable or disable.
    if (k >= Levels - 1)
        return;
    QComboBox* combo = m_sortCombos[std::size_t(k)];
    QComboBox* next = m_sortCombos[std::size_t(k + 1)];
    // A level counts as empty when it shows "(none)" (index 0, or -1 in an empty combo). It also
    // counts as empty when it is disabled because the level above it is empty.
    const bool none = combo->currentIndex() <= 0 || !combo->isEnabled();
    if (none && next->currentIndex() != 0)
        next->setCurrentIndex(0); // runs this for the next combo in turn
    next->setEnabled(!none);
    for (QRadioButton* option : m_sortOptions[std::size_t(k + 1)])
        option->setEnabled(!none);
    // The recursion carries the state down even when the next index did not change. Example: level
    // 0 set to "(none)" resets and disables level 1, and that in turn resets and disables level 2.
    SortComboChanged(k + 1);
}

void PropertiesSortPage::SortDirectionChanged(int k)
{
    // The label follows the descending button, which is the second of the pair.
    const bool descending = m_sortOptions[std::size_t(k)][1]->isChecked();
    m_sortLabels[std::size_t(k)]->setText(descending ? QStringLiteral("(Descending order)")
                                                     : QStringLiteral("(Ascending order)"));
}

} // namespace tabulor::ui
