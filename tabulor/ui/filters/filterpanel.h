#pragma once

#include <QWidget>

#include "ui/window/windowstate.h"

#include <functional>
#include <vector>

class QLabel;
class QToolButton;

namespace volibrary {
class Prompter;
}

namespace tabulor {
class FilterValue;
class ReportParameters;
}

namespace tabulor::ui {

// The filter panel (`picParameter`): a title strip and, per report filter n, the label
// `lblObject<n>`, the input `txtObject<n>` / `dtpObject<n>` / `chkObject<n>` and the buttons
// `cmdBrowse<n>` and `cmdClear<n>`, laid out two filters a row. The controls are bound both ways
// to the session's FilterValue models (which outlive the controls; each binding uses the control
// as its context); the panel itself decides nothing about queries.
class FilterPanel : public QWidget
{
    Q_OBJECT

public:
    FilterPanel(volibrary::Prompter& prompter, QWidget* parent = nullptr);
    ~FilterPanel() override;

    // Filter events are ignored while the window is busy.
    void SetWindowState(const WindowState* state) { m_windowState = state; }
    // The look-up window is a separate library; until it is there the look-up buttons stay off.
    void SetLookupAvailable(bool available);

    // Builds the controls of every filter, replacing any earlier ones, each bound to the value
    // model `valueOf` gives for its key (1-based).
    void Rebuild(ReportParameters& params, const std::function<FilterValue&(int)>& valueOf);
    // Removes every filter control.
    void ClearFilters();
    int FilterCount() const { return int(m_rows.size()); }
    // Places the controls and sets the panel's height.
    void LayoutFilters();
    // The input control of filter n (1-based), or null.
    QWidget* InputControl(int n) const;
    QWidget* LastFocusable() const;
    // Passes the focus to the first filter's input.
    void FocusFirstFilter();

    // The key-press filter for a text box of the given data type.
    static int KeyPressTypeFor(long dataType);

signals:
    void RefreshRequested();
    void LookupRequested(int n);
    void ControlFocused(QWidget* control);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    struct Row
    {
        FilterValue* value = nullptr;
        QLabel* label = nullptr;
        QWidget* input = nullptr;
        QToolButton* browse = nullptr;
        QToolButton* clear = nullptr;
    };

    void AddRow(int n, FilterValue* value);
    bool Busy() const { return m_windowState && m_windowState->Busy(); }
    void RenameLabel(int n);
    void LabelClicked(int n);
    int RowOf(QObject* object) const;

    volibrary::Prompter& m_prompter;
    ReportParameters* m_params = nullptr;
    QWidget* m_titleStrip = nullptr;
    QLabel* m_title = nullptr;
    std::vector<Row> m_rows;
    const WindowState* m_windowState = nullptr;
    bool m_lookupAvailable = false;
};

} // namespace tabulor::ui
