#pragma once

#include <QString>

class QTreeWidget;

namespace vobrowse::internal {

// Prints the page the look-up list shows, with its title and the user's name in the footer.
void PrintBrowsePage(QTreeWidget& list, const QString& title, const QString& userName);

} // namespace vobrowse::internal
