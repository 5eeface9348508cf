/*
 * Builds the graph toolbar on IndexedToolbar. AddPositions receives a separator test and a
 * function that gives each position its text face, tooltip and pressed-state flag. Clicks are
 * passed on as ItemClicked with the item index. Toggles are taken back, so a button looks pressed
 * only when the command code sets it with SetPressed.
 */
#include "ui/graph/graphtoolbar.h"

#include <QToolButton>

namespace tabulor::ui {

namespace {

// Short faces for the buttons that have no caption of their own; the tooltips say what they do.
QString Face(int item)
{
    // Items that are not listed here get an empty face.
    switch (item) {
    case GraphToolbar::GraphMenuItem: return QStringLiteral("\u2630");
    case GraphToolbar::Properties: return QStringLiteral("\u2699");
    case GraphToolbar::Copy: return QStringLiteral("\u2750");
    case GraphToolbar::Bar: return QStringLiteral("\u2581\u2583\u2586");
    case GraphToolbar::Line: return QStringLiteral("\u2571\u2572\u2571");
    case GraphToolbar::Area: return QStringLiteral("\u25e2\u25e3");
    case GraphToolbar::Step: return QStringLiteral("\u2510\u2514\u2510");
    case GraphToolbar::Pie: return QStringLiteral("\u25d4");
    case GraphToolbar::Switch3D: return QStringLiteral("3D");
    case GraphToolbar::Mark3D: return QStringLiteral("\u25a3");
    case GraphToolbar::DataLabels: return QStringLiteral("%");
    case GraphToolbar::SortDescending: return QStringLiteral("Z\u2193");
    case GraphToolbar::PageBack: return QStringLiteral("<<");
    case GraphToolbar::NextPage: return QStringLiteral(">>");
    default: return {};
    }
}

// These are the buttons whose pressed look carries meaning: the chart type, the 2D/3D state, and
// paging that cannot go further. The other buttons only run commands.
bool ShowsState(int item)
{
    switch (item) {
    case GraphToolbar::Bar:
    case GraphToolbar::Line:
    case GraphToolbar::Area:
    case GraphToolbar::Step:
    case GraphToolbar::Pie:
    case GraphToolbar::Switch3D:
    case GraphToolbar::Mark3D:
    case GraphToolbar::PageBack:
    case GraphToolbar::NextPage:
        return true;
    default:
        return false;
    }
}

} // namespace

GraphToolbar::GraphToolbar(QWidget* parent)
    // A click toggles a checkable button; what it shows afterwards is the commands' business, so
    // the toggle is taken back before they run.
    : IndexedToolbar(QStringLiteral("tbrGraph"), QStringLiteral("tbrGraphButton"), ItemCount,
                     ClickToggle::TakenBack, parent)
{
    // The faces are text, so the buttons show text only.
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    AddPositions(&GraphToolbar::IsSeparator, [](int item) {
        // A caption wins over the face. Only Switch3D has a caption, and it matches its face.
        return ButtonSpec{Caption(item).isEmpty() ? Face(item) : Caption(item), ToolTip(item), ShowsState(item)};
    });
    // The base Clicked is relayed as ItemClicked so that receivers connect to this class's own
    // signal.
    connect(this, &IndexedToolbar::Clicked, this, &GraphToolbar::ItemClicked);
}

QString GraphToolbar::Caption(int item)
{
    return item == Switch3D ? QStringLiteral("3D") : QString();
}

QString GraphToolbar::ToolTip(int item)
{
    // These are raw item indices. 4, 10 and 12 get no tooltip, and 12 is the 3D mark.
    switch (item) {
    case 1: return QStringLiteral("Show graph menu...");
    case 2: return QStringLiteral("Show graph settings (properties)...");
    case 3: return QStringLiteral("Copy graph image to Windows clipboard...  (Ctrl+C)");
    case 5: return QStringLiteral("Bar graph switch...");
    case 6: return QStringLiteral("Line graph switch...");
    case 7: return QStringLiteral("Area graph switch...");
    case 8: return QStringLiteral("Step graph switch...");
    case 9: return QStringLiteral("Pie graph switch...");
    case 11: return QStringLiteral("Switch between 2D and 3D graphs...");
    case 13: return QStringLiteral("Display graph values or percentages...");
    case 14: return QStringLiteral("Descending column sort...");
    case 15: return QStringLiteral("<<  Back Back (graph data)");
    case 16: return QStringLiteral(">>  Next Page (graph data)");
    default: return {};
    }
}

} // namespace tabulor::ui
