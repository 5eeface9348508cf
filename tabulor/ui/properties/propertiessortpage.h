#pragma once

#include "gridtools/propertieschoice.h"
#include "ui/common/gradientpanel.h"

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;

namespace tabulor::ui {

// The properties dialog's "Data Sorting" page `picProperties4`: three sort levels
// (`picDataSort<k>` with `cboSortCol<k>`, `optSortCol<k>_1/_2` and `lblSortCol<k>`), a level open
// only while the one above names a column, and `chkAutoSortData`.
class PropertiesSortPage : public GradientPanel
{
    Q_OBJECT

public:
    static constexpr int Levels = 3;

    explicit PropertiesSortPage(QWidget* parent = nullptr);

    void Load(const PropertiesChoice& choice, const std::vector<PropertiesColumn>& columns);
    void ReadInto(PropertiesChoice& choice) const;
    QWidget* FirstControl() const;

private:
    void SortComboChanged(int k);
    void SortDirectionChanged(int k);

    std::array<QComboBox*, Levels> m_sortCombos{};
    std::array<std::array<QRadioButton*, 2>, Levels> m_sortOptions{};
    std::array<QLabel*, Levels> m_sortLabels{};
    std::array<QWidget*, Levels> m_sortPanels{};
    QCheckBox* m_autoSortData = nullptr;
};

} // namespace tabulor::ui
