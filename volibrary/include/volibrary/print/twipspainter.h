#pragma once

#include <volibrary/volibrary_export.h>
#include <volibrary/system/printsources.h>

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <cstdint>

class QPagedPaintDevice;

namespace volibrary {

// The printer as the print jobs see it: a page measured in twips with a current position, a
// current font and colour, text that is printed either staying on the line or ending it, lines
// and boxes. The painter's world is scaled so that one logical unit is one twip on every device.
class VOLIBRARY_EXPORT TwipsPainter
{
public:
    explicit TwipsPainter(QPagedPaintDevice& printer);
    ~TwipsPainter();
    TwipsPainter(const TwipsPainter&) = delete;
    TwipsPainter& operator=(const TwipsPainter&) = delete;

    // Printable area and physical page of a printer in twips (also before a job starts).
    static double PrintableWidth(const QPagedPaintDevice& printer);
    static double PrintableHeight(const QPagedPaintDevice& printer);

    bool Begin();
    bool NewPage();
    void End();
    void Abort();
    bool Active() const;

    double ScaleWidth() const { return m_scaleWidth; }
    double ScaleHeight() const { return m_scaleHeight; }

    double x = 0;
    double y = 0;

    void SetFont(const PrintFont& font);
    const PrintFont& Font() const { return m_font; }
    void SetFontSize(double points);
    void SetBold(bool on);
    void SetItalic(bool on);
    void SetUnderline(bool on);
    void SetStrikeThrough(bool on);
    void SetForeColor(std::uint32_t oleColour) { m_foreColour = oleColour; }
    std::uint32_t ForeColor() const { return m_foreColour; }

    double TextWidth(const QString& text) const { return m_metrics.horizontalAdvance(text); }
    double CharWidth(QChar c) const { return m_metrics.horizontalAdvance(c); }
    // The height of a printed line in the current font.
    double TextHeight() const { return m_lineHeight; }

    // Prints at (x, y) (the text's top) and moves x past it.
    void Print(const QString& text);
    // Prints and ends the line: x back to 0, y one line lower.
    void PrintLine(const QString& text = QString());
    void Line(double x1, double y1, double x2, double y2, std::uint32_t oleColour = 0);
    void Box(double x1, double y1, double x2, double y2, const std::uint32_t* fill,
             const std::uint32_t* outline);

    static QColor Colour(std::uint32_t oleColour);

private:
    void ApplyFont();

    QPagedPaintDevice& m_printer;
    QPainter m_painter;
    double m_scaleWidth = 0;
    double m_scaleHeight = 0;
    PrintFont m_font;
    QFont m_qfont;
    QFontMetricsF m_metrics;
    double m_lineHeight = 0;
    std::uint32_t m_foreColour = 0;
};

} // namespace volibrary
