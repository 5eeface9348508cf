#pragma once

#include <volibrary/volibrary_export.h>

namespace volibrary {

// The window half of error reporting: the program error window (frmError) installed as
// ErrorReporter's window. A program with windows calls Install once its QApplication exists;
// from then on every report opens the window instead of going to standard error.
class VOLIBRARY_EXPORT ErrorWindow
{
public:
    static void Install();
};

} // namespace volibrary
