/*
 * Builds the grid settings page and moves its values between the widgets and a PropertiesChoice.
 * Load copies the choice's three switches, fixed-column text and colours into the controls, and
 * ReadInto copies the same fields back. The colour rows fill the top lines of the shared grid
 * layout, and the constructor places its own controls on the lines below them.
 */
#include "ui/properties/propertiesgridpage.h"

#include "ui/properties/propertiescolourrows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace tabulor::ui {

PropertiesGridPage::PropertiesGridPage(volibrary::Prompter* prompter, QWidget* parent)
    : GradientPanel(parent)
{
    setObjectName(QStringLiteral("picProperties1"));
    auto* grid = new QGridLayout(this);
    m_colourRows = new PropertiesColourRows(grid, 0, prompter, this);
    int line = m_colourRows->NextLine();
    const QString options[] = {QStringLiteral("Show report grid..."), QStringLiteral("Activate cell-marker mode..."),
                               QStringLiteral("Use data-cache facilities...")};
    // The index of each switch is the one Load and ReadInto use: 0 is grid lines, 1 is cell-marker
    // mode and 2 is the data cache.
    for (int i = 0; i < 3; ++i) {
        auto* check = new QCheckBox(options[i], this);
        check->setObjectName(QStringLiteral("chkGridOptions%1").arg(i));
        grid->addWidget(check, line++, 0, 1, 4);
        m_gridOptions[std::size_t(i)] = check;
    }
    auto* fixed = new QHBoxLayout;
    fixed->addWidget(new QLabel(QStringLiteral("Fixed / anchor column(s)"), this));
    m_fixedCols = new QComboBox(this);
    m_fixedCols->setObjectName(QStringLiteral("cboFixedCols"));
    // The upper bound is inclusive. With a maximum of 3, the combo offers "0", "1", "2" and "3".
    for (int i = 0; i <= c_typGridSettings::MaxFixedColumns; ++i)
        m_fixedCols->addItem(QString::number(i));
    fixed->addWidget(m_fixedCols);
    fixed->addWidget(new QLabel(QStringLiteral("... (left to right)"), this));
    fixed->addStretch(1);
    grid->addLayout(fixed, line++, 0, 1, 4);
    // Column 4 takes the spare width, so the controls spanning columns 0 to 3 keep their natural
    // size. The stretch on the line after the last control pushes everything to the top.
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(line, 1);
}

void PropertiesGridPage::Load(const PropertiesChoice& choice)
{
    m_gridOptions[0]->setChecked(choice.showGridLines);
    m_gridOptions[1]->setChecked(choice.cellMarkerMode);
    m_gridOptions[2]->setChecked(choice.useDataCache);
    m_fixedCols->setCurrentText(choice.fixedColumnsText);
    m_colourRows->SetColours(choice.colours);
}

void PropertiesGridPage::ReadInto(PropertiesChoice& choice) const
{
    choice.showGridLines = m_gridOptions[0]->isChecked();
    choice.cellMarkerMode = m_gridOptions[1]->isChecked();
    choice.useDataCache = m_gridOptions[2]->isChecked();
    // The fixed-column count is stored as the chosen item's text, not as its index.
    choice.fixedColumnsText = m_fixedCols->currentText();
    choice.colours = m_colourRows->Colours();
}

QWidget* PropertiesGridPage::FirstControl() const
{
    return m_fixedCols;
}

} // namespace tabulor::ui
