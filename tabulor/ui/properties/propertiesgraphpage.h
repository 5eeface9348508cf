#pragma once

#include "gridtools/propertieschoice.h"
#include "ui/common/gradientpanel.h"

#include <array>
#include <vector>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace volibrary {
class Prompter;
}

namespace tabulor::ui {

class PropertiesCheckList;

// The properties dialog's "Graph Settings" page `picProperties2`: items per page
// (`optDataSets0..2`), the label and value column lists (`lstLabelCols`, `lstDataCols`, links 0
// and 1), the graph switches `chkGraphOptions0..4` and the fixed Y maximum `txtMaxScaleY`, which
// is open while the Y axis does not scale itself.
class PropertiesGraphPage : public GradientPanel
{
    Q_OBJECT

public:
    explicit PropertiesGraphPage(volibrary::Prompter* prompter, QWidget* parent = nullptr);

    // `columns`: what the lists offer (the value list only the number columns).
    void Load(const PropertiesChoice& choice, const std::vector<PropertiesColumn>& columns);
    // Writes this page's part of the choice (the graph switches; the Y maximum stays the caller's).
    void ReadInto(PropertiesChoice& choice) const;
    QWidget* FirstControl() const;

    PropertiesCheckList* LabelColumns() const { return m_labelCols; }
    PropertiesCheckList* ValueColumns() const { return m_dataCols; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_loading = false;
    std::array<QRadioButton*, 3> m_dataSets{};
    std::array<QCheckBox*, 5> m_graphOptions{};
    QLineEdit* m_maxScaleY = nullptr;
    PropertiesCheckList* m_labelCols = nullptr;
    PropertiesCheckList* m_dataCols = nullptr;
};

} // namespace tabulor::ui
