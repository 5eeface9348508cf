#pragma once

#include "views/recordpage.h"

#include <QString>

namespace tabulor {

// The record viewer panel as the engine drives it: a page view for the record page and text or
// HTML files, an image view, and the grid beside them. The window implements it with widgets;
// tests record what was asked.
class RecordViewerHost
{
public:
    virtual ~RecordViewerHost() = default;

    // Empties both views before a new resource is shown.
    virtual void ClearViewer() = 0;
    // Shows a file: images in the image view, other files in the page view. False when the file
    // does not exist or cannot be shown.
    virtual bool ShowDocument(const QString& path) = 0;
    // Shows a web address in the page view (as a link to the desktop's browser: the page view
    // renders no web pages of its own).
    virtual void ShowAddress(const QString& address) = 0;
    virtual void ShowPage(const QString& html) = 0;
    // Colours, fonts and sizes of the record page, measured on the window.
    virtual RecordPageLayout PageLayout() const = 0;
    virtual void FocusGrid() = 0;
};

} // namespace tabulor
