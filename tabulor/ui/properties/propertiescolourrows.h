#pragma once

#include "core/report/gridsettings.h"

#include <QObject>

#include <array>

class QGridLayout;
class QLabel;
class QPushButton;

namespace volibrary {
class Prompter;
}

namespace tabulor::ui {

// The ten colour rows of the properties dialog's grid page: per kind of cell a row label, the
// back-colour button `cmdCellBackColour<i>`, the text-colour button `cmdCellTextColour<i>` and
// the sample `LabelCell<i>` showing the pair being edited. A button opens the colour dialog
// through the Prompter; a cancelled dialog changes nothing.
class PropertiesColourRows : public QObject
{
    Q_OBJECT

public:
    static constexpr int Rows = CellKindCount;

    // Adds the headings and rows to `grid` from line `firstLine` on.
    PropertiesColourRows(QGridLayout* grid, int firstLine, volibrary::Prompter* prompter, QObject* parent = nullptr);

    // The first grid line below the rows.
    int NextLine() const { return m_nextLine; }
    void SetColours(const std::array<ColourPair, Rows>& colours);
    const std::array<ColourPair, Rows>& Colours() const { return m_colours; }

private:
    void Choose(int row, bool back);
    void Show(int row);

    volibrary::Prompter* m_prompter;
    int m_nextLine = 0;
    std::array<ColourPair, Rows> m_colours{};
    std::array<QLabel*, Rows> m_samples{};
    std::array<QPushButton*, Rows> m_backButtons{};
    std::array<QPushButton*, Rows> m_textButtons{};
};

} // namespace tabulor::ui
