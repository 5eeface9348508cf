#pragma once

#include <QString>

class QTreeWidget;

namespace volibrary {
class Prompter;
}

namespace vobrowse::internal {

// Prints the page the look-up list shows, with its title and the user's name in the footer.
void PrintBrowsePage(volibrary::Prompter& prompter, QTreeWidget& list, const QString& title,
                     const QString& userName, const QString& caption);

} // namespace vobrowse::internal
