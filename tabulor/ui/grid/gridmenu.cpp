/*
 * Builds the grid popup menu as a tree of QMenu objects and QAction items and turns every click
 * into one Triggered(menu name, index) signal. The constructor lays the menu out once; AddMenu and
 * AddItem give each sub-menu and item an object name, so Item can later find any of them by name.
 * Callers use Item for enabling and ticking, and SetCurrentColumn rewrites the column, sort and
 * rename captions whenever the current column changes. The menu holds no other state:
 * ColumnCaption and SortCaption read back the titles SetCurrentColumn last wrote.
 */
#include "ui/grid/gridmenu.h"

#include <QMenu>

namespace tabulor::ui {

// Items are appended in order, and each index equals the item's position in its sub-menu with
// separators and sub-menus counted. That is why the numbers have gaps, as in column slot 2 (the
// fixed-columns sub-menu) and slot 7 (a separator). Inserting an entry shifts nothing that is
// already named, but the new entry's index must follow the same rule.
GridMenu::GridMenu(QWidget* parent)
    : QObject(parent)
{
    // The menu is parented to the widget, not to this object, so the widget deletes it.
    m_menu = new QMenu(parent);
    m_menu->setObjectName(QStringLiteral("mnuGridOptions"));
    // Index -1 makes the object name the bare menu name, and the click is reported as ("mnuCopy",
    // -1).
    AddItem(m_menu, QStringLiteral("mnuCopy"), -1, QStringLiteral("Copy cell(s) to Windows clipboard     (Ctrl+C)"));
    m_menu->addSeparator();

    m_col = AddMenu(m_menu, QStringLiteral("mnuCol"), QStringLiteral("Column settings"));
    const QString col = QStringLiteral("mnuColOptions");
    AddItem(m_col, col, 0, QStringLiteral("Add new column"));
    AddItem(m_col, col, 1, QStringLiteral("Auto-size column(s)"));
    // The sub-menu takes column slot 2 under the name mnuColOptions2. Its items report under their
    // own name with indexes 0 to 5, so the index is the number of fixed columns.
    QMenu* fixed = AddMenu(m_col, col + QLatin1Char('2'), QStringLiteral("Fixed / anchor column(s)"));
    for (int i = 0; i <= 5; ++i) {
        QAction* item = AddItem(fixed, QStringLiteral("mnuColOptionsFixed"), i,
                                i == 0 ? QStringLiteral("0 (none)") : QString::number(i));
        item->setCheckable(true);
    }
    AddItem(m_col, col, 3, QStringLiteral("Hide column(s)"));
    AddItem(m_col, col, 4, QStringLiteral("Reduce column(s) width"));
    AddItem(m_col, col, 5, QStringLiteral("Rename column..."));
    AddItem(m_col, col, 6, QStringLiteral("Widen column(s) width"));
    m_col->addSeparator();
    // Checkable so that SetCurrentColumn can tick it from the current column's hierarchy setting.
    AddItem(m_col, col, 8, QStringLiteral("Hide / Show duplicate column values (hierarchy view)"))->setCheckable(true);
    AddItem(m_col, col, 9, QStringLiteral("Show all columns (un-hide)"));

    QMenu* row = AddMenu(m_menu, QStringLiteral("mnuRow"), QStringLiteral("Row settings"));
    const QString rowName = QStringLiteral("mnuRowOptions");
    AddItem(row, rowName, 0, QStringLiteral("INSERT new row"));
    AddItem(row, rowName, 1, QStringLiteral("REMOVE existing row(s)"));
    row->addSeparator();
    AddItem(row, rowName, 3, QStringLiteral("Increase row-height"));
    AddItem(row, rowName, 4, QStringLiteral("Decrease row-height"));
    m_menu->addSeparator();

    m_sort = AddMenu(m_menu, QStringLiteral("mnuSort"), QStringLiteral("Sort column"));
    const QString sort = QStringLiteral("mnuSortOptions");
    AddItem(m_sort, sort, 0, QStringLiteral("Ascending order (0 - 9,  A - Z)"));
    AddItem(m_sort, sort, 1, QStringLiteral("Descending order (9 - 0,  Z - A)"));
    m_sort->addSeparator();
    AddItem(m_sort, sort, 3, QStringLiteral("Multi-column data sort"));

    AddItem(m_menu, QStringLiteral("mnuDataGroup"), -1, QStringLiteral("Data grouping / report totals"));
    QMenu* func = AddMenu(m_menu, QStringLiteral("mnuFunc"), QStringLiteral("Functions"));
    const QString funcName = QStringLiteral("mnuFuncOptions");
    AddItem(func, funcName, 0, QStringLiteral("Sum"));
    AddItem(func, funcName, 1, QStringLiteral("Average"));
    AddItem(func, funcName, 2, QStringLiteral("Count"));
    AddItem(func, funcName, 3, QStringLiteral("Max"));
    AddItem(func, funcName, 4, QStringLiteral("Min"));
    func->addSeparator();
    AddItem(func, funcName, 6, QStringLiteral("Sub-Totals"));
    AddItem(func, funcName, 7, QStringLiteral("Summarise report (roll-up totals)"));
    func->addSeparator();
    // These items sit in the Functions sub-menu but report under their own name, so the receiver
    // tells them apart from Sum to Min by name rather than by index.
    const QString funcRow = QStringLiteral("mnuFuncRowOptions");
    AddItem(func, funcRow, 0, QStringLiteral("Locate PREVIOUS function row"));
    AddItem(func, funcRow, 1, QStringLiteral("Locate NEXT function row"));
    AddItem(func, funcRow, 3, QStringLiteral("Clear ALL function rows"));
    AddItem(m_menu, QStringLiteral("mnuFormula"), -1, QStringLiteral("Cell formula (text)..."));
    m_menu->addSeparator();

    QMenu* font = AddMenu(m_menu, QStringLiteral("mnuFont"), QStringLiteral("Font"));
    const QString fontName = QStringLiteral("mnuFontOptions");
    AddItem(font, fontName, 0, QStringLiteral("RESET font settings (default font)"));
    font->addSeparator();
    AddItem(font, fontName, 2, QStringLiteral("Font TYPE and SIZE"));
    AddItem(font, fontName, 3, QStringLiteral("Font COLOUR"));
    QMenu* align = AddMenu(font, fontName + QLatin1Char('4'), QStringLiteral("Cell text ALIGNMENT"));
    const QString alignName = QStringLiteral("mnuFontOptionsAlignment");
    AddItem(align, alignName, 0, QStringLiteral("LEFT align (selection)"));
    AddItem(align, alignName, 1, QStringLiteral("CENTRE align (selection)"));
    AddItem(align, alignName, 2, QStringLiteral("RIGHT align (selection)"));
    font->addSeparator();
    AddItem(font, fontName, 6, QStringLiteral("Sentence case   (Abc)"));
    AddItem(font, fontName, 7, QStringLiteral("Lower case        (abc)"));
    AddItem(font, fontName, 8, QStringLiteral("Upper case        (ABC)"));
    font->addSeparator();
    AddItem(font, fontName, 10, QStringLiteral("Clean data  (excess spaces)"));
    AddItem(font, fontName, 11, QStringLiteral("Replace spaces with ..."));

    QMenu* number = AddMenu(m_menu, QStringLiteral("mnuNumFormat"), QStringLiteral("Numeric formatting"));
    const QString numberName = QStringLiteral("mnuNumFormatOptions");
    // The array index is the item index, so "0.00" at i = 2 becomes mnuNumFormatOptions2.
    const char* formats[] = {"0", "0.0", "0.00", "0.000", "0.0000", "Currency"};
    for (int i = 0; i < 6; ++i)
        AddItem(number, numberName, i, QString::fromLatin1(formats[i]));
    number->addSeparator();
    AddItem(number, numberName, 7, QStringLiteral("Custom numeric format"));
    m_menu->addSeparator();

    AddItem(m_menu, QStringLiteral("mnuExport"), -1, QStringLiteral("Export results"));
    AddItem(m_menu, QStringLiteral("mnuOpenResource"), -1, QStringLiteral("Open resource... (selected cell)"));
    AddItem(m_menu, QStringLiteral("mnuEmail"), -1, QStringLiteral("Email attachment..."));
    m_menu->addSeparator();
    AddItem(m_menu, QStringLiteral("mnuProperties"), -1, QStringLiteral("Grid properties"));
}

// Both the sub-menu and its menuAction get the name, so a search for a QAction by that name also
// finds the sub-menu's entry in its parent.
QMenu* GridMenu::AddMenu(QMenu* parent, const QString& name, const QString& caption)
{
    QMenu* menu = parent->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    return menu;
}

// Example: menuName "mnuColOptions" with index 3 names the action mnuColOptions3. The lambda
// copies menuName and index because the caller's strings are locals of the constructor and are
// gone before any click arrives.
QAction* GridMenu::AddItem(QMenu* menu, const QString& menuName, int index, const QString& caption)
{
    auto* action = new QAction(caption, menu);
    action->setObjectName(index >= 0 ? menuName + QString::number(index) : menuName);
    menu->addAction(action);
    connect(action, &QAction::triggered, this, [this, menuName, index] { emit Triggered(menuName, index); });
    return action;
}

// findChild searches recursively, and addMenu parents each sub-menu under the menu it was added
// to, so items at any depth are found. The first match wins.
QAction* GridMenu::Item(const QString& name) const
{
    return m_menu->findChild<QAction*>(name);
}

// Example: header "Amount" gives the titles "Column settings:  [Amount]" and "Sort column:
// [Amount]".
void GridMenu::SetCurrentColumn(const QString& header, bool hideDuplicates)
{
    m_col->setTitle(QStringLiteral("Column settings:  [") + header + QLatin1Char(']'));
    m_sort->setTitle(QStringLiteral("Sort column:  [") + header + QLatin1Char(']'));
    if (QAction* rename = Item(QStringLiteral("mnuColOptions5")))
        rename->setText(QStringLiteral("Rename column:  [") + header + QLatin1Char(']'));
    if (QAction* duplicates = Item(QStringLiteral("mnuColOptions8")))
        duplicates->setChecked(hideDuplicates);
}

// Until SetCurrentColumn runs, this returns the plain constructor title "Column settings".
QString GridMenu::ColumnCaption() const
{
    return m_col->title();
}

QString GridMenu::SortCaption() const
{
    return m_sort->title();
}

// Example: fixedCols 2 ticks only mnuColOptionsFixed2. A value outside 0 to 5 leaves all six
// unticked.
void GridMenu::SetFixedColumnsChecked(int fixedCols)
{
    for (int i = 0; i <= 5; ++i) {
        if (QAction* item = Item(QStringLiteral("mnuColOptionsFixed") + QString::number(i)))
            item->setChecked(i == fixedCols);
    }
}

void GridMenu::SetExportEnabled(bool enabled)
{
    if (QAction* item = Item(QStringLiteral("mnuExport")))
        item->setEnabled(enabled);
}

} // namespace tabulor::ui
