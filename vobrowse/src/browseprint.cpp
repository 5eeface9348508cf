#include "browseprint.h"

#include <volibrary/widgets/printdialogs.h>

#include <QTreeWidget>

namespace vobrowse::internal {

void PrintBrowsePage(QTreeWidget& list, const QString& title, const QString& userName)
{
    // voLibrary's list printer lays the page out (landscape when it does not fit, "..." for cut
    // texts) and reports its own failures.
    volibrary::PrintDialogs::PrintListView(list.window(), list, title, userName);
}

} // namespace vobrowse::internal
