/*
 * Builds the report totals page: a grouping-column check list, a value-column check list and a
 * sub-totals switch. Load fills both lists from the offered columns, ticking the columns the
 * choice holds. ReadInto stores the ticked columns of each list and the switch back into the
 * choice.
 */
#include "ui/properties/propertiestotalspage.h"

#include "ui/properties/propertieschecklist.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QListWidget>

namespace tabulor::ui {

PropertiesTotalsPage::PropertiesTotalsPage(volibrary::Prompter* prompter, QWidget* parent)
    : GradientPanel(parent)
{
    setObjectName(QStringLiteral("picProperties3"));
    auto* grid = new QGridLayout(this);
    // The grouping list goes in grid row 0, column 0, and the value list in row 0, column 1.
    m_groupCols = PropertiesCheckList::AddToGrid(grid, 0, 0, QStringLiteral("1. Grouping Column(s) "),
                                                 QStringLiteral("lstGroupCols"), QStringLiteral("lblDataGroupsSelected"),
                                                 2, 5, QStringLiteral("Tabulor: Data grouping columns for sub-totals"),
                                                 prompter);
    m_valueCols = PropertiesCheckList::AddToGrid(grid, 0, 1, QStringLiteral("2. Value Column(s) "),
                                                 QStringLiteral("lstValueCols"), QStringLiteral("lblDataValuesSelected"),
                                                 3, 10, QStringLiteral("Tabulor: Value columns for sub-totals"), prompter);
    m_subTotalActivate =
        new QCheckBox(QStringLiteral("Show report \"Sub-Totals\" automatically after loading information..."), this);
    m_subTotalActivate->setObjectName(QStringLiteral("chkSubTotalActivate"));
    // The switch sits on row 3 across both list columns. Row 1 takes the spare height.
    grid->addWidget(m_subTotalActivate, 3, 0, 1, 2);
    grid->setRowStretch(1, 1);
}

void PropertiesTotalsPage::Load(const PropertiesChoice& choice, const std::vector<PropertiesColumn>& columns)
{
    m_subTotalActivate->setChecked(choice.subTotalsActive);
    m_groupCols->Fill(columns, choice.groupColumns);
    m_valueCols->Fill(columns, choice.valueColumns);
    // The first row is made current only in a list that has items; an empty list has no row 0.
    for (PropertiesCheckList* list : {m_groupCols, m_valueCols})
        if (list->List()->count() > 0)
            list->List()->setCurrentRow(0);
}

void PropertiesTotalsPage::ReadInto(PropertiesChoice& choice) const
{
    choice.groupColumns = m_groupCols->Ticked();
    choice.valueColumns = m_valueCols->Ticked();
    choice.subTotalsActive = m_subTotalActivate->isChecked();
}

QWidget* PropertiesTotalsPage::FirstControl() const
{
    // The focus goes to the grouping list's list widget, not to its wrapper.
    return m_groupCols->List();
}

} // namespace tabulor::ui
