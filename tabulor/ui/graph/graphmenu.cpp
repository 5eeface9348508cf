/*
 * Builds the graph popup menu and its submenus, naming every entry and separator by its menu's
 * prefix plus an index, so entries are found again by name instead of through stored pointers.
 * Each click emits Triggered with that prefix and index. The Check methods keep the type,
 * data-label and location marks exclusive by hand. The constructor sets the starting checks last,
 * because the lookups search the finished menu by name.
 */
#include "ui/graph/graphmenu.h"

#include <QMenu>

namespace tabulor::ui {

namespace {

// Triggered reports one of these four prefixes as its menu name, and receivers compare against
// these strings.
const QString kOptions = QStringLiteral("mnuGraphOptions");
const QString kTypes = QStringLiteral("mnuGraphTypes");
const QString kLabels = QStringLiteral("mnuGraphDataLabels");
const QString kLocation = QStringLiteral("mnuGraphDataLabelLocation");

} // namespace

GraphMenu::GraphMenu(QWidget* parent)
    : QObject(parent)
{
    m_menu = new QMenu(QStringLiteral("Graph Options"), parent);
    m_menu->setObjectName(QStringLiteral("mnuGraph"));
    AddItem(m_menu, kOptions, PageBack, QStringLiteral("<< Page Back  (graph data)"));
    AddItem(m_menu, kOptions, NextPage, QStringLiteral(">> Next Page  (graph data)"));
    // Separators take indices 2, 4, 6 and 8, so the item indices match the Option enum.
    AddSeparator(m_menu, kOptions, 2);

    // The submenu's own entry carries an option name, so Option(Types) returns the entry that
    // opens it.
    m_types = AddMenu(m_menu, kOptions + QString::number(Types), QStringLiteral("Graph types"));
    for (const int code : TypeCodes) {
        QAction* type = AddItem(m_types, kTypes, code, TypeCaption(code));
        type->setCheckable(true);
        // The combination charts are listed but cannot be chosen.
        type->setEnabled(code != 8 && code != 9);
    }
    AddSeparator(m_menu, kOptions, 4);

    // Option(DataLabels) thus yields this submenu's entry, which can be shown or hidden like any
    // other option.
    m_labels = AddMenu(m_menu, kOptions + QString::number(DataLabels), QStringLiteral("Data labels"));
    AddItem(m_labels, kLabels, 0, QStringLiteral("No data labels"))->setCheckable(true);
    AddItem(m_labels, kLabels, 1, QStringLiteral("Display data %"))->setCheckable(true);
    AddItem(m_labels, kLabels, 2, QStringLiteral("Display data values"))->setCheckable(true);
    AddSeparator(m_labels, kLabels, 3);
    // Its entry is what CheckDataLabels enables and disables. It is named under the data-label
    // prefix, so Triggered never reports it.
    m_location = AddMenu(m_labels, kLabels + QLatin1Char('4'), QStringLiteral("Data label location?"));
    AddItem(m_location, kLocation, 0, QStringLiteral("Inside graph area"))->setCheckable(true);
    AddItem(m_location, kLocation, 1, QStringLiteral("Outside graph area"))->setCheckable(true);
    AddSeparator(m_menu, kOptions, 6);

    AddItem(m_menu, kOptions, Copy, QStringLiteral("Copy graph to Windows clipboard     (Ctrl+C)"));
    AddSeparator(m_menu, kOptions, 8);
    AddItem(m_menu, kOptions, Properties, QStringLiteral("Graph properties"));

    // The starting state is 2D bars, no data labels, labels inside.
    CheckType(1);
    CheckDataLabels(0);
    CheckLocation(0);
}

// Unknown codes give an empty caption, e.g. 10 or 12, so callers can test a code by checking for
// emptiness.
QString GraphMenu::TypeCaption(int code)
{
    switch (code) {
    case 0: return QStringLiteral("3D Bar Chart");
    case 1: return QStringLiteral("2D Bar Chart");
    case 2: return QStringLiteral("3D Line Chart");
    case 3: return QStringLiteral("2D Line Chart");
    case 4: return QStringLiteral("3D Area Chart");
    case 5: return QStringLiteral("2D Area Chart");
    case 6: return QStringLiteral("3D Step Chart");
    case 7: return QStringLiteral("2D Step Chart");
    case 8: return QStringLiteral("3D Combination Chart");
    case 9: return QStringLiteral("2D Combination Chart");
    case 14: return QStringLiteral("2D Pie Chart");
    default: return {};
    }
}

QMenu* GraphMenu::AddMenu(QMenu* parent, const QString& name, const QString& caption)
{
    QMenu* menu = parent->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    return menu;
}

QAction* GraphMenu::AddItem(QMenu* menu, const QString& menuName, int index, const QString& caption)
{
    auto* action = new QAction(caption, menu);
    action->setObjectName(menuName + QString::number(index));
    menu->addAction(action);
    // Name and index are captured by value, because the lambda runs long after this call returns.
    connect(action, &QAction::triggered, this, [this, menuName, index] { emit Triggered(menuName, index); });
    return action;
}

void GraphMenu::AddSeparator(QMenu* menu, const QString& menuName, int index)
{
    menu->addSeparator()->setObjectName(menuName + QString::number(index));
}

QAction* GraphMenu::Item(const QString& name) const
{
    // findChild searches recursively, so entries inside the submenus are found from the top menu.
    return m_menu->findChild<QAction*>(name);
}

QAction* GraphMenu::Option(int index) const
{
    return Item(kOptions + QString::number(index));
}

QAction* GraphMenu::Type(int code) const
{
    return Item(kTypes + QString::number(code));
}

QAction* GraphMenu::DataLabel(int index) const
{
    return Item(kLabels + QString::number(index));
}

QAction* GraphMenu::Location(int index) const
{
    return Item(kLocation + QString::number(index));
}

void GraphMenu::CheckType(int code)
{
    // Only the listed codes are looked up, so every lookup has an entry. E.g. CheckType(3) checks
    // "2D Line Chart" and unchecks the other ten.
    for (const int each : TypeCodes)
        Type(each)->setChecked(each == code);
}

int GraphMenu::DataLabelKind(int index)
{
    // The menu lists percentages before values, while the kinds number values 1 and percentages 2.
    // So index 1 gives kind 2, index 2 gives kind 1, and anything else gives 0.
    switch (index) {
    case 1: return 2;
    case 2: return 1;
    default: return 0;
    }
}

void GraphMenu::CheckDataLabels(int index)
{
    for (int i = 0; i <= 2; ++i)
        DataLabel(i)->setChecked(i == index);
    // Index 0, or any index outside 0 to 2, leaves no entry checked for labels and disables the
    // location menu.
    m_location->menuAction()->setEnabled(DataLabelKind(index) != 0);
}

void GraphMenu::CheckLocation(int index)
{
    // An index other than 0 or 1 unchecks both entries.
    Location(0)->setChecked(index == 0);
    Location(1)->setChecked(index == 1);
}

bool GraphMenu::LabelsOutside() const
{
    // This reads the check mark, so it reflects the last CheckLocation or the user's last click on
    // a location entry.
    return Location(1)->isChecked();
}

void GraphMenu::SetPageBackEnabled(bool enabled)
{
    Option(PageBack)->setEnabled(enabled);
}

void GraphMenu::SetNextPageEnabled(bool enabled)
{
    Option(NextPage)->setEnabled(enabled);
}

} // namespace tabulor::ui
