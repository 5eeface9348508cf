#pragma once

#include "gridtools/propertieschoice.h"
#include "ui/common/gradientpanel.h"

#include <vector>

class QCheckBox;

namespace volibrary {
class Prompter;
}

namespace tabulor::ui {

class PropertiesCheckList;

// The properties dialog's "Report Totals" page `picProperties3`: the grouping and value column
// lists (`lstGroupCols`, `lstValueCols`, links 2 and 3) and `chkSubTotalActivate`.
class PropertiesTotalsPage : public GradientPanel
{
    Q_OBJECT

public:
    explicit PropertiesTotalsPage(volibrary::Prompter* prompter, QWidget* parent = nullptr);

    void Load(const PropertiesChoice& choice, const std::vector<PropertiesColumn>& columns);
    void ReadInto(PropertiesChoice& choice) const;
    QWidget* FirstControl() const;

    PropertiesCheckList* GroupColumns() const { return m_groupCols; }
    PropertiesCheckList* ValueColumns() const { return m_valueCols; }

private:
    PropertiesCheckList* m_groupCols = nullptr;
    PropertiesCheckList* m_valueCols = nullptr;
    QCheckBox* m_subTotalActivate = nullptr;
};

} // namespace tabulor::ui
