#pragma once

#include <volibrary/volibrary_export.h>
#include <volibrary/print/printservice.h>

class QPagedPaintDevice;

namespace volibrary {

// One text print job: a title, date and user head, a rule, then the text in its own size,
// wrapped at the page's width and continued on further pages.
class VOLIBRARY_EXPORT TextPrintJob
{
public:
    TextPrintJob(const QString& text, double fontSize, const QString& title, const QString& userName);

    PrintResult Paint(QPagedPaintDevice& printer, const PrintControl& control);

private:
    QString m_text;
    double m_fontSize;
    QString m_title;
    QString m_userName;
};

} // namespace volibrary
