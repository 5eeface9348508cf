#pragma once

#include <volibrary/volibrary_export.h>
#include <volibrary/print/printservice.h>

class QPagedPaintDevice;

namespace volibrary {

// One list print job: rows one per line under the column headings, texts too wide for their
// column cut and ended with "...", a landscape page when the columns do not fit a portrait one.
class VOLIBRARY_EXPORT ListPrintJob
{
public:
    ListPrintJob(const PrintListSource& list, const QString& title, const QString& userName);

    // Where column `col` starts (twips).
    double ColumnX(int col) const;
    // A list whose columns end at or past a portrait page's width turns the page to landscape.
    void Prepare(QPagedPaintDevice& printer) const;
    PrintResult Paint(QPagedPaintDevice& printer, const PrintControl& control);

    // The longest start of `text` that fits in `width` (trimmed) followed by "...", or the text
    // itself when it fits; `measure` gives a text's width.
    template <typename Measure>
    static QString Cut(const QString& text, double width, Measure measure)
    {
        if (measure(text) <= width)
            return text;
        qsizetype fits = 0;
        double used = 0;
        while (fits < text.size()) {
            used += measure(QString(text[fits]));
            if (used > width - 10)
                break;
            ++fits;
        }
        return text.left(fits).trimmed() + QStringLiteral("...");
    }

private:
    const PrintListSource& m_list;
    QString m_title;
    QString m_userName;
};

} // namespace volibrary
