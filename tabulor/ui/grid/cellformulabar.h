#pragma once

#include "gridtools/cellformula.h"

#include <QWidget>

class QLineEdit;
class QToolBar;
class QToolButton;

namespace tabulor::ui {

// The formula bar `picCellFormula` above the grid: the edited cell's reference `txtCell`, the
// text `txtCellFormula` (a plain value, or after "=" a formula built from cell references,
// numbers, + - * / and brackets) and the toolbar `tbrCellFormula` (1 apply, 2 paste to the
// selected empty cells, 3 close). The arithmetic lives in CellFormula; this widget keeps the
// typing rules, the target cell and the Apply/Paste states.
class CellFormulaBar : public QWidget
{
    Q_OBJECT

public:
    enum Button { Apply = 1, Paste = 2, Close = 3 };

    CellFormulaBar(GridToolsContext& context, QWidget* parent = nullptr);

    // The formula key (menu, grid toolbar, Enter, "=", double-click while open): opens the bar on
    // the current cell, or in formula mode adds the current cell's reference to the formula.
    void CellFormulaAction();
    void ShowFormulaBar(bool visible);
    bool IsOpen() const { return m_open; }
    bool IsFormulaMode() const;

    // Toolbar buttons by number.
    void RunButton(int button);
    bool IsButtonEnabled(int button) const;

    QLineEdit* CellBox() const { return m_cell; }
    QLineEdit* FormulaBox() const { return m_formula; }

signals:
    // "Formula:" or "Cell:" for the title label while the bar is open.
    void TitleLabelChanged(const QString& caption);
    // The bar opened or closed: the window lays the title row out, updates the record count
    // text (which names the current cell while the bar is open) and, on closing, puts the title
    // label back and focuses the results.
    void OpenChanged(bool open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnTextChanged();
    bool OnKey(class QKeyEvent* event);
    void ApplyFormula();
    void PasteFormula();
    void LocateTarget();
    bool HasTarget() const { return m_targetRow >= 0; }
    void SetButtonEnabled(int button, bool enabled);
    void SetText(const QString& text);
    void SizeCellBox();

    GridToolsContext& m_ctx;
    CellFormula m_engine;
    QLineEdit* m_cell = nullptr;
    QLineEdit* m_formula = nullptr;
    QToolBar* m_toolbar = nullptr;
    QToolButton* m_buttons[4] = {};
    bool m_open = false;
    int m_targetRow = -1;
    int m_targetCol = -1;
};

} // namespace tabulor::ui
