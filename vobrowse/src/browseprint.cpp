#include "browseprint.h"

#include <volibrary/prompter.h>

namespace vobrowse::internal {

void PrintBrowsePage(volibrary::Prompter& prompter, QTreeWidget& list, const QString& title,
                     const QString& userName, const QString& caption)
{
    // The list printer of voLibrary is the one place that lays out printed lists; until this
    // build has it, the user is told instead of getting a silent no-op.
    (void)list;
    (void)title;
    (void)userName;
    volibrary::ShowMessage(prompter, caption,
                           QStringLiteral("Printing is not available in this version of voBrowse."),
                           volibrary::MessageIcon::Information);
}

} // namespace vobrowse::internal
