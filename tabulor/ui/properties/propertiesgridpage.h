#pragma once

#include "gridtools/propertieschoice.h"
#include "ui/common/gradientpanel.h"

#include <array>

class QCheckBox;
class QComboBox;

namespace volibrary {
class Prompter;
}

namespace tabulor::ui {

class PropertiesColourRows;

// The properties dialog's "Grid Settings" page `picProperties1`: the colour rows, the grid
// switches `chkGridOptions0..2` and the fixed-columns combo `cboFixedCols`.
class PropertiesGridPage : public GradientPanel
{
    Q_OBJECT

public:
    explicit PropertiesGridPage(volibrary::Prompter* prompter, QWidget* parent = nullptr);

    void Load(const PropertiesChoice& choice);
    // Writes this page's part of the choice.
    void ReadInto(PropertiesChoice& choice) const;
    // The control that takes the focus when the page is chosen.
    QWidget* FirstControl() const;

private:
    PropertiesColourRows* m_colourRows = nullptr;
    std::array<QCheckBox*, 3> m_gridOptions{};
    QComboBox* m_fixedCols = nullptr;
};

} // namespace tabulor::ui
