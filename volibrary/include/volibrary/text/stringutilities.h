#pragma once

#include <volibrary/volibrary_export.h>

#include <QString>

namespace volibrary {

// Small text helpers shared by every deliverable. None of them fails: bad input gives an empty
// text (or the input, where that is the natural answer).

// Keeps only the printable ASCII characters (codes 32 to 126), in their order.
VOLIBRARY_EXPORT QString ClipString(const QString& p_strStringToClip);

// The text between the first occurrence of the start marker and the next occurrence of the end
// marker (or the end of the text). Case-sensitive; empty when the start marker is missing.
//   GetSubString("DSN=Sales;UID=x", "DSN=", ";") == "Sales"
VOLIBRARY_EXPORT QString GetSubString(const QString& p_strStringToAnalyse,
                                      const QString& p_strStartAfterString,
                                      const QString& p_strEndBeforeString);

// Removes leading and trailing spaces only: tabs and line breaks are content.
VOLIBRARY_EXPORT QString TrimSpaces(const QString& text);

// Trims leading and trailing spaces (always), then replaces every occurrence of the search text,
// ignoring case, resuming right after each inserted replacement so that a replacement containing
// the search text cannot loop:  StringSubstitute("banana", "A", "aa") == "baanaanaa".
VOLIBRARY_EXPORT QString StringSubstitute(const QString& p_strStringToRebuild,
                                          const QString& p_strFind,
                                          const QString& p_strReplace);

} // namespace volibrary
