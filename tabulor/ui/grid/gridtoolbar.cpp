/*
 * Builds the grid toolbar tbrGrid on top of IndexedToolbar, which creates one button per numbered
 * position and reports clicks by number. Each position gets a text face from Face and a tooltip
 * from ToolTip, or becomes a separator where IsSeparator says so. Only the grid-lines and
 * cell-marker buttons are built as toggles. Clicks go out through ItemClicked, and SetColumnTexts
 * keeps the column and sort buttons' status tips in step with the menu's current-column captions.
 */
#include "ui/grid/gridtoolbar.h"

#include <QToolButton>

namespace tabulor::ui {

namespace {

// Short faces for the buttons; the tooltips say what they do.
QString Face(int item)
{
    switch (item) {
    case GridToolbar::GridMenuItem: return QStringLiteral("\u2630");
    case GridToolbar::Properties: return QStringLiteral("\u2699");
    case GridToolbar::Copy: return QStringLiteral("\u2750");
    case GridToolbar::GridLines: return QStringLiteral("#");
    case GridToolbar::CellMarker: return QStringLiteral("\u2718");
    case GridToolbar::AutoSizeRows: return QStringLiteral("\u2195");
    case GridToolbar::ColumnMenu: return QStringLiteral("Col");
    case GridToolbar::RowMenu: return QStringLiteral("Row");
    case GridToolbar::Search: return QStringLiteral("\u2315");
    case GridToolbar::SortAscending: return QStringLiteral("A\u2193");
    case GridToolbar::SortDescending: return QStringLiteral("Z\u2193");
    case GridToolbar::SortMulti: return QStringLiteral("\u21c5");
    case GridToolbar::Grouping: return QStringLiteral("\u2211\u2261");
    case GridToolbar::Functions: return QStringLiteral("\u2211");
    case GridToolbar::PreviousFunction: return QStringLiteral("\u25b2");
    case GridToolbar::NextFunction: return QStringLiteral("\u25bc");
    case GridToolbar::Formulas: return QStringLiteral("f(x)");
    case GridToolbar::FontMenu: return QStringLiteral("Aa");
    case GridToolbar::NumberMenu: return QStringLiteral("0.0");
    case GridToolbar::AlignLeft: return QStringLiteral("\u21e4");
    case GridToolbar::AlignCentre: return QStringLiteral("\u2194");
    case GridToolbar::AlignRight: return QStringLiteral("\u21e5");
    case GridToolbar::OpenResource: return QStringLiteral("\u2197");
    case GridToolbar::Email: return QStringLiteral("\u2709");
    default: return {};
    }
}

} // namespace

GridToolbar::GridToolbar(QWidget* parent)
    // Grid lines and cell-marker toggle on the click itself; the commands read the new state.
    : IndexedToolbar(QStringLiteral("tbrGrid"), QStringLiteral("tbrGridButton"), ItemCount,
                     ClickToggle::Stays, parent)
{
    // The faces are short text symbols rather than icons, so buttons show text only.
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    // For each position, the factory's third field is true only for GridLines and CellMarker.
    AddPositions(&GridToolbar::IsSeparator, [](int item) {
        return ButtonSpec{Face(item), ToolTip(item), item == GridLines || item == CellMarker};
    });
    // Every button click is relayed out of the toolbar as ItemClicked.
    connect(this, &IndexedToolbar::Clicked, this, &GridToolbar::ItemClicked);
}

bool GridToolbar::IsSeparator(int item)
{
    switch (item) {
    // These positions have no tooltip in ToolTip and no face in Face, which keeps the three
    // functions in step.
    case 4: case 8: case 11: case 13: case 17: case 23: case 26: case 30: return true;
    default: return false;
    }
}

QString GridToolbar::ToolTip(int item)
{
    // Numbering starts at 1 and uses the same positions as IsSeparator, so the separator numbers
    // are skipped here.
    switch (item) {
    case 1: return QStringLiteral("Show grid menu...");
    case 2: return QStringLiteral("Show grid settings (properties)...");
    case 3: return QStringLiteral("Copy selected cell(s) to Windows clipboard...  (Ctrl+C)");
    case 5: return QStringLiteral("Switch grid lines ON / OFF...");
    case 6: return QStringLiteral("Switch cell-marker ON / OFF...");
    case 7: return QStringLiteral("Auto-size selected cells...");
    case 9: return QStringLiteral("Column settings...");
    case 10: return QStringLiteral("Row settings...");
    case 12: return QStringLiteral("Search for text in the grid...");
    case 14: return QStringLiteral("Ascending column sort...");
    case 15: return QStringLiteral("Descending column sort...");
    case 16: return QStringLiteral("Multi-column sort...");
    case 18: return QStringLiteral("Set column(s) for grouping and totals...");
    case 19: return QStringLiteral("Functions (Sum, Average, Count, Max, Min, Totals)...");
    case 20: return QStringLiteral("Locate PREVIOUS function row...");
    case 21: return QStringLiteral("Locate NEXT function row...");
    case 22: return QStringLiteral("Custom cell formulas (advanced)...");
    case 24: return QStringLiteral("Font settings for selected cells...");
    case 25: return QStringLiteral("Number formatting for selected cells...");
    case 27: return QStringLiteral("Left align text in selected cells...");
    case 28: return QStringLiteral("Centre text in selected cells...");
    case 29: return QStringLiteral("Right align text in selected cells...");
    case 31: return QStringLiteral("Open file / email / web-address in selected cell...");
    case 32: return QStringLiteral("Email attachment...");
    default: return {};
    }
}

void GridToolbar::SetColumnTexts(const QString& columnCaption, const QString& sortCaption)
{
    // Button may return nullptr, so each lookup is checked before use.
    if (QToolButton* button = Button(ColumnMenu))
        button->setStatusTip(columnCaption);
    // Example: sortCaption "Sort column:  [Amount]" gives the status tip "Sort column:  [Amount]
    // ASCending".
    if (QToolButton* button = Button(SortAscending))
        button->setStatusTip(sortCaption + QStringLiteral("  ASCending"));
    if (QToolButton* button = Button(SortDescending))
        button->setStatusTip(sortCaption + QStringLiteral("  DESCending"));
}

} // namespace tabulor::ui
